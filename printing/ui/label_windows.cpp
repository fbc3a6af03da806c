// The label definitions' browse and form, and the two label selection windows.

#include "printing/ui/label_windows.h"

#include "printing/ui/print_services.h"
#include "shell/reporting/report_range.h"

#include "platform/picture/picture.h"
#include "shell/app_state.h"
#include "shell/reporting/report_frame.h"
#include "shell/reporting/ui/report_windows.h"
#include "shell/ui/entry_typing.h"
#include "startup/integrity.h"
#include "startup/tables/dynalbls.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPageSize>
#include <QMdiSubWindow>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace printing {

namespace frames = shell::frames;
namespace tables = platform::tables;
using tables::Value;

namespace {

// Builds one tab's sort order: the key's index, an incremental locator, an optional row filter and
// the thumb's kind, which is approximate unless given.
frames::SortOrder sort(const char* key, std::vector<tables::Condition> filter = {},
                       frames::ThumbKind thumb = frames::ThumbKind::Approximate)
{
    frames::SortOrder order;
    order.key = QString::fromLatin1(key);
    order.locator = frames::LocatorKind::Incremental;
    order.filter = std::move(filter);
    order.thumb = thumb;
    return order;
}

void warn(shell::AppState& app, const QString& text)
{
    // With no message service attached, the warning is dropped silently.
    if (app.messages)
        app.messages->show({text, QStringLiteral("Aviso"), startup::MessageIcon::Exclamation,
                            {startup::MessageButton::Ok}, startup::MessageButton::Ok});
}

// Why the installed printer `printer` cannot take the sheet's paper; empty when it can, or when
// it is not installed (the print then tells what it does instead).
QString paperRefusal(const QString& printer, const LabelSheet& sheet, const QString& paperName)
{
    // A name the system does not know gives a null info and no refusal; the print step decides
    // what happens then.
    const QPrinterInfo info = QPrinterInfo::printerInfo(printer);
    if (info.isNull())
        return {};
    bool supported = true;
    // A listed paper other than number 256 is checked against the printer's page sizes: 1 is
    // Letter, 5 is Legal and any other number is A4. Paper 9, for example, asks for A4. An empty
    // size list counts as support. Paper 256, or a number not in the list, needs custom page sizes
    // instead.
    if (const PaperEntry* standard = paperEntry(sheet.paperNumber);
        standard && sheet.paperNumber != 256) {
        const QList<QPageSize> sizes = info.supportedPageSizes();
        const QPageSize::PageSizeId wanted = sheet.paperNumber == 1   ? QPageSize::Letter
                                             : sheet.paperNumber == 5 ? QPageSize::Legal
                                                                      : QPageSize::A4;
        supported = sizes.isEmpty()
                    || std::any_of(sizes.begin(), sizes.end(),
                                   [wanted](const QPageSize& p) { return p.id() == wanted; });
    } else {
        supported = info.supportsCustomPageSizes();
    }
    if (supported)
        return {};
    // The paper name is trimmed because the stored name may carry padding.
    return QStringLiteral("A impressora \"%1\" não aceita o papel \"%2\": nada foi impresso.")
        .arg(printer, paperName.trimmed());
}

// The type column shows the printer kind's word ("Matric", "Laser") for its number.
class LabelTypeDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& value, const QLocale& locale) const override
    {
        // The stored type arrives as text and may be padded, so " 2 " still shows as "Laser".
        // Numbers other than 1 and 2 show as stored.
        const QString number = value.toString().trimmed();
        if (number == u"1")
            return QStringLiteral("Matric");
        if (number == u"2")
            return QStringLiteral("Laser");
        return QStyledItemDelegate::displayText(value, locale);
    }
};

