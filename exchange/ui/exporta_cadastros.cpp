// The register export windows and the picture prompt.
#include "exchange/ui/exporta_cadastros.h"

#include "exchange/step_slice.h"
#include "exchange/ui/window_parts.h"

#include "shell/app_state.h"
#include "shell/frames/browse_layout.h"
#include "shell/main_frame_rules.h"
#include "shell/progress_text.h"
#include "shell/ui/control_font_manager.h"
#include "shell/ui/progress_bar.h"
#include "startup/stock_messages.h"
#include "startup/tables/clientes.h"
#include "startup/tables/cor.h"
#include "startup/tables/preco.h"
#include "startup/tables/roupa.h"
#include "startup/tables/tecido.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QHeaderView>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace exchange {

namespace frames = shell::frames;
using startup::MessageButton;
using startup::MessageIcon;

namespace {

constexpr int WindowStyleKind = 4;

// Shown by the Ajuda button with a warning icon.
const char* const HelpText =
    "Após incluir um campo na coluna da direita e clicar no botão \"Formato\" uma tela será "
    "mostrada com o formato do campo a ser exportado. Normalmente não é preciso fazer nada, mas "
    "nos campos com data, se o formato mostrado NÃO for \"@D06\", então digite esse formato "
    "você mesmo. Com isso fica garantido que esse campo com uma data será exportado no formato "
    "correto de DD/MM/AAAA (ex: 10/11/2011). Caso contrário um número com 5 dígitos será "
    "exportado, visto que é assim que o sistema armazena esses tipos de campos.";

// The two lists' designed column formats; the layout keys carry number 4.
constexpr int LayoutNumber = 4;
// Designed formats of the two lists; each parses to a single column, and its heading is what the
// list shows when no stored layout replaces it.
const QString OfferedFormat = QStringLiteral("200L(1)~Todos os Campos~@s50@");
const QString ExportFormat = QStringLiteral("200L(1)~Campos a Exportar~@s50@");

// Format widths are dialog units: a quarter of the font's average character width.
int unitsToPixels(int units, const QFontMetrics& fm)
{
    // Example: with an average character width of 8 pixels, 200 units give 200 × 8 / 4 = 400
    // pixels.
    return static_cast<int>(std::lround(units * fm.averageCharWidth() / 4.0));
}

int pixelsToUnits(int pixels, const QFontMetrics& fm)
{
    // The inverse of unitsToPixels: 400 pixels at width 8 give 200 units. A zero character width
    // is taken as 1 so the division stays defined.
    return static_cast<int>(std::lround(pixels * 4.0 / std::max(fm.averageCharWidth(), 1)));
}

QTreeWidget* fieldList(QWidget* parent, const char* name, const QString& format)
{
    auto* list = new QTreeWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setColumnCount(1);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->header()->setStretchLastSection(false);
    list->header()->setSectionResizeMode(QHeaderView::Interactive);
    // The header comes from the designed format; restoreLayout sets it again from the stored
    // layout when the window opens.
    if (const auto parsed = frames::ListFormat::parse(format))
        list->setHeaderLabel(parsed->columns.front().header);
    // At least 18 widths of 'M' wide; restoreLayout may widen it further.
    list->setMinimumWidth(list->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 18);
    return list;
}

int rowOf(const QTreeWidget* list)
{
    // The current row, or -1 when no item is current.
    return list->currentItem() ? list->indexOfTopLevelItem(list->currentItem()) : -1;
}

// The list's stored column layout, or the designed one; the column shows its whole heading.
void restoreLayout(QTreeWidget* list, const frames::BrowseLayoutStore& store,
                   const QString& designed)
{
    // A stored layout that does not parse, or has other than one column, is replaced by the
    // designed one.
    auto parsed = frames::ListFormat::parse(store.restoreFormat(list->objectName(), designed));
    if (!parsed || parsed->columns.size() != 1)
        parsed = frames::ListFormat::parse(designed);
    const frames::ListColumnFormat& column = parsed->columns.front();
    list->setHeaderLabel(column.header);
    const QFontMetrics fm = list->fontMetrics();
    // The heading needs its text plus four header margins; the column is never narrower than that,
    // even when the stored width is smaller.
    const int heading = list->header()->fontMetrics().horizontalAdvance(column.header)
        + 4 * list->style()->pixelMetric(QStyle::PM_HeaderMargin);
    const int width = std::max(unitsToPixels(column.width, fm), heading);
    list->setColumnWidth(0, width);
    // The list shows its column whole, beside the vertical scroll bar.
    list->setMinimumWidth(std::max(list->minimumWidth(),
                                   width + list->style()->pixelMetric(QStyle::PM_ScrollBarExtent)
                                       + 2 * list->frameWidth() + 2));
}

void saveLayout(const QTreeWidget* list, const frames::BrowseLayoutStore& store,
                const QString& designed)
{
    // Only the width is taken from the list; the designed format supplies the rest. If the new
    // format cannot be built, the designed text is saved, and the store's result is ignored.
    const auto parsed = frames::ListFormat::parse(designed);
    const auto current =
        parsed->withWidths({pixelsToUnits(list->columnWidth(0), list->fontMetrics())});
    (void)store.saveFormat(list->objectName(), current ? current->text() : designed);
}

} // namespace

