// The price record form. The window's sheet comes from cadastro_preco.ui.
#include "registers/ui/cadastro_preco.h"

#include "registers/ui/audit_calls.h"
#include "shell/app_state.h"
#include "shell/ui/control_names.h"
#include "shell/ui/leaving_entry.h"
#include "startup/integrity.h"
#include "startup/message_sink.h"
#include "startup/stock_messages.h"
#include "startup/tables/preco.h"
#include "startup/tables/roupa.h"
#include "startup/tables/tecido.h"
#include "startup/tables/usuario.h"
#include "ui_cadastro_preco.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

#include <utility>

namespace registers {

namespace frames = shell::frames;
namespace tables = platform::tables;
using startup::MessageButton;

namespace {

// Each counter price and the home price derived from it.
struct Derivation {
    const char* counter;
    const char* home;
};
constexpr Derivation Derivations[] = {{"PRECOBALCAO", "PRECODOMICILIO"},
                                      {"PRECOBALCAOPASSAR", "PRECODOMICILIOPASSAR"}};

constexpr const char* PriceFields[] = {"PRECOBALCAO", "PRECOBALCAOPASSAR", "PRECODOMICILIO",
                                       "PRECODOMICILIOPASSAR"};

frames::FormWindowSettings formSettings(std::function<int(startup::DataContext&, bool)> update)
{
    frames::FormWindowSettings s;
    s.setup = {QStringLiteral("CadastroPreco"), {}, 2, true, true};
    s.layoutNumber = 13;
    s.form.update = std::move(update);
    s.form.remove = &startup::TxDeletePRECO;
    s.form.snapKeys = &startup::SnapKeysPRECO;
    s.form.uniqueKeys = {{QStringLiteral("CHAVE_01"), QStringLiteral("Roupa+Tecido")}};
    return s;
}

// A name chosen in a drop-down: shown as the value given, read back as typed.
void bindName(frames::FieldBinder& fields, QComboBox* combo, const QString& field)
{
    combo->lineEdit()->setMaxLength(15);
    combo->setMinimumContentsLength(15);
    fields.bindCustom(
        combo, field,
        [combo](const tables::Value& v) {
            const auto* s = std::get_if<QString>(&v);
            combo->setEditText(s ? *s : QString());
        },
        [combo]() -> std::optional<tables::Value> {
            return tables::Value(combo->currentText().trimmed());
        });
}

} // namespace

CadastroPreco::CadastroPreco(shell::ProcedureContext& context, std::function<bool()> mayInsert,
                             QWidget* parent)
    : RegisterForm(context,
                   formSettings([this](startup::DataContext& data, bool askToShow) {
                       const int result = startup::TxUpdatePRECO(data, askToShow);
                       if (result != 0)
                           m_updateFailed = true;   // the frame then asks its own question
                       return result;
                   }),
                   std::move(mayInsert), parent),
      m_ui(std::make_unique<Ui::CadastroPreco>())
{
    m_preco = &useTable(startup::precoTable());
    useTable(startup::roupaTable());
    useTable(startup::tecidoTable());
    useTable(startup::usuarioTable());
    attachTable(*m_preco);

    m_sheet = new QTabWidget;
    m_ui->setupUi(m_sheet);
    shell::applyControlNames(m_sheet);
    bindName(fields(), m_ui->ROU_Roupa, QStringLiteral("ROUPA"));
    bindName(fields(), m_ui->TEC_Tecido, QStringLiteral("TECIDO"));
    for (const char* field : PriceFields)
        fields().bindEntry(priceEntry(QString::fromLatin1(field)), QString::fromLatin1(field));
    // A counter price typed gives its home price when its entry is left for another field or
    // OK (not when the form is left for "&Saída").
    for (const Derivation& d : Derivations) {
        const QString counter = QString::fromLatin1(d.counter);
        QLineEdit* entry = priceEntry(counter);
        shell::checkOnLeaving(*this, *entry, [this, counter] {
            const auto refused = deriveHomePrice(counter);
            if (refused)
                tell(*refused);
            return !refused;
        });
    }
    body()->addWidget(m_sheet);
    setSheet(m_sheet);
    setFirstField(m_ui->ROU_Roupa);
    resize(sizeHint());

    // "&Saída" leaves without a question; the close box and Esc ask when something was typed.
    disconnect(cancelButton(), &QPushButton::clicked, this, &FormWindow::pressCancel);
    connect(cancelButton(), &QPushButton::clicked, this, &CadastroPreco::pressCancel);
    const auto key = [this](QKeySequence sequence, void (CadastroPreco::*action)()) {
        auto* shortcut = new QShortcut(sequence, this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, action);
    };
    key(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R), &CadastroPreco::showRowHistory);
    key(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A), &CadastroPreco::showPriceHistory);
}

CadastroPreco::~CadastroPreco() = default;

QComboBox* CadastroPreco::garment() const
{
    return m_ui->ROU_Roupa;
}

QComboBox* CadastroPreco::fabric() const
{
    return m_ui->TEC_Tecido;
}