QLabel* prompt(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // Plain text keeps prompts from being read as rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

// ---- BrowseDynaLbls -----------------------------------------------------------------------------

frames::BrowseWindowSettings BrowseDynaLbls::browseSettings()
{
    frames::BrowseWindowSettings s;
    s.setup = {QStringLiteral("BrowseDynaLbls"), frames::standardRightsItems(), 1, true, true};
    s.title = QStringLiteral("Definições de Etiquetas Disponíveis...");
    s.layoutNumber = 12;
    s.listFormat = QStringLiteral(
        "94L|M*~Nome da Etiqueta~L(2)@s33@34C|M~Tipo~L(2)@n1@60L|M*~Nome do Papel~L(2)@s20@"
        "[34D(17)|M~Largura~C(0)@n-7.3@34D(17)|M*~Altura~C(0)@n-7.3@](68)|M~Papel~"
        "[34D(17)|M~Largura~C(0)@n-7.3@34D(17)|M*~Altura~C(0)@n-7.3@](68)|M~Etiqueta~"
        "[34D(17)|M~Topo~C(0)@n-7.3@39D(17)|M*~Esquerda~C(0)@n-7.3@]|M~Margem~");
    // Nine fields, in the same order as the list format's columns: name, type, paper name, then
    // width and height of the paper, width and height of the label, and the top and left margins.
    // Column 1 is LABELTYPE, which is where the constructor puts the type delegate.
    s.columnFields = {QStringLiteral("LABELNAME"),   QStringLiteral("LABELTYPE"),
                      QStringLiteral("PAPERNAME"),   QStringLiteral("PAPERWIDTH"),
                      QStringLiteral("PAPERHEIGHT"), QStringLiteral("LABELWIDTH"),
                      QStringLiteral("LABELHEIGHT"), QStringLiteral("TOPMARGIN"),
                      QStringLiteral("LEFTMARGIN")};
    // Numbered as the other sorted browses' tabs: Alt with the number chooses one, where a
    // letter could be the frame's menu's ("Matri&cial" and "&C-Relatórios").
    s.tabs = {QStringLiteral("&1-Nome da Etiqueta"), QStringLiteral("&2-Matricial"),
              QStringLiteral("&3-Laser")};
    // The name orders drag their thumb through steps of the names.
    s.list.sorts = {
        sort("LABELNAMEKEY", {}, frames::ThumbKind::Steps),
        sort("LABELNAMEKEY",
             {{QStringLiteral("LABELTYPE"), tables::CompareOp::Equal, Value(std::int64_t{1})}},
             frames::ThumbKind::Steps),
        sort("LABELTYPENAMEKEY", {{QStringLiteral("LABELTYPE"), tables::CompareOp::Equal,
                                   Value(std::int64_t{2})}})};
    // The sorts pair with the tabs in order. Tab 1 lists every definition by name, tab 2 lists
    // only type 1 by name, and tab 3 lists only type 2 through LABELTYPENAMEKEY with the
    // approximate thumb.
    s.hideForbiddenButtons = true;
    // Rows are not striped.
    s.list.painting = frames::RowPainting::Every;
    // White paint for every row, so all rows look the same.
    s.list.paintColor = 0xFFFFFF;
    return s;
}

BrowseDynaLbls::BrowseDynaLbls(shell::ProcedureContext& context, QWidget* parent)
    : BrowseWindow(context,
                   [] {
                       // The shared settings gain a form factory here, so the browse's insert and
                       // change actions open UpdateDynaLbls in the called context.
                       frames::BrowseWindowSettings s = browseSettings();
                       s.form = [](shell::ProcedureContext& c) -> shell::ProcedureWindow* {
                           return new UpdateDynaLbls(c);
                       };
                       return s;
                   }(),
                   parent)
{
    attachTable(useTable(startup::dynalblsTable()));
    // The delegate is owned by the list widget and turns the LABELTYPE numbers into words.
    listWidget()->setItemDelegateForColumn(1, new LabelTypeDelegate(listWidget()));
}

// Every column of the list in sight (the columns take 397 dialog units), in the screen font
// the window has once it is open; the frame keeps the window inside the area.
void BrowseDynaLbls::onOpened()
{
    // Dialog units are converted at a quarter of the average character width. With a 7-pixel
    // average, 460 units give 805 pixels, a margin over the 397 units the columns take. The window
    // is only ever widened, through its MDI frame, and this happens before the base class finishes
    // opening.
    const int wanted = QFontMetrics(font()).averageCharWidth() * 460 / 4;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && width() < wanted)
        sub->resize(sub->width() + wanted - width(), sub->height());
    BrowseWindow::onOpened();
}

// ---- UpdateDynaLbls -----------------------------------------------------------------------------