// ---- The picture prompt ----

ExportPictureDialog::ExportPictureDialog(shell::AppState& app, const QString& picture,
                                         QWidget* parent)
    : QDialog(parent), m_app(app)
{
    setWindowTitle(QStringLiteral("Digite o Formato..."));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* prompt = new QLabel(QStringLiteral("Formato:"), this);
    prompt->setObjectName(QStringLiteral("PICTURE_PROMPT"));
    // The picture is shown trimmed and limited to 30 characters, the same bound changePicture
    // applies to what it stores.
    m_entry = new QLineEdit(picture.trimmed(), this);
    m_entry->setObjectName(QStringLiteral("PICTURE"));
    m_entry->setMaxLength(30);
    m_entry->setMinimumWidth(m_entry->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 16);
    prompt->setBuddy(m_entry);
    row->addWidget(prompt);
    row->addWidget(m_entry, 1);
    layout->addLayout(row);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("OKBUTTON"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Cancela"), this);
    cancel->setObjectName(QStringLiteral("CANCELBUTTON"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &ExportPictureDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &ExportPictureDialog::reject);
    // Any new typing forgets the refused text, so an edited value is refused with a message again.
    connect(m_entry, &QLineEdit::textEdited, this, [this] { m_refused.clear(); });
    connect(m_entry, &QLineEdit::editingFinished, this, [this] {
        // Leaving the entry checks it only if it was edited since the last check; check() clears
        // the flag.
        if (m_entry->isModified())
            check();
    });
}

// A picture begins with "@"; anything else is refused and the entry keeps the focus.
bool ExportPictureDialog::check()
{
    // Cleared first so that leaving the entry again without typing does not repeat the check.
    m_entry->setModified(false);
    if (m_entry->text().trimmed().startsWith(QLatin1Char('@')))
        return true;
    // Leaving the entry for "&OK" refuses it once; the click that follows says nothing more.
    if (m_refused == m_entry->text()) {
        m_entry->setFocus();
        return false;
    }
    m_refused = m_entry->text();
    m_app.messages->show({QStringLiteral("Formato deve começar com \"@\""),
                          QStringLiteral("Formato Inválido!"), MessageIcon::Information,
                          {MessageButton::Ok}, MessageButton::Ok});
    m_entry->setFocus();
    m_entry->selectAll();
    return false;
}

void ExportPictureDialog::accept()
{
    // The dialog closes as accepted only when the picture starts with "@"; otherwise it stays
    // open.
    if (check())
        QDialog::accept();
}

QString ExportPictureDialog::picture() const
{
    // A cancelled dialog gives an empty text, which changePicture takes as no change.
    return result() == QDialog::Accepted ? m_entry->text().trimmed() : QString();
}

QString ExportPictureDialog::ask(shell::AppState& app, const QString& picture, QWidget* parent)
{
    ExportPictureDialog dialog(app, picture, parent);
    // The screen font is set before adjustSize so the dialog is sized for the font it shows.
    shell::ControlFontManager fonts(&dialog);
    fonts.applyScreenFont(app.screenFont);
    dialog.adjustSize();
    dialog.exec();
    return dialog.picture();
}

// ---- The field-choice window ----

ExportaCadastros::ExportaCadastros(shell::ProcedureContext& context, const ExportMember& member,
                                   QWidget* parent)
    : ProcedureWindow(context, {member.procedure, exportRightsItems(), WindowStyleKind, true, true},
                      parent),
      m_member(member)
{
    setWindowTitle(QStringLiteral("Selecione Campos a Exportar"));
    const QString& label = member.label;
    // The member's label chooses the table; any label other than the four named falls to the price
    // table.
    if (label == QLatin1String("CLIENTES"))
        m_table = &useTable(startup::clientesTable());
    else if (label == QLatin1String("ROUPA"))
        m_table = &useTable(startup::roupaTable());
    else if (label == QLatin1String("TECIDO"))
        m_table = &useTable(startup::tecidoTable());
    else if (label == QLatin1String("COR"))
        m_table = &useTable(startup::corTable());
    else
        m_table = &useTable(startup::precoTable());

    // Cancelling the save dialog returns an empty path, which runExport treats as nothing to do.
    pickFile = [](QWidget* parentWidget) {
        return QFileDialog::getSaveFileName(
            parentWidget, QStringLiteral("Arquivo de Exportação"), QString(),
            QStringLiteral("Arquivos de Exportação (*.CSV *.csv);;Todos os Arquivos (*)"));
    };
    askPicture = [this](const QString& picture) {
        return ExportPictureDialog::ask(app(), picture, this);
    };

    auto* layout = new QVBoxLayout(this);
    auto* lists = new QHBoxLayout;
    m_offered = fieldList(this, "AllFieldsList", OfferedFormat);
    // The offered list follows member.fields in order, so row i of the list is field i;
    // addSelected relies on this.
    for (const ExportField& f : member.fields)
        new QTreeWidgetItem(m_offered, {f.name});
    lists->addWidget(m_offered, 1);

    auto* middle = new QVBoxLayout;
    middle->addStretch();
    const std::pair<const char*, const char*> buttons[] = {
        {"AddButton", "&Incluir ->"},      {"RemoveButton", "&Remover"},
        {"ShiftUpButton", "Para &Cima"},   {"ShiftDownButton", "Para &Baixo"},
        {"PictureButton", "&Formato"}};
    for (const auto& [name, text] : buttons) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QString::fromLatin1(name));
        middle->addWidget(b);
    }
    middle->addStretch();
    lists->addLayout(middle);

    auto* right = new QVBoxLayout;
    m_export = fieldList(this, "ExportFieldsList", ExportFormat);
    right->addWidget(m_export, 1);
    auto* group = new QGroupBox(QStringLiteral("Formato"), this);
    group->setObjectName(QStringLiteral("PictureGroup"));
    auto* groupLayout = new QVBoxLayout(group);
    m_pictureText = new QLabel(group);
    m_pictureText->setObjectName(QStringLiteral("ExportPicture"));
    m_pictureText->setTextFormat(Qt::PlainText);
    groupLayout->addWidget(m_pictureText);
    right->addWidget(group);
    lists->addLayout(right, 1);
    layout->addLayout(lists, 1);

    m_header = new QCheckBox(QStringLiteral("Inclui Cabeçalho com os &Nomes dos Campos"), this);
    m_header->setObjectName(QStringLiteral("IncludeHeaderRecord"));
    layout->addWidget(m_header);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    const std::pair<const char*, const char*> actions[] = {
        {"OkButton", "&OK"}, {"CancelButton", "&Cancela"}, {"HelpButton", "Ajuda"}};
    for (const auto& [name, text] : actions) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QString::fromLatin1(name));
        bottom->addWidget(b);
    }
    layout->addLayout(bottom);
    // OK is the default button, so Enter in the window presses it.
    button(QStringLiteral("OkButton"))->setDefault(true);

    connect(button(QStringLiteral("AddButton")), &QPushButton::clicked, this,
            &ExportaCadastros::addSelected);
    connect(button(QStringLiteral("RemoveButton")), &QPushButton::clicked, this,
            &ExportaCadastros::removeSelected);
    connect(button(QStringLiteral("ShiftUpButton")), &QPushButton::clicked, this,
            &ExportaCadastros::shiftUp);
    connect(button(QStringLiteral("ShiftDownButton")), &QPushButton::clicked, this,
            &ExportaCadastros::shiftDown);
    connect(button(QStringLiteral("PictureButton")), &QPushButton::clicked, this,
            &ExportaCadastros::changePicture);
    connect(button(QStringLiteral("OkButton")), &QPushButton::clicked, this,
            &ExportaCadastros::pressOk);
    connect(button(QStringLiteral("CancelButton")), &QPushButton::clicked, this,
            [this] { finish(shell::Response::Cancelled); });
    connect(button(QStringLiteral("HelpButton")), &QPushButton::clicked, this,
            &ExportaCadastros::showHelp);
    // Moving the current export row updates the picture description below the list.
    connect(m_export, &QTreeWidget::currentItemChanged, this, [this] { refreshPicture(); });
}

