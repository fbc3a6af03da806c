// The utility's selection window: options, bounds, folder, login, question and the run.
#include "bulkdelete/ui/selecao_exclusao.h"

#include "shell/ui/entry_typing.h"

#include "bulkdelete/ui/login_administrador.h"
#include "bulkdelete/utility_settings.h"
#include "exchange/bulk_deletion.h"
#include "shell/app_state.h"
#include "shell/main_frame_rules.h"
#include "shell/ui/control_font_manager.h"
#include "shell/ui/held_keys.h"
#include "shell/ui/progress_bar.h"
#include "shell/ui/type_ahead.h"
#include "startup/message_sink.h"
#include "startup/table_registry.h"

#include "ui_selecao_exclusao.h"

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>

namespace bulkdelete {

namespace {

const QString ProgressTitle = QStringLiteral("Excluindo a Base de Dados");
const QString MessageCaption = QStringLiteral("Exclusão em Massa Expressa");

// The bound entries in checking order, with the value each one holds.
struct BoundEntry {
    const char* control;
    Bound DeletionRequest::*value;
    bool date;
};
const BoundEntry BoundEntries[] = {
    {"NUMERO1", &DeletionRequest::numero1, false}, {"NUMERO2", &DeletionRequest::numero2, false},
    {"DATA1", &DeletionRequest::data1, true},      {"DATA2", &DeletionRequest::data2, true},
    {"NUMERO3", &DeletionRequest::numero3, false}, {"NUMERO4", &DeletionRequest::numero4, false},
    {"DATA3", &DeletionRequest::data3, true},      {"DATA4", &DeletionRequest::data4, true}};

std::optional<Bound> parseBound(const BoundEntry& entry, const QString& text)
{
    return entry.date ? parseDay(text) : parseDeliverer(text);
}

QString formatBound(const BoundEntry& entry, Bound value)
{
    return entry.date ? formatDay(value) : formatDeliverer(value);
}

} // namespace

SelecaoExclusao::SelecaoExclusao(shell::AppState& app, QString settingsFile, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::SelecaoExclusao>()), m_app(app),
      m_settingsFile(std::move(settingsFile))
{
    m_ui->setupUi(this);
    shell::installEntryTyping();   // a click into a padded bound lets the user type over it
    m_ui->CAMINHODADOS->setText(readDataFolder(m_settingsFile, m_app.folders.program));
    for (QRadioButton* option : {m_ui->OPTION1, m_ui->OPTION2, m_ui->OPTION3})
        connect(option, &QRadioButton::toggled, this, &SelecaoExclusao::onOption);
    // Each entry shows its value the way it is kept once the user leaves it.
    for (const BoundEntry& b : BoundEntries) {
        QLineEdit* e = entry(QString::fromLatin1(b.control));
        shell::markValueEntry(*e);   // a deliverer code or a date
        connect(e, &QLineEdit::editingFinished, this, [e, &b] {
            if (const auto value = parseBound(b, e->text()))
                e->setText(formatBound(b, *value));
        });
    }
    connect(m_ui->OKBUTTON, &QPushButton::clicked, this, &SelecaoExclusao::onOk);
    // Enter held down presses OK once, not once for every repeat.
    shell::ignoreHeldKeys(*this, {Qt::Key_Return, Qt::Key_Enter});
    connect(m_ui->CANCELBUTTON, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ui->BUTTON_BACKUP, &QPushButton::clicked, this, &SelecaoExclusao::onBackup);
    onOption();
    // In the screen font the window takes the size its layout asks for.
    auto* fonts = new shell::ControlFontManager(this, this);
    fonts->applyScreenFont(m_app.screenFont);
    adjustSize();
    shell::growToContents(this);   // its long title whole in the title bar
}

SelecaoExclusao::~SelecaoExclusao() = default;

// The window opens in the middle of its screen.
void SelecaoExclusao::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_opened)
        return;
    m_opened = true;
    setGeometry(QStyle::alignedRect(layoutDirection(), Qt::AlignCenter, size(),
                                    screen()->availableGeometry()));
}

// Only the chosen option's bounds can be edited.
void SelecaoExclusao::onOption()
{
    m_ui->GROUP1->setEnabled(m_ui->OPTION1->isChecked());
    m_ui->GROUP2->setEnabled(m_ui->OPTION2->isChecked());
    m_ui->GROUP3->setEnabled(m_ui->OPTION3->isChecked());
}

// The keys given while OK is handled belong to it: the questions it asks hold them back, and
// they are dropped when it is done, so that a key held down (Enter on OK) presses OK once, never
// once for every repeat its questions held back.
void SelecaoExclusao::onOk()
{
    shell::ActionTyping typing;
    checkAndRun();
    typing.drop();
}