UpdateDynaLbls::UpdateDynaLbls(shell::ProcedureContext& context, QWidget* parent)
    : FormWindow(context,
                 [] {
                     frames::FormWindowSettings s;
                     s.setup = {QStringLiteral("UpdateDynaLbls"), {}, 2, true, true};
                     s.form.procedure = QStringLiteral("UpdateDynaLbls");
                     // The form writes through the table's update, delete and key-snapshot
                     // routines. confirmDiscard asks before unsaved changes are lost.
                     s.form.update = &startup::TxUpdateDYNALBLS;
                     s.form.remove = &startup::TxDeleteDYNALBLS;
                     s.form.snapKeys = &startup::SnapKeysDYNALBLS;
                     s.toolbar = false;
                     s.confirmDiscard = true;
                     return s;
                 }(),
                 parent)
{
    auto& table = useTable(startup::dynalblsTable());
    // The initializer fills the record buffer for an insert and returns true so the insert goes
    // on.
    attachTable(table, [&table] {
        // A new definition starts as a letter sheet of one label 3.5 by 1 inch across.
        auto& r = table.rec;
        r.labelName = QStringLiteral("Nova Definição");
        r.labelType = 1;
        r.paperName = QStringLiteral("1    8.5x11");
        // Sizes are stored as raw thousandths of an inch, so 8500 is 8.500 and 11000 is 11.000.
        r.paperWidth = *platform::Decimal<5, 3>::fromRaw(8500);
        r.paperHeight = *platform::Decimal<5, 3>::fromRaw(11000);
        r.labelWidth = *platform::Decimal<5, 3>::fromRaw(3500);
        r.labelHeight = *platform::Decimal<5, 3>::fromRaw(1000);
        return true;
    });

    auto* grid = new QFormLayout;
    auto* name = new QLineEdit(this);
    name->setObjectName(QStringLiteral("DYN:LABELNAME"));
    fields().bindEntry(name, QStringLiteral("LABELNAME"));
    grid->addRow(prompt(QStringLiteral("Nome da Etiqueta:"), this), name);

    auto* types = new QButtonGroup(this);
    auto* typeRow = new QHBoxLayout;
    // The Matricial and Laser buttons bind to LABELTYPE values 1 and 2, in the order of the value
    // list, matching the words the browse delegate shows.
    for (const auto& [text, id] : {std::pair{QStringLiteral("Matricial"), 0},
                                   std::pair{QStringLiteral("Laser"), 1}}) {
        auto* radio = new QRadioButton(text, this);
        types->addButton(radio, id);
        typeRow->addWidget(radio);
    }
    typeRow->addStretch();
    fields().bindChoice(types, QStringLiteral("LABELTYPE"),
                        {Value(std::int64_t{1}), Value(std::int64_t{2})});
    grid->addRow(prompt(QStringLiteral("Tipo da Etiqueta:"), this), typeRow);

    // Each spin edits a field stored as integer thousandths. Loading divides by 1000, and a stored
    // value that is not an integer shows as 0. Saving multiplies by 1000 and rounds, so 3.5 is
    // saved as 3500. The Brazilian locale gives a decimal comma. Each spin is also kept in m_spins
    // so spin() can find it by field name.
    const auto makeSpin = [this](const QString& field, double low, double high, double step) {
        auto* spin = new QDoubleSpinBox(this);
        spin->setObjectName(QStringLiteral("DYN:") + field);
        spin->setRange(low, high);
        spin->setSingleStep(step);
        spin->setDecimals(3);
        spin->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
        fields().bindCustom(
            spin, field,
            [spin](const Value& v) {
                const auto* n = std::get_if<std::int64_t>(&v);
                spin->setValue(n ? double(*n) / 1000.0 : 0.0);
            },
            [spin]() -> std::optional<Value> {
                return Value(std::int64_t(std::llround(spin->value() * 1000.0)));
            });
        m_spins.emplace_back(field, spin);
        return spin;
    };

    m_paper = new QComboBox(this);
    m_paper->setObjectName(QStringLiteral("DYN:PAPERNAME"));
    // The combo is editable so a paper name outside the list can be typed. The 20-character limit
    // matches the width of the paper name column in the browse.
    m_paper->setEditable(true);
    for (const PaperEntry& e : paperEntries())
        m_paper->addItem(e.text);
    m_paper->lineEdit()->setMaxLength(20);
    // The combo's text is the stored PAPERNAME as it stands; a value that is not text shows as
    // empty.
    fields().bindCustom(
        m_paper, QStringLiteral("PAPERNAME"),
        [this](const Value& v) {
            const auto* text = std::get_if<QString>(&v);
            m_paper->setEditText(text ? *text : QString());
        },
        [this]() -> std::optional<Value> { return Value(m_paper->currentText()); });
    // activated fires only when the user picks an item, not when a record's text is loaded with
    // setEditText. Loading a record therefore never overwrites its stored sizes.
    connect(m_paper, qOverload<int>(&QComboBox::activated), this, &UpdateDynaLbls::paperChosen);
    // This group holds the paper's own width and height; recordShown and paperChosen show it only
    // for paper 256.
    m_paperSize = new QGroupBox(this);
    m_paperSize->setObjectName(QStringLiteral("PaperSizeGroup"));
    auto* sizeRow = new QFormLayout(m_paperSize);
    sizeRow->addRow(prompt(QStringLiteral("Largura:"), this),
                    makeSpin(QStringLiteral("PAPERWIDTH"), 0.25, 16, 0.25));
    sizeRow->addRow(prompt(QStringLiteral("Altura:"), this),
                    makeSpin(QStringLiteral("PAPERHEIGHT"), 0.25, 16, 0.25));
    auto* paperRow = new QHBoxLayout;
    paperRow->addWidget(m_paper);
    paperRow->addWidget(m_paperSize);
    grid->addRow(prompt(QStringLiteral("Tipo do Papel:"), this), paperRow);

    grid->addRow(prompt(QStringLiteral("Largura da Etiqueta:"), this),
                 makeSpin(QStringLiteral("LABELWIDTH"), 0.25, 16, 0.25));
    grid->addRow(prompt(QStringLiteral("Altura da Etiqueta:"), this),
                 makeSpin(QStringLiteral("LABELHEIGHT"), 0.25, 16, 0.25));
    // Margins move in hundredths of an inch: the top margin from 0 to 5 and the left margin from 0
    // to 2.5.
    grid->addRow(prompt(QStringLiteral("Margem do Topo:"), this),
                 makeSpin(QStringLiteral("TOPMARGIN"), 0, 5, 0.01));
    grid->addRow(prompt(QStringLiteral("Margem Esquerda:"), this),
                 makeSpin(QStringLiteral("LEFTMARGIN"), 0, 2.5, 0.01));

    m_printer = new QLineEdit(this);
    m_printer->setObjectName(QStringLiteral("DYN:PRINTERNAME"));
    fields().bindEntry(m_printer, QStringLiteral("PRINTERNAME"));
    auto* choose = new QPushButton(QStringLiteral("..."), this);
    choose->setObjectName(QStringLiteral("SelectPrinter"));
    connect(choose, &QPushButton::clicked, this, &UpdateDynaLbls::choosePrinter);
    auto* printerRow = new QHBoxLayout;
    printerRow->addWidget(m_printer);
    printerRow->addWidget(choose);
    grid->addRow(prompt(QStringLiteral("Impressora:"), this), printerRow);

    // The print offsets may be negative, from -3 to 3 inches either way.
    auto* shift = new QGroupBox(QStringLiteral("Distância dos campos"), this);
    shift->setObjectName(QStringLiteral("Group2"));
    auto* shiftRow = new QFormLayout(shift);
    shiftRow->addRow(prompt(QStringLiteral("Horizontal:"), this),
                     makeSpin(QStringLiteral("XPRINTADJ"), -3, 3, 0.01));
    shiftRow->addRow(prompt(QStringLiteral("Vertical:"), this),
                     makeSpin(QStringLiteral("YPRINTADJ"), -3, 3, 0.01));
    grid->addRow(shift);

    body()->addLayout(grid);
    // setFirstField makes the name entry the form's first field.
    setFirstField(name);
}