QPushButton* ExportaCadastros::button(const QString& name) const
{
    return findChild<QPushButton*>(name);
}

void ExportaCadastros::onOpened()
{
    const frames::BrowseLayoutStore store(shell::programIniPath(app().folders.program),
                                          LayoutNumber, procedureName());
    restoreLayout(m_offered, store, OfferedFormat);
    restoreLayout(m_export, store, ExportFormat);
    // The first offered field becomes current without being selected.
    m_offered->setCurrentItem(m_offered->topLevelItem(0), 0, QItemSelectionModel::NoUpdate);
    m_offered->setFocus();
    // Growing to contents waits for the event loop, after the restored widths have been applied.
    QTimer::singleShot(0, this, [this] { shell::growToContents(this); });
}

// The layouts are kept at every closing, changed or not.
void ExportaCadastros::onClosing()
{
    // Nothing is saved when the main frame is no longer open.
    if (!frame().isOpen())
        return;
    const frames::BrowseLayoutStore store(shell::programIniPath(app().folders.program),
                                          LayoutNumber, procedureName());
    saveLayout(m_offered, store, OfferedFormat);
    saveLayout(m_export, store, ExportFormat);
}

// Each selected offered field goes to the end of the export list, once: a field already there
// is only selected again.
void ExportaCadastros::addSelected()
{
    // Example: the export list holds A, B; selecting B and C in the offered list adds only C at
    // row 2, and rows 1 and 2 end up selected.
    int current = rowOf(m_export);
    std::vector<int> select;
    for (int i = 0; i < m_offered->topLevelItemCount(); ++i) {
        if (!m_offered->topLevelItem(i)->isSelected())
            continue;
        const ExportField& offered = m_member.fields[static_cast<std::size_t>(i)];
        const auto it = std::find_if(m_fields.begin(), m_fields.end(), [&](const ExportField& f) {
            return f.name == offered.name;
        });
        if (it != m_fields.end()) {
            select.push_back(static_cast<int>(it - m_fields.begin()));
            continue;
        }
        m_fields.push_back(offered);
        select.push_back(static_cast<int>(m_fields.size()) - 1);
    }
    // With no current row yet, the first row becomes current once there is one.
    if (current < 0 && !m_fields.empty())
        current = 0;
    fillExportList(current);
    for (const int row : select)
        m_export->topLevelItem(row)->setSelected(true);
    (m_fields.empty() ? m_offered : m_export)->setFocus();
    refreshPicture();
}