QLineEdit* CadastroPreco::priceEntry(const QString& field) const
{
    const QString name = QStringLiteral("PRE:") + field;
    for (auto* entry : m_sheet->findChildren<QLineEdit*>())
        if (entry->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    return nullptr;
}

// ---- Opening ----------------------------------------------------------------------------------

// The shop's home-delivery percentage and the two name lists, read before the window shows; a
// list that cannot be read ends the form (stock message 35).
bool CadastroPreco::beforeOpen()
{
    if (request() == shell::Request::Delete)
        return true;
    startup::UsuarioRecord settings;
    auto& usuario = context().tables().table(startup::usuarioTable());
    if (const auto s = lastShopSettings(usuario, settings); !s) {
        startup::SaveFileError(context().data(), s);
        startup::ShowStockMessageFor(context().data(), 35, QStringLiteral("USUARIO"));
        return false;
    }
    m_homePercent = settings.percentualDomicilio;
    return loadNames();
}

bool CadastroPreco::loadNames()
{
    struct List {
        CatalogueNames& names;
        tables::TableInstance& table;
        QString nameField;
        QComboBox* combo;
    };
    auto& set = context().tables();
    const List lists[] = {
        {m_garments, set.table(startup::roupaTable()), QStringLiteral("ROUPA"), garment()},
        {m_fabrics, set.table(startup::tecidoTable()), QStringLiteral("TECIDO"), fabric()},
    };
    for (const List& l : lists) {
        const auto s = l.names.load(l.table, QStringLiteral("CHAVE_01"), QStringLiteral("CODIGO"),
                                    l.nameField);
        if (!s) {
            startup::SaveFileError(context().data(), s);
            startup::ShowStockMessageFor(context().data(), 35, l.table.decl().label);
            return false;
        }
        const QSignalBlocker block(l.combo);
        l.combo->clear();
        l.combo->addItems(l.names.names());
        l.combo->setCurrentIndex(-1);
    }
    return true;
}

// The drop-downs show the catalogue's present names of the row's codes (blank for a code the
// catalogue no longer has), not the names copied into the row.
void CadastroPreco::recordShown()
{
    const startup::PrecoRecord& row = m_preco->rec;
    garment()->setEditText(m_garments.nameOf(row.codigoRoupa));
    fabric()->setEditText(m_fabrics.nameOf(row.codigoTecido));
    m_shown = typedTexts();
}

// What the controls show, to tell whether anything was typed since the row was shown.
QStringList CadastroPreco::typedTexts() const
{
    QStringList texts{garment()->currentText(), fabric()->currentText()};
    for (const char* field : PriceFields)
        texts << priceEntry(QString::fromLatin1(field))->text();
    return texts;
}

// ---- Prices -----------------------------------------------------------------------------------

std::optional<frames::Refusal> CadastroPreco::deriveHomePrice(const QString& counterField)
{
    const Derivation* d = nullptr;
    for (const Derivation& candidate : Derivations)
        if (counterField == QLatin1String(candidate.counter))
            d = &candidate;
    QLineEdit* counter = priceEntry(counterField);
    if (!d || !counter || request() == shell::Request::View)
        return std::nullopt;
    const QString text = counter->text().trimmed();
    const auto raw = text.isEmpty() ? std::optional<std::int64_t>(0)
                                    : platform::parseScaled(text.toStdString(), Price::places);
    const auto price = raw ? Price::fromRaw(*raw) : std::nullopt;
    if (!price)
        return std::nullopt;   // OK refuses what does not read as a price
    const QString homeField = QString::fromLatin1(d->home);
    const auto home = homePrice(*price, m_homePercent);
    if (!home)
        return frames::Refusal{
            priceTooLargeText() + QStringLiteral(" O preço de domicílio não foi calculado."),
            counter};
    const int index = m_preco->decl().fieldIndex(homeField);
    priceEntry(homeField)->setText(frames::displayValue(
        tables::Value(home->raw()), m_preco->decl().fields[static_cast<std::size_t>(index)]));
    return std::nullopt;
}

// The names must be the catalogue's, on every path that writes the row; they give the row its
// codes, and its names as the catalogue spells them.
std::optional<frames::Refusal> CadastroPreco::validate()
{
    startup::PrecoRecord& row = m_preco->rec;
    const auto refused = choosePriceRow(row, m_garments, row.roupa, m_fabrics, row.tecido);
    if (!refused)
        return std::nullopt;
    QWidget* control = *refused == PriceChoiceRefusal::Garment ? garment() : fabric();
    return frames::Refusal{priceChoiceText(*refused), control};
}

void CadastroPreco::afterSave()
{
    m_saved = true;
}

// ---- Audit history ----------------------------------------------------------------------------

void CadastroPreco::showRowHistory()
{
    showAuditRecord(context(), this, *m_preco);
}

void CadastroPreco::showPriceHistory()
{
    const QString field = fields().fieldOf(QApplication::focusWidget());
    bool isPrice = false;
    for (const char* f : PriceFields)
        isPrice = isPrice || field == QLatin1String(f);
    if (!isPrice)
        return;
    // The field window works on the row as typed so far; what it takes back is shown.
    if (request() != shell::Request::View && !readFields())
        return;
    if (showAuditField(context(), this, *m_preco, QStringLiteral("PRE:") + field,
                       m_preco->decl().declaredField(field).picture))
        fields().showField(field, m_preco->field(field));
}

// ---- Closing ----------------------------------------------------------------------------------

void CadastroPreco::pressCancel()
{
    m_leaving = true;
    FormWindow::pressCancel();
    m_leaving = false;
}

// The close box and Esc ask (stock message 23) before typed changes are dropped. "&Saída" asks
// nothing; after a write that failed the frame asks its own question.
bool CadastroPreco::queryClose()
{
    const shell::Request r = form().request();
    if (closingWithFrame() || m_saved || m_leaving || m_updateFailed || !isVisible()
        || (r != shell::Request::Insert && r != shell::Request::Change))
        return FormWindow::queryClose();
    if (typedTexts() == m_shown)
        return FormWindow::queryClose();
    return startup::ShowStockMessageOnly(context().data(), 23)
        == static_cast<int>(MessageButton::Sim);
}

} // namespace registers