QDoubleSpinBox* UpdateDynaLbls::spin(const QString& field) const
{
    // A linear search over the spins made by makeSpin; a field with no spin gives null.
    for (const auto& [name, spin] : m_spins) {
        if (name == field)
            return spin;
    }
    return nullptr;
}

// The size fields show only for a paper the user sizes himself.
void UpdateDynaLbls::recordShown()
{
    // The combo's text is mapped to a paper number, and 256 is the paper the user sizes himself.
    m_paperSize->setVisible(paperNumber(m_paper->currentText()) == 256);
}

void UpdateDynaLbls::paperChosen(int index)
{
    // Choosing a listed paper copies its raw sizes into the two paper fields.
    const PaperEntry* entry = paperEntry(paperNumber(m_paper->itemText(index)));
    if (!entry)
        return;   // a typed paper leaves the sizes as they were
    fields().showField(QStringLiteral("PAPERWIDTH"), Value(entry->width.raw()));
    fields().showField(QStringLiteral("PAPERHEIGHT"), Value(entry->height.raw()));
    m_paperSize->setVisible(entry->number == 256);
}

void UpdateDynaLbls::choosePrinter()
{
    // With no installed printer, the warning gives the system's reason followed by a period, and
    // the entry is left as it was.
    const shell::reporting::InstalledPrinters system = shell::reporting::installedPrinters();
    const QStringList& printers = system.names;
    if (printers.isEmpty()) {
        warn(app(), shell::reporting::noPrinterText(system) + u'.');
        return;
    }
    bool ok = false;
    // indexOf gives -1 for a name not installed, which is clamped to 0 so the first printer is
    // preselected. The list is not editable, so only an installed name can be chosen.
    const QString chosen =
        QInputDialog::getItem(this, QStringLiteral("Escolha uma Impressora..."),
                              QStringLiteral("Impressora:"), printers,
                              std::max<int>(0, int(printers.indexOf(m_printer->text().trimmed()))),
                              false, &ok);
    if (ok)
        m_printer->setText(chosen.left(30));
}