void ExportaCadastros::removeSelected()
{
    int current = rowOf(m_export);
    // Rows match m_fields one to one. Removing from the bottom up keeps the lower indices valid,
    // and the current row moves up for each removed row at or above it. Example: A, B, C, D with D
    // current; removing B and D leaves A, C with C current.
    for (int i = m_export->topLevelItemCount() - 1; i >= 0; --i) {
        if (!m_export->topLevelItem(i)->isSelected())
            continue;
        m_fields.erase(m_fields.begin() + i);
        if (i <= current)
            --current;
    }
    // Removing the first row while it is current leaves -1, which becomes 0 if fields remain.
    if (current < 0 && !m_fields.empty())
        current = 0;
    fillExportList(current);
    (m_fields.empty() ? m_offered : m_export)->setFocus();
    refreshPicture();
}

void ExportaCadastros::shiftUp()
{
    const int row = rowOf(m_export);
    // Nothing moves when the first row is current or none is.
    if (row <= 0)
        return;
    // The field and the current row move together, so repeated presses keep shifting the same
    // field.
    std::swap(m_fields[static_cast<std::size_t>(row)], m_fields[static_cast<std::size_t>(row) - 1]);
    fillExportList(row - 1);
}

void ExportaCadastros::shiftDown()
{
    const int row = rowOf(m_export);
    // Nothing moves when the last row is current or none is.
    if (row < 0 || row + 1 >= static_cast<int>(m_fields.size()))
        return;
    std::swap(m_fields[static_cast<std::size_t>(row)], m_fields[static_cast<std::size_t>(row) + 1]);
    fillExportList(row + 1);
}