void SelecaoExclusao::checkAndRun()
{
    const QString typed = trimmedFolder(m_ui->CAMINHODADOS->text());
    m_ui->CAMINHODADOS->setText(typed);
    if (const auto problem = folderProblem(typed)) {
        tell(*problem);
        m_ui->CAMINHODADOS->setFocus();
        return;
    }
    if (!writeDataFolder(m_settingsFile, typed))
        tell(QStringLiteral("Não foi possível guardar a pasta em \"%1\".").arg(m_settingsFile));
    // Kept as typed; used by its real path, as the main program does (the tables refuse a link
    // on their way).
    const QString folder = startup::realFolderPath(typed);
    const auto request = takeFields();
    if (!request)
        return;
    if (const auto empty = firstEmptyBound(*request)) {
        tell(emptyBoundText(*empty));
        entry(*empty)->setFocus();
        return;
    }
    if (!loggedIn(folder))
        return;
    const exchange::OrderSelection selection = selectionOf(*request);
    std::int64_t orders = 0;
    if (const auto s =
            exchange::countSelectedOrders(folder, selection, orders, m_app.ownerPasswords);
        !s) {
        tell(runErrorText(s, QStringLiteral("SERVICO")));
        return;
    }
    if (orders == 0) {
        tell(nothingSelectedText());
        return;
    }
    const int answer = m_app.messages->show(
        {confirmationText(*request, orders, typed), MessageCaption,
         startup::MessageIcon::Question, {startup::MessageButton::Sim, startup::MessageButton::Nao},
         startup::MessageButton::Nao});
    if (answer != static_cast<int>(startup::MessageButton::Sim))
        return;
    run(folder, *request);
}

// The backup of the folder typed here, the one about to be deleted from.
void SelecaoExclusao::onBackup()
{
    const QString folder = trimmedFolder(m_ui->CAMINHODADOS->text());
    if (const auto problem = folderProblem(folder)) {
        tell(*problem);
        m_ui->CAMINHODADOS->setFocus();
        return;
    }
    const shell::ConfiguredProgram backup =
        shell::backupProgram(m_app.folders.program, QCoreApplication::applicationDirPath());
    if (!backup) {
        tell(backup.error);
        return;
    }
    if (!QProcess::startDetached(backup.path, shell::backupArguments(folder, false)))
        tell(QStringLiteral("Não foi possível iniciar \"%1\".").arg(backup.path));
}

std::optional<DeletionRequest> SelecaoExclusao::takeFields()
{
    DeletionRequest r;
    r.option = m_ui->OPTION2->isChecked()   ? DeletionOption::ByDeliverer
        : m_ui->OPTION3->isChecked()        ? DeletionOption::ByEntryDate
                                            : DeletionOption::ByExitDate;
    for (const BoundEntry& b : BoundEntries) {
        QLineEdit* field = entry(QString::fromLatin1(b.control));
        const auto value = parseBound(b, field->text());
        // The other options' entries cannot be edited now, so they refuse nothing.
        if (!value && !field->isEnabled())
            continue;
        if (!value) {
            refuseField(field);
            return std::nullopt;
        }
        r.*b.value = *value;
        field->setText(formatBound(b, *value));
    }
    return r;
}

// Before every deletion, even a second one on the same folder in the same run: a clerk who
// types the login again as the first time did finds it in the login window, never in the
// deletion's question ("&Sim" takes its letter there).
bool SelecaoExclusao::loggedIn(const QString& folder)
{
    LoginAdministrador login(folder, m_app.passwordCost, m_app.passwordThrottle, this);
    // The Enter that pressed OK, still held, tries no password.
    shell::ignoreHeldKeys(login, {Qt::Key_Return, Qt::Key_Enter});
    shell::ControlFontManager fonts(&login);
    fonts.applyScreenFont(m_app.screenFont);
    shell::growToContents(&login);
    login.setGeometry(QStyle::alignedRect(layoutDirection(), Qt::AlignCenter, login.size(),
                                          geometry()));
    return login.exec() == QDialog::Accepted;
}

// The run holds the three tables from its start to its end and asks nothing meanwhile; its
// outcome is told once they are let go.
void SelecaoExclusao::run(const QString& folder, const DeletionRequest& request)
{
    exchange::BulkDeletion deletion(folder, selectionOf(request), m_app.ownerPasswords);
    if (const auto s = deletion.start(); !s) {
        tell(runErrorText(s, deletion.failedTable()));
        m_endedOnError = true;
        reject();
        return;
    }
    shell::ProgressWindow progress(
        ProgressTitle,
        [&deletion] {
            const auto p = deletion.stepFor();
            const bool deleting = p != exchange::BulkDeletion::Progress::Selecting;
            return shell::ProgressStep{
                deletion.percent(),
                deleting ? QStringLiteral("Limpando Base de Dados #: %1")
                               .arg(deletion.removed().orders, 8)
                         : QStringLiteral("Selecionando as notas: %1")
                               .arg(deletion.ordersSelected(), 8),
                p == exchange::BulkDeletion::Progress::Done
                    || p == exchange::BulkDeletion::Progress::Failed};
        },
        this);
    const bool reachedEnd = progress.run();
    // Committing, or undoing what a run given up had done, takes a moment: the progress window
    // goes first, and the pointer says to wait.
    progress.hide();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto outcome = deletion.finish();
    QApplication::restoreOverrideCursor();
    if (!reachedEnd) {
        tell(cancelledText());
        return;
    }
    if (!outcome) {
        tell(runErrorText(outcome, deletion.failedTable()));
        m_endedOnError = true;
        reject();
        return;
    }
    tell(doneText(deletion.removed()), true);
}

// A message with one OK button: news of a good end, or what went wrong.
void SelecaoExclusao::tell(const QString& text, bool good)
{
    m_app.messages->show({text, MessageCaption,
                          good ? startup::MessageIcon::Information
                               : startup::MessageIcon::Exclamation,
                          {startup::MessageButton::Ok}});
}

// A value that is not one: a beep, the entry keeps the focus and nothing runs.
void SelecaoExclusao::refuseField(QLineEdit* field)
{
    QApplication::beep();
    field->setFocus();
    field->selectAll();
}

QLineEdit* SelecaoExclusao::entry(const QString& control) const
{
    return findChild<QLineEdit*>(control);
}

} // namespace bulkdelete