// ---- the selection windows ----------------------------------------------------------------------

LabelSelectionWindow::LabelSelectionWindow(shell::ProcedureContext& context, Kind kind,
                                           std::shared_ptr<LabelSelections> selections,
                                           QWidget* parent)
    : ProcedureWindow(context,
                      {kind == Kind::Address ? QStringLiteral("SelecionaEtiquetasClientes")
                                             : QStringLiteral("SelecionaEtiquetasAniver"),
                       {}, 4, true, true},
                      parent),
      m_kind(kind), m_selections(std::move(selections))
{
    // The picker leaves its choice in this context's buffer: the table stays open for it.
    useTable(startup::dynalblsTable());
    setWindowTitle(kind == Kind::Address
                       ? QStringLiteral("Seleciona Etiquetas dos Clientes")
                       : QStringLiteral("Seleciona Etiquetas dos Clientes-Aniversariantes"));
    // One AddressSelection in m_selections serves both kinds of window. installLabelProcedures
    // shares the same object between them, so values persist across openings.
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QFormLayout;
    // Each entry is registered in m_entries under its object name, which is the key entry() and
    // the other methods look it up by.
    const auto addEntry = [this, grid](const QString& name, const QString& label,
                                       const QString& tip, int length) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        e->setMaxLength(length);
        if (!tip.isEmpty())
            setHelpTip(e, tip);
        m_entries[name] = e;
        grid->addRow(prompt(label, this), e);
        return e;
    };
    if (kind == Kind::Address) {
        auto* choice = new QGroupBox(QStringLiteral("Escolha:"), this);
        choice->setObjectName(QStringLiteral("GLO:BAIRROCEP"));
        auto* row = new QHBoxLayout(choice);
        m_bairro = new QRadioButton(QStringLiteral("Bairro"), choice);
        m_cep = new QRadioButton(QStringLiteral("Cep"), choice);
        row->addWidget(m_bairro);
        row->addWidget(m_cep);
        row->addStretch();
        grid->addRow(choice);
        addEntry(QStringLiteral("GLO:BAIRRO1"), QStringLiteral("Bairro, de:"), {}, 30);
        addEntry(QStringLiteral("GLO:BAIRRO2"), QStringLiteral("Até:"), {}, 30);
        // A postal code is up to five digits, an optional dot and up to three digits: nine
        // characters at most, such as "01310.100". takeValues drops the dot.
        const auto cepValidator = new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("\\d{0,5}\\.?\\d{0,3}")), this);
        addEntry(QStringLiteral("GLO:CEP1"), QStringLiteral("Cep, de:"), {}, 9)
            ->setValidator(cepValidator);
        addEntry(QStringLiteral("GLO:CEP2"), QStringLiteral("Até:"), {}, 9)
            ->setValidator(cepValidator);
        connect(m_bairro, &QRadioButton::toggled, this, &LabelSelectionWindow::rangeChosen);
        connect(m_cep, &QRadioButton::toggled, this, &LabelSelectionWindow::rangeChosen);
    } else {
        shell::markValueEntry(*addEntry(QStringLiteral("Data1"), QStringLiteral("Período,  de:"),
                                        QStringLiteral("Data Inicial do Período"), 10));
        shell::markValueEntry(*addEntry(QStringLiteral("Data2"), QStringLiteral("Até:"),
                                        QStringLiteral("Data Final do Período"), 10));
    }
    // The start label and the copy count take at most three digits. An empty entry is allowed here
    // and reads back as 0 in takeValues.
    const auto threeDigits =
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,3}")), this);
    for (QLineEdit* count :
         {addEntry(QStringLiteral("GLO:Etiqueta"), QStringLiteral("Começa na Etiqueta:"),
                   QStringLiteral("Informe a etiqueta inicial a imprimir"), 3),
          addEntry(QStringLiteral("GLO:Copias"), QStringLiteral("Nº de Cópias:"),
                   QStringLiteral("Informe o número de cópias a emitir"), 3)}) {
        count->setValidator(threeDigits);
        shell::markValueEntry(*count);
    }
    layout->addLayout(grid);

    // Room for 30 characters in the neighbourhood entries and for the whole title.
    const QFontMetrics metrics(font());
    for (const char* name : {"GLO:BAIRRO1", "GLO:BAIRRO2"}) {
        if (QLineEdit* e = entry(QLatin1String(name))) {
            // Room for 31 wide letters at three quarters of their width.
            e->setMinimumWidth(metrics.horizontalAdvance(QString(31, u'W')) * 3 / 4);
            // Left blank, a bound takes every name on its side.
            e->setPlaceholderText(
                shell::reporting::neighbourhoodHint(QLatin1String(name) == "GLO:BAIRRO1"));
        }
    }
    // The window is at least as wide as its title plus 12 average characters.
    setMinimumWidth(metrics.horizontalAdvance(windowTitle()) + 12 * metrics.averageCharWidth());

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_ok = new QPushButton(QStringLiteral("&Sim"), this);
    m_ok->setObjectName(QStringLiteral("OkButton"));
    setHelpTip(m_ok, QStringLiteral("Confirma a ação"));
    m_cancel = new QPushButton(QStringLiteral("&Não"), this);
    m_cancel->setObjectName(QStringLiteral("CancelButton"));
    // Click focus only, so Tab never stops on the cancel button.
    m_cancel->setFocusPolicy(Qt::ClickFocus);
    setHelpTip(m_cancel, QStringLiteral("Cancela a ação"));
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, &LabelSelectionWindow::pressOk);
    connect(m_cancel, &QPushButton::clicked, this,
            [this] { finish(shell::Response::Cancelled); });

    // Opening: the whole neighbourhood range (blank bounds), the first label, one copy; the
    // kind of range and the postal codes as last left here (every postal code the first time).
    // The birthday period is set when the window opens.
    AddressSelection& a = m_selections->address;
    // The start and copies are reset on each opening, and so is the neighbourhood range. The
    // postal codes are reset only on the first address opening, which addressShown records.
    a.start = 1;
    a.copies = 1;
    if (kind == Kind::Address) {
        shell::reporting::wholeNeighbourhoodRange(a.bairro1, a.bairro2);
        if (!m_selections->addressShown)
            shell::reporting::wholePostalCodeRange(a.cep1, a.cep2);
        m_selections->addressShown = true;
        m_entries[QStringLiteral("GLO:BAIRRO1")]->setText(a.bairro1);
        m_entries[QStringLiteral("GLO:BAIRRO2")]->setText(a.bairro2);
        m_entries[QStringLiteral("GLO:CEP1")]->setText(a.cep1);
        m_entries[QStringLiteral("GLO:CEP2")]->setText(a.cep2);
        // The kind is "B" or "C"; any other value leaves both buttons unchecked.
        m_bairro->setChecked(a.kind == u"B");
        m_cep->setChecked(a.kind == u"C");
    }
    m_entries[QStringLiteral("GLO:Etiqueta")]->setText(QStringLiteral("1"));
    m_entries[QStringLiteral("GLO:Copias")]->setText(QStringLiteral("1"));
}