void ExportaCadastros::changePicture()
{
    // With nothing to export, the focus goes to the offered list.
    if (m_fields.empty()) {
        m_offered->setFocus();
        return;
    }
    const int row = rowOf(m_export);
    // Without a current row, the first becomes current and no prompt is shown; a second press
    // opens it.
    if (row < 0) {
        fillExportList(0);
        m_export->setFocus();
        return;
    }
    const QString picture = askPicture(m_fields[static_cast<std::size_t>(row)].picture);
    // A blank answer, including Cancela, keeps the old picture; otherwise it is stored trimmed and
    // cut to 30 characters.
    if (!picture.trimmed().isEmpty())
        m_fields[static_cast<std::size_t>(row)].picture = picture.trimmed().left(30);
    m_export->setFocus();
    refreshPicture();
}

void ExportaCadastros::fillExportList(int current)
{
    // The list is rebuilt from m_fields, so any selection is lost; only the current row is
    // restored, when it is in range.
    m_export->clear();
    for (const ExportField& f : m_fields)
        new QTreeWidgetItem(m_export, {f.name});
    if (current >= 0 && current < m_export->topLevelItemCount())
        m_export->setCurrentItem(m_export->topLevelItem(current));
    refreshPicture();
}

// What the current export field's picture makes of it; the last text stays while the list is
// empty.
void ExportaCadastros::refreshPicture()
{
    const int row = rowOf(m_export);
    if (row >= 0 && row < static_cast<int>(m_fields.size()))
        m_pictureText->setText(exportKindText(m_fields[static_cast<std::size_t>(row)].picture));
}

void ExportaCadastros::showHelp()
{
    tell(QString::fromUtf8(HelpText), QStringLiteral("Aviso"), MessageIcon::Exclamation);
}

void ExportaCadastros::tell(const QString& text, const QString& caption, MessageIcon icon)
{
    app().messages->show({text, caption, icon, {MessageButton::Ok}, MessageButton::Ok});
}

