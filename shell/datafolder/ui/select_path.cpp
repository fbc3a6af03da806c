// The data-folder selection window.
#include "shell/datafolder/ui/select_path.h"

#include "shell/app_state.h"
#include "shell/datafolder/ui/update_paths.h"
#include "shell/main_frame_rules.h"
#include "startup/table_registry.h"
#include "startup/tables/paths.h"

#include "platform/ini/ini_file.h"

#include <QLabel>
#include <QMenu>
#include <QTableWidget>
#include <QVBoxLayout>

namespace shell::datafolder {

using startup::FolderChoice;
using startup::PathsRecord;
using startup::pathsTable;

namespace {

const QString PositionSection = QStringLiteral("SelectPath");
const QString PreviousPathKey = QStringLiteral("PreviousPath");

QLabel* prompt(const QString& name, const QString& text)
{
    auto* label = new QLabel(text);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

} // namespace

shell::frames::BrowseWindowSettings SelectPath::browseSettings()
{
    shell::frames::BrowseWindowSettings s;
    s.setup = {QStringLiteral("SelectPath"), {}, 1, true, true};
    s.title = QStringLiteral("Selecionar o caminho da base de dados");
    s.layoutNumber = 9;
    s.listFormat = QStringLiteral("160L(2)|M~Caminho~@s255@120L(2)|M~Observações~@s128@");
    s.columnFields = {QStringLiteral("PATH"), QStringLiteral("COMMENTS")};
    s.tabs = {};
    shell::frames::SortOrder byPath;
    byPath.key = QStringLiteral("KEYSORT");   // the path in upper case
    byPath.locator = shell::frames::LocatorKind::Step;
    s.list.sorts = {byPath};
    s.select = {QStringLiteral("Select"), QStringLiteral("&Seleciona"),
                QStringLiteral("Seleciona o caminho iluminado"), {}};
    s.insert = {QStringLiteral("Insert:3"), QStringLiteral("&Inclui"),
                QStringLiteral("Inclui um caminho"), {}};
    s.change = {QStringLiteral("Change:3"), QStringLiteral("&Altera"),
                QStringLiteral("Altera o caminho iluminado"), {}};
    s.remove = {QStringLiteral("Delete:3"), QStringLiteral("&Exclui"),
                QStringLiteral("Exclui o caminho iluminado"), {}};
    s.close = {QStringLiteral("Close"), QStringLiteral("Saí&da"), QStringLiteral("Fecha Esta Tela"),
               {}};
    s.form = [](shell::ProcedureContext& c) -> shell::ProcedureWindow* {
        return new UpdatePaths(c);
    };
    return s;
}

SelectPath::SelectPath(shell::ProcedureContext& context, QWidget* parent)
    : BrowseWindow(context, browseSettings(), parent)
{
    attachTable(useTable(pathsTable()));
    body()->addWidget(prompt(QStringLiteral("PROMPT1"),
                             QStringLiteral("Clique no botão \"Seleciona\" para selecionar o "
                                            "caminho da base de dados a ser utilizada")));
    body()->addWidget(prompt(
        QStringLiteral("PROMPT2:2"),
        QStringLiteral("Irá notar que através da filosofia cliente/servidor que nossos sistemas "
                       "adotam, você poderá manusear suas bases de dados com extrema facilidade, "
                       "podendo ter bases de dados espalhadas por diversos computadores, e até em "
                       "pen drives ou HDs externos.\nTudo isso sem mexer no sistema !")));
    body()->addWidget(prompt(
        QStringLiteral("PROMPT2"),
        QStringLiteral("Antes de instalar em rede, leia a explicação detalhada desta tela nas "
                       "páginas de suporte do programa.")));
    resize(640, 460);
}

// The list opens at the folder highlighted when the window last closed (or at the next one in
// order when it is gone); when none was kept, at the default data folder, else at the top.
void SelectPath::firstLoad()
{
    app().dataPaths->ClearFolderChosen();
    QString previous = platform::ini::IniFile(shell::programIniPath(app().folders.program))
                           .value(PositionSection, PreviousPathKey, QString());
    if (previous.trimmed().isEmpty())
        previous = app().defaultPath;
    list().RefreshList(1);
    if (!previous.trimmed().isEmpty()) {
        list().table().setField(QStringLiteral("PATH"), previous.left(255));
        list().LocateInList(shell::frames::LocateBy::KeyValue);
        list().BuildStepTable();
    }
    showPage();
}

// "Seleciona": an existing folder is taken (a relative one inside the program folder); a
// missing one is created when the user says so (asked again while creating fails). "Não", a
// blank row or a folder of a Windows install keeps the window open with nothing chosen.
bool SelectPath::acceptSelection()
{
    if (list().hasRows())
        list().SyncSelectedRecord();
    const auto& row = static_cast<platform::tables::Table<PathsRecord>&>(list().table()).rec;
    if (app().dataPaths->ChooseFolder(row.path, *app().messages) == FolderChoice::Chosen)
        return true;
    listWidget()->setFocus();
    return false;
}

void SelectPath::fillPopup(QMenu& menu)
{
    const bool rows = list().hasRows();
    menu.addAction(QStringLiteral("&Inclui"), this, &SelectPath::pressInsert);
    menu.addAction(QStringLiteral("&Altera"), this, &SelectPath::pressChange)->setEnabled(rows);
    menu.addAction(QStringLiteral("&Exclui"), this, &SelectPath::pressDelete)->setEnabled(rows);
    menu.addSeparator();
    menu.addAction(QStringLiteral("&Seleciona"), this, &SelectPath::pressSelect)
        ->setEnabled(rows && request() == shell::Request::Select);
}

// The highlighted folder (blank for an empty list) is kept for the next opening, whether or
// not one was chosen.
void SelectPath::onClosing()
{
    const QString path = list().hasRows()
        ? static_cast<platform::tables::Table<PathsRecord>&>(list().table()).rec.path
        : QString();
    (void)platform::ini::IniFile(shell::programIniPath(app().folders.program))
        .setValue(PositionSection, PreviousPathKey, path);
    BrowseWindow::onClosing();
}

void selectPathAtStart(shell::AppState& app)
{
    shell::ProcedureContext context(app);
    context.setGlobalRequest(shell::Request::Select);
    auto* window = new SelectPath(context);
    (void)window->exec(nullptr);
}

} // namespace shell::datafolder