QLineEdit* LabelSelectionWindow::entry(const QString& name) const
{
    // Gives null for a name that was never registered.
    const auto it = m_entries.find(name);
    return it == m_entries.end() ? nullptr : it->second;
}

void LabelSelectionWindow::onOpened()
{
    if (m_kind == Kind::Birthday) {
        // The period this window was last closed with; the first time, the current month.
        shell::reporting::openWindowRange(app(), procedureName(), [](shell::ReportRange& r) {
            shell::reporting::currentMonthDays(r.data1, r.data2);
        });
        m_opened = true;
        static const auto date = platform::Picture::compile(u"@D06");
        // The dates are shown through the @D06 picture and trimmed.
        m_entries[QStringLiteral("Data1")]->setText(
            date->formatDate({shell::reportRange(app()).data1}).trimmed());
        m_entries[QStringLiteral("Data2")]->setText(
            date->formatDate({shell::reportRange(app()).data2}).trimmed());
    }
    // Focus goes to the neighbourhood button in address windows and to the first date in birthday
    // windows.
    if (auto* first = m_bairro ? static_cast<QWidget*>(m_bairro) : entry(QStringLiteral("Data1")))
        shell::focusToTypeOver(first);   // what the user types at once replaces the date
}

// The period typed stays for the window's next opening, also when it was closed with "&Não".
void LabelSelectionWindow::onClosing()
{
    // Address windows, and windows closed before opening, save nothing.
    if (!m_opened)
        return;
    static const auto date = platform::Picture::compile(u"@D06");
    shell::ReportRange& range = shell::reportRange(app());
    for (const auto& [name, value] : {std::pair{"Data1", &range.data1}, {"Data2", &range.data2}}) {
        // A date that does not parse leaves its stored day as it was, so a half-typed period keeps
        // the previous bound.
        if (const auto day = date->parseDate(entry(QLatin1String(name))->text()))
            *value = day->value;
    }
    // The period is stored under this procedure's name for openWindowRange to load next time.
    shell::reporting::keepWindowRange(app(), procedureName());
}