void ExportaCadastros::pressOk()
{
    // A press after closing does nothing.
    if (isClosed())
        return;
    if (m_fields.empty()) {
        tell(QStringLiteral("Você deve selecionar um ou mais campos para exportar."),
             QStringLiteral("Sem Campos Selecionados para Exportar !"), MessageIcon::Information);
        m_offered->setFocus();
        return;
    }
    // The window finishes as completed after the export whatever its outcome, including a
    // cancelled file choice.
    runExport();
    finish(shell::Response::Completed);
}

bool ExportaCadastros::writeLine(CsvExportFile& file, const QString& line)
{
    // Each failure asks to retry (Tentar) or abort (Abortar, the default); the line is written
    // again until it goes or anything but Tentar is chosen.
    for (;;) {
        // An empty error text means the line was written.
        const QString error = file.WriteExportLine(line);
        if (error.isEmpty())
            return true;
        const int answer = app().messages->show(
            {error, QStringLiteral("Impossível Incluir em ") + file.path(), MessageIcon::Stop,
             {MessageButton::Abortar, MessageButton::Tentar}, MessageButton::Abortar});
        if (answer != static_cast<int>(MessageButton::Tentar))
            return false;
    }
}

void ExportaCadastros::runExport()
{
    const QString path = pickFile(this);
    // An empty path means the save dialog was cancelled: nothing is written and nothing is told.
    if (path.isEmpty())
        return;
    CsvExportFile file;
    if (const QString error = file.OpenExportFile(path); !error.isEmpty()) {
        tell(error, QStringLiteral("Não Pode ser Criado ") + path, MessageIcon::Stop);
        return;
    }
    // The run is built from the table and the chosen fields in their current order.
    CsvExportRun run(*m_table, m_fields);
    // complete starts as the truth value of run.error(); when it is false no header and no record
    // are written and the progress window never opens.
    bool complete = static_cast<bool>(run.error());   // a field the table lacks: no line at all
    if (complete && m_header->isChecked() && !writeLine(file, run.headerLine()))
        complete = false;
    bool givenUp = false;
    if (complete) {
        shell::ProgressWindow progress(
            QStringLiteral("Exportando Registros"),
            [&] {
                QString line;
                for (StepClock step; step.next();) {
                    if (!run.next(line))
                        return shell::ProgressStep{100, shell::ProcessCompletedText, true};
                    if (!writeLine(file, line)) {
                        givenUp = true;
                        return shell::ProgressStep{run.percent(), {}, true};
                    }
                }
                return shell::ProgressStep{
                    run.percent(), shell::percentCompletedText(run.percent()), false};
            },
            this);
        // The export is complete only if the window ran to its end and no line was given up.
        complete = progress.run() && !givenUp;
    }
    // When run.error() is false, the file error is saved and stock message 35 is shown with the
    // member's label; the export then counts as incomplete.
    if (!run.error()) {
        startup::SaveFileError(context().data(), run.error());
        startup::ShowStockMessageFor(context().data(), 35, m_member.label);
        complete = false;
    }
    // The file is closed on every path after it opened, and a close error also marks the export
    // incomplete.
    if (const QString error = file.close(); !error.isEmpty()) {
        tell(error, QStringLiteral("Não Pode ser Fechado ") + path, MessageIcon::Stop);
        complete = false;
    }
    // A record given up was read but not written, so it is left out of the count. Example: writing
    // record 120 fails after 119 went; rowsRead is 120 and the message says 119 of rowsExpected.
    if (!complete)
        tell(QStringLiteral("A exportação foi interrompida: o arquivo \"%1\" ficou incompleto, "
                            "com %2 registro(s) de %3.")
                 .arg(path)
                 .arg(run.rowsRead() - (givenUp ? 1 : 0))
                 .arg(run.rowsExpected()),
             QStringLiteral("Exportação Incompleta"), MessageIcon::Exclamation);
}

} // namespace exchange
