// The shop settings form. The tabs come from cadastra_usuarios.ui; this file binds each control
// to its field of USUARIO (the same names serve the quick help and the history key) and applies
// the settings' rules: the new record's defaults, the printer controls and the refusals.
#include "shell/settings/ui/cadastra_usuarios.h"

#include "shell/app_state.h"
#include "shell/frames/ui/auto_complete_entries.h"
#include "shell/settings/settings_rules.h"
#include "shell/settings/ui/avisa_limita_registros.h"
#include "shell/ui/control_names.h"
#include "startup/integrity.h"
#include "startup/tables/usuario.h"
#include "ui_cadastra_usuarios.h"

#include <QApplication>
#include <QButtonGroup>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>

namespace shell {

namespace tables = platform::tables;
using frames::Refusal;
using tables::Value;

namespace {

// The maker's company data, written into every record.
struct MakerField {
    // Name of the USUARIO field that fillMakerData writes through setField.
    const char* field;
    // Text stored in that field, read as UTF-8 wherever it is used.
    const char* value;
};
// bindMakerTab pairs element i with the i-th entry of its own array, so the order here must match
// those eight entries.
constexpr MakerField MakerData[] = {
    {"AUTOREMPRESA", "Vestrina Sistemas para Lavanderias"},
    {"AUTORENDERECO", "Rua das Lavadeiras, 100"},
    {"AUTORBAIRRO", "Centro"},
    {"AUTORCIDADE", "São Paulo"},
    {"AUTORESTADO", "SP"},
    {"AUTORCEP", "01001000"},
    {"AUTORTELEFONE", "1130000000"},
    {"AUTORFAX", "1130000001"},
};

// Builds the history key "USU:" plus the field: "USUARIOCIDADE" becomes "USU:USUARIOCIDADE", and
// autoComplete gets it with a leading "?".
QString controlName(const QString& field)
{
    return QStringLiteral("USU:") + field;
}

// An unchecked cast: the instance must really be a Table<UsuarioRecord>. The only one passed here
// is m_usuario.
startup::UsuarioRecord& recordOf(tables::TableInstance& usuario)
{
    return static_cast<tables::Table<startup::UsuarioRecord>&>(usuario).rec;
}

} // namespace

// The settings are built by a lambda that runs at once, so the base gets them complete before any
// member exists. update, remove and snapKeys hand the record's writing, deleting and key snapshot
// to the USUARIO transactions.
Cadastra_usuarios::Cadastra_usuarios(ProcedureContext& context, QWidget* parent)
    : FormWindow(context,
                 [] {
                     frames::FormWindowSettings s;
                     s.setup = {QStringLiteral("Cadastra_usuarios"), {}, 2, true, true};
                     s.layoutNumber = 12;
                     s.form.update = &startup::TxUpdateUSUARIO;
                     s.form.remove = &startup::TxDeleteUSUARIO;
                     s.form.snapKeys = &startup::SnapKeysUSUARIO;
                     return s;
                 }(),
                 parent),
      m_ui(std::make_unique<Ui::Cadastra_usuarios>())
{
    auto& usuario = useTable(startup::usuarioTable());
    // Kept for beforeOpen, validate and afterSave, which read the table's record count and record
    // buffer.
    m_usuario = &usuario;
    // A new record: the defaults order entry and printing start from, and the maker's data.
    attachTable(usuario, [&usuario] {
        primeNewSettings(usuario.rec);
        fillMakerData(usuario);
        return true;
    });

    m_sheet = new QTabWidget;
    m_ui->setupUi(m_sheet);
    applyControlNames(m_sheet);
    // Every bind must run before a record is shown, because recordShown calls followPrinterRules,
    // which dereferences both m_printMode (system tab) and m_tags (print tab).
    bindShopTab();
    bindMakerTab();
    bindSystemTab();
    bindPrintTab();
    bindHoursTab();
    bindMessagesTab();
    body()->addWidget(m_sheet);
    setSheet(m_sheet);
    setFirstField(m_ui->USU_USUARIOEMPRESA);
    resize(640, 520);
}

Cadastra_usuarios::~Cadastra_usuarios() = default;

QTabWidget* Cadastra_usuarios::sheet() const
{
    return m_sheet;
}

void Cadastra_usuarios::fillMakerData(tables::TableInstance& usuario)
{
    // Static, so a record can be stamped with the maker's data without a form; it writes each
    // MakerData pair as a string.
    for (const auto& m : MakerData)
        usuario.setField(QString::fromLatin1(m.field), QString::fromUtf8(m.value));
}

// ---- Binding the tabs -------------------------------------------------------------------------

// Radio buttons in the order of `box`'s layout, each standing for the value at its place.
QButtonGroup* Cadastra_usuarios::choice(QWidget* box, const QString& field,
                                        std::vector<Value> values)
{
    // The group is owned by the form. Ids run 0, 1, 2… in the order findChildren returns the box's
    // direct radio children, and id n stores values[n]. Radios nested deeper are left out.
    auto* group = new QButtonGroup(this);
    int id = 0;
    for (auto* radio : box->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
        group->addButton(radio, id++);
    fields().bindChoice(group, field, std::move(values));
    return group;
}

void Cadastra_usuarios::bindShopTab()
{
    const std::pair<QLineEdit*, const char*> entries[] = {
        {m_ui->USU_USUARIOEMPRESA, "USUARIOEMPRESA"},
        {m_ui->USU_USUARIOENDERECO, "USUARIOENDERECO"},
        {m_ui->USU_USUARIOBAIRRO, "USUARIOBAIRRO"},
        {m_ui->USU_USUARIOCIDADE, "USUARIOCIDADE"},
        {m_ui->USU_USUARIOESTADO, "USUARIOESTADO"},
        {m_ui->USU_USUARIOCEP, "USUARIOCEP"},
        {m_ui->USU_USUARIOEMPRRESU, "USUARIOEMPRRESU"},
        {m_ui->USU_USUARIOCGC, "USUARIOCGC"},
        {m_ui->USU_USUARIOINSCREST, "USUARIOINSCREST"},
        {m_ui->USU_USUARIOINSCRMUN, "USUARIOINSCRMUN"},
        {m_ui->USU_USUARIOTELS, "USUARIOTELS"},
        {m_ui->USU_USUARIOFAX, "USUARIOFAX"},
    };
    for (const auto& [entry, name] : entries) {
        const QString field = QString::fromLatin1(name);
        // Only the CEP entry is bound by hand, and it gets no auto-complete; every other shop
        // entry is a plain entry with history.
        if (entry != m_ui->USU_USUARIOCEP) {
            fields().bindEntry(entry, field);
            autoComplete().add(entry, QStringLiteral("?") + controlName(field));
            continue;
        }
        // Eight digits shown as five, a dash and three.
        QLineEdit* cep = entry;
        fields().bindCustom(
            cep, field,
            [cep](const Value& v) {
                // A stored value that is not a string shows as an empty entry.
                const auto* s = std::get_if<QString>(&v);
                cep->setText(s ? *s : QString());
            },
            [cep]() -> std::optional<Value> {
                QString digits = cep->text();
                // Strips the mask's dash and any blank placeholders, so "12345-678" is stored as
                // "12345678".
                digits.remove(QLatin1Char('-')).remove(QLatin1Char('_'));
                return Value(digits.trimmed());
            });
    }
}

void Cadastra_usuarios::bindMakerTab()
{
    QLineEdit* const entries[] = {m_ui->USU_AUTOREMPRESA, m_ui->USU_AUTORENDERECO,
                                  m_ui->USU_AUTORBAIRRO,  m_ui->USU_AUTORCIDADE,
                                  m_ui->USU_AUTORESTADO,  m_ui->USU_AUTORCEP,
                                  m_ui->USU_AUTORTELEFONE, m_ui->USU_AUTORFAX};
    int i = 0;
    for (const auto& m : MakerData) {
        QLineEdit* e = entries[i++];
        const QString value = QString::fromUtf8(m.value);
        // Filled at bind time, so the tab shows the maker's data even before a record is loaded.
        e->setText(value);
        // Whatever the record held, the maker's data is shown and stored.
        fields().bindCustom(
            e, QString::fromLatin1(m.field), [e, value](const Value&) { e->setText(value); },
            [value]() -> std::optional<Value> { return Value(value); });
    }
}

void Cadastra_usuarios::bindSystemTab()
{
    choice(m_ui->USU_PenduradaDobrada, QStringLiteral("PENDURADADOBRADA"),
           {Value(QStringLiteral("P")), Value(QStringLiteral("D"))});
    // Ids 0, 1 and 2 store CoilOnPort, A4 and CoilOnPrinter; followPrinterRules later turns the
    // checked id into a mode number by adding 1.
    m_printMode = choice(m_ui->USU_TIPOIMPRESSORA, QStringLiteral("TIPOIMPRESSORA"),
                         {Value(std::int64_t{PrintMode::CoilOnPort}),
                          Value(std::int64_t{PrintMode::A4}),
                          Value(std::int64_t{PrintMode::CoilOnPrinter})});
    // The first radio stores 1 and the second stores 0.
    choice(m_ui->USU_USACEP, QStringLiteral("USACEP"),
           {Value(std::int64_t{1}), Value(std::int64_t{0})});
    fields().bindCheck(m_ui->USU_IMPRIMEDUASVIAS, QStringLiteral("IMPRIMEDUASVIAS"));
    fields().bindCheck(m_ui->USU_IMPRIMENOTA, QStringLiteral("IMPRIMENOTA"));
    fields().bindCheck(m_ui->USU_IMPRIMEOBSCOURO, QStringLiteral("IMPRIMEOBSCOURO"));
    fields().bindCheck(m_ui->USU_IMPRIMEVISTORIA, QStringLiteral("IMPRIMEVISTORIA"));
    fields().bindEntry(m_ui->USU_PERCENTUALDOMICILIO, QStringLiteral("PERCENTUALDOMICILIO"));
    fields().bindEntry(m_ui->USU_QTDADEDIASENTREGA, QStringLiteral("QTDADEDIASENTREGA"));
    fields().bindCheck(m_ui->USU_PREVISAOROL, QStringLiteral("PREVISAOROL"));
    fields().bindEntry(m_ui->USU_MODEM_VELOCIDADE, QStringLiteral("MODEM_VELOCIDADE"));
    // Only a click runs this; a record being loaded relies on recordShown instead.
    connect(m_printMode, &QButtonGroup::idClicked, this, [this] { followPrinterRules(); });
}

void Cadastra_usuarios::bindPrintTab()
{
    // The first radio (id 0) stores 1, and followPrinterRules maps id 0 to tags 1, so the two
    // agree.
    m_tags = choice(m_ui->USU_IMPRIMEETIQUETA, QStringLiteral("IMPRIMEETIQUETA"),
                    {Value(std::int64_t{1}), Value(std::int64_t{0})});
    // Ids do not map to their own numbers: id 1 stores 3 and id 2 stores 2, while ids 0, 3, 4 and
    // 5 store 1, 4, 5 and 6.
    choice(m_ui->USU_ROL_PORTA, QStringLiteral("ROL_PORTA"),
           {Value(std::int64_t{1}), Value(std::int64_t{3}), Value(std::int64_t{2}),
            Value(std::int64_t{4}), Value(std::int64_t{5}), Value(std::int64_t{6})});
    // The printer names live in m_labelPrinter and m_receiptPrinter, not in a control. Loading one
    // field goes through setPrinters and keeps the other name; saving returns the member as it
    // stands.
    fields().bindCustom(
        m_ui->BUTTON_PRINTER_ETIQ, QStringLiteral("ETIQUETA_IMPRESSORA"),
        [this](const Value& v) {
            const auto* s = std::get_if<QString>(&v);
            setPrinters(s ? *s : QString(), m_receiptPrinter);
        },
        [this]() -> std::optional<Value> { return Value(m_labelPrinter); });
    fields().bindCustom(
        m_ui->BUTTON_PRINTER_ROL, QStringLiteral("ROL_IMPRESSORA"),
        [this](const Value& v) {
            const auto* s = std::get_if<QString>(&v);
            setPrinters(m_labelPrinter, s ? *s : QString());
        },
        [this]() -> std::optional<Value> { return Value(m_receiptPrinter); });
    connect(m_tags, &QButtonGroup::idClicked, this, [this] { followPrinterRules(); });
    connect(m_ui->BUTTON_PRINTER_ETIQ, &QPushButton::clicked, this,
            [this] { choosePrinter(true); });
    connect(m_ui->BUTTON_PRINTER_ROL, &QPushButton::clicked, this,
            [this] { choosePrinter(false); });
}

void Cadastra_usuarios::bindHoursTab()
{
    choice(m_ui->USU_ENTERTAB, QStringLiteral("ENTERTAB"),
           {Value(std::int64_t{1}), Value(std::int64_t{0})});
    // The field is the object name without its first four characters: "USU_HORARIO" gives
    // "HORARIO", with history key "?USU:HORARIO".
    for (auto* e : {m_ui->USU_HORARIO, m_ui->USU_HORARIO1}) {
        const QString field = e->objectName().mid(4);
        fields().bindEntry(e, field);
        autoComplete().add(e, QStringLiteral("?USU:") + field);
    }
    fields().bindEntry(m_ui->USU_NUMSANGRIA, QStringLiteral("NUMSANGRIA"));
}

void Cadastra_usuarios::bindMessagesTab()
{
    for (auto* e : {m_ui->USU_MENSAGEM_1, m_ui->USU_MENSAGEM_2, m_ui->USU_MENSAGEM_3}) {
        // Same naming as the hours tab: "USU_MENSAGEM_1" binds MENSAGEM_1.
        const QString field = e->objectName().mid(4);
        fields().bindEntry(e, field);
        autoComplete().add(e, QStringLiteral("?USU:") + field);
    }
}

// ---- The form's own rules ---------------------------------------------------------------------

// The table holds one record at most: an insert while it exists only shows the notice.
bool Cadastra_usuarios::beforeOpen()
{
    // Only an insert into a table that already has a record is stopped. Changes, deletes and an
    // insert into an empty table open as usual.
    if (request() != Request::Insert || m_usuario->records() == 0)
        return true;
    // The notice opens over the active window, and returning false keeps the form from opening.
    AvisaLimitaRegistros::run(context(), QApplication::activeWindow());
    return false;
}

std::optional<Refusal> Cadastra_usuarios::validate()
{
    // Checks the record buffer, not the controls.
    const auto refused = checkSettings(recordOf(*m_usuario));
    if (!refused)
        return std::nullopt;
    // Focus goes to the receipt printer button for any refusal except the print mode, which points
    // at the first mode radio, or at nothing when the group has no buttons.
    QWidget* control = m_ui->BUTTON_PRINTER_ROL;
    if (refused->field == SettingsField::PrintMode) {
        const auto buttons = m_printMode->buttons();
        control = buttons.isEmpty() ? nullptr : buttons.front();
    }
    return Refusal{refused->message, control, refused->look};
}

void Cadastra_usuarios::recordShown()
{
    // Loading values checks radios without the user's click, so idClicked never fires; the printer
    // controls are recomputed here instead.
    followPrinterRules();
}

// Enter as Tab follows the record once it was written.
void Cadastra_usuarios::afterSave()
{
    // Takes effect only after a save: Enter as Tab is on only when the stored ENTERTAB is exactly
    // 1.
    app().enterAsTab = recordOf(*m_usuario).enterTab == 1;
}

// The controls that depend on the print mode and the tags; stored values stay as they are.
void Cadastra_usuarios::followPrinterRules()
{
    // No radio checked gives mode 0; otherwise the id plus 1, so id 0 gives 1 and id 2 gives 3.
    const int mode = m_printMode->checkedId() < 0 ? 0 : m_printMode->checkedId() + 1;
    // Id 0 gives tags 1; id 1, or no checked radio (-1), gives 0.
    const int tags = m_tags->checkedId() == 0 ? 1 : 0;
    // printerControls makes every choice; this method only applies its answer to the widgets.
    const PrinterControls c = printerControls(mode, tags);
    m_ui->USU_ROL_PORTA->setEnabled(c.portEnabled);
    // The adjustment label, MODEM_VELOCIDADE and the tooltip button are shown or hidden together.
    m_ui->String_ajuste->setVisible(c.marginShown);
    m_ui->USU_MODEM_VELOCIDADE->setVisible(c.marginShown);
    m_ui->BotaoToolTip->setVisible(c.marginShown);
    m_ui->USU_PREVISAOROL->setEnabled(c.previewEnabled);
    m_ui->BUTTON_PRINTER_ROL->setEnabled(c.receiptPrinterEnabled);
    m_ui->BUTTON_PRINTER_ETIQ->setEnabled(c.labelPrinterEnabled);
}

void Cadastra_usuarios::setPrinters(const QString& labelPrinter, const QString& receiptPrinter)
{
    m_labelPrinter = labelPrinter;
    m_receiptPrinter = receiptPrinter;
    // Labels show printerNameShown's form of each name, while the members keep the raw names that
    // are stored.
    m_ui->LOC_ImpressoraEtiquetaNome->setText(printerNameShown(labelPrinter));
    m_ui->LOC_ImpressoraRolNome->setText(printerNameShown(receiptPrinter));
}

void Cadastra_usuarios::choosePrinter(bool labels)
{
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(labels ? QStringLiteral("Selecione uma impressora para as Etiquetas")
                                 : QStringLiteral("Selecione uma impressora para o Rol de Roupas"));
    // A cancelled dialog leaves both names as they were.
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Kept to at most 255 characters. Only the chosen side changes, and the other name is passed
    // through as it is.
    const QString name = printer.printerName().left(255);
    if (labels)
        setPrinters(name, m_receiptPrinter);
    else
        setPrinters(m_labelPrinter, name);
}

} // namespace shell