// A neighbourhood range takes the neighbourhood entries, a postal-code range the others.
void LabelSelectionWindow::rangeChosen()
{
    // With neither button checked, all four entries stay enabled. Checking "Bairro" disables the
    // postal codes, and checking "Cep" disables the neighbourhood names.
    const bool bairro = m_bairro->isChecked();
    const bool cep = m_cep->isChecked();
    for (const char* name : {"GLO:BAIRRO1", "GLO:BAIRRO2"})
        m_entries[QLatin1String(name)]->setEnabled(bairro || !cep);
    for (const char* name : {"GLO:CEP1", "GLO:CEP2"})
        m_entries[QLatin1String(name)]->setEnabled(cep || !bairro);
}

bool LabelSelectionWindow::takeValues()
{
    AddressSelection& a = m_selections->address;
    // toInt gives 0 for an empty entry.
    a.start = entry(QStringLiteral("GLO:Etiqueta"))->text().toInt();
    a.copies = entry(QStringLiteral("GLO:Copias"))->text().toInt();
    if (m_kind == Kind::Address) {
        a.kind = m_bairro->isChecked() ? QStringLiteral("B")
                 : m_cep->isChecked()  ? QStringLiteral("C")
                                       : QString();
        a.bairro1 = entry(QStringLiteral("GLO:BAIRRO1"))->text();
        a.bairro2 = entry(QStringLiteral("GLO:BAIRRO2"))->text();
        // The postal codes as CLI:CEP holds them: the eight digits.
        a.cep1 = entry(QStringLiteral("GLO:CEP1"))->text().remove(u'.');
        a.cep2 = entry(QStringLiteral("GLO:CEP2"))->text().remove(u'.');
        return true;
    }
    static const auto date = platform::Picture::compile(u"@D06");
    // Both dates must parse. The first bad one warns, takes the focus and returns false. The
    // report range changes only after both are good.
    std::int32_t days[2] = {0, 0};
    int i = 0;
    for (const char* name : {"Data1", "Data2"}) {
        QLineEdit* e = entry(QLatin1String(name));
        const auto day = date->parseDate(e->text());
        if (!day) {
            warn(app(), QStringLiteral("Data inválida: \"%1\". Use dia/mês/ano.").arg(e->text()));
            e->setFocus();
            return false;
        }
        days[i++] = day->value;
    }
    shell::reportRange(app()).data1 = days[0];
    shell::reportRange(app()).data2 = days[1];
    return true;
}

void LabelSelectionWindow::pressOk()
{
    if (!takeValues())
        return;
    // The label definitions browse is opened to pick a record. When the pick completes, the chosen
    // record is in this context's table buffer, which the constructor keeps open, and the labels
    // run from it. The window finishes with the browse's response either way.
    callProcedure(shell::Request::Select,
                  [](shell::ProcedureContext& c) -> shell::ProcedureWindow* {
                      return new BrowseDynaLbls(c);
                  },
                  [this](shell::Response response, int) {
                      if (response == shell::Response::Completed)
                          runLabels(context().tables().table(startup::dynalblsTable()).rec);
                      finish(response);
                  });
}

void LabelSelectionWindow::runLabels(const startup::DynalblsRecord& definition)
{
    QString why;
    // labelSheet checks the definition; when it cannot be used, its reason is shown and nothing is
    // printed.
    const auto sheet = labelSheet(definition, &why);
    if (!sheet) {
        warn(app(), why);
        return;
    }
    const bool address = m_kind == Kind::Address;
    shell::reporting::ReportProcedureSettings s;
    s.procedureName = address ? QStringLiteral("PrintDynaLabels")
                              : QStringLiteral("PrintDynaLabelsAniver");
    s.questionText = QStringLiteral("Deseja uma PREVISÃO deste relatório ?");
    s.pdfFileName = s.procedureName + QStringLiteral(".PDF");
    s.showRecordCount = true;
    const AddressSelection& a = m_selections->address;
    const shell::ReportRange& range = shell::reportRange(app());
    // Address labels take the whole selection. Birthday labels take the report range's two days
    // with the start label and the copy count.
    std::unique_ptr<shell::reporting::ReportJob> job =
        address ? makeAddressLabels(context(), definition, a)
                : makeBirthdayLabels(context(), definition,
                                     {{range.data1}, {range.data2}, a.start, a.copies});
    // A blank printer name in the definition falls back to the application's printer.
    QString printer = definition.printerName.trimmed();
    if (printer.isEmpty())
        printer = app().printerName;
    // A printer that refuses the paper stops the run before any job is sent.
    if (const QString refused = paperRefusal(printer, *sheet, definition.paperName);
        !refused.isEmpty()) {
        warn(app(), refused);
        return;
    }
    PrintWindows w = programPrintWindows(this, app(), printer);
    // The runner joins the run settings, the report texts loaded from the user configuration
    // folder, the job and the program's question and delivery windows.
    shell::reporting::ReportRunner runner(shell::reporting::runSettings(s, app()),
                                shell::reporting::loadReportTexts(s, app().folders.userConfig), *job,
                                *w.questions, *w.delivery);
    shell::reporting::runReport(runner, this);
}

void installLabelProcedures(shell::AppState& app)
{
    // The two selection procedures capture one shared selections object. try_emplace leaves a name
    // that is already registered as it was.
    auto selections = std::make_shared<LabelSelections>();
    auto& procedures = app.services.procedures;
    procedures.try_emplace(QStringLiteral("BrowseDynaLbls"),
                           [](shell::ProcedureContext& c) -> QWidget* {
                               return new BrowseDynaLbls(c);
                           });
    procedures.try_emplace(QStringLiteral("UpdateDynaLbls"),
                           [](shell::ProcedureContext& c) -> QWidget* {
                               return new UpdateDynaLbls(c);
                           });
    procedures.try_emplace(QStringLiteral("SelecionaEtiquetasClientes"),
                           [selections](shell::ProcedureContext& c) -> QWidget* {
                               return new LabelSelectionWindow(
                                   c, LabelSelectionWindow::Kind::Address, selections);
                           });
    procedures.try_emplace(QStringLiteral("SelecionaEtiquetasAniver"),
                           [selections](shell::ProcedureContext& c) -> QWidget* {
                               return new LabelSelectionWindow(
                                   c, LabelSelectionWindow::Kind::Birthday, selections);
                           });
}

} // namespace printing
