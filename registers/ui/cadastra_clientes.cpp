// The client form. The fields come from cadastra_clientes.ui; this file binds each one to its
// CLIENTES field (the same names serve the quick help, the history key and the audit keys) and
// applies the client rules, the postal-code lookup and the refusals of a delete.
#include "registers/ui/cadastra_clientes.h"

#include "registers/client_rules.h"
#include "registers/postal_code.h"
#include "registers/ui/audit_calls.h"
#include "registers/ui/postal_code_lookup.h"
#include "registers/ui/stop_message.h"
#include "shell/app_state.h"
#include "shell/frames/ui/auto_complete_entries.h"
#include "shell/ui/control_names.h"
#include "startup/integrity.h"
#include "startup/tables/cep.h"
#include "startup/tables/cep_bai.h"
#include "startup/tables/cep_loc.h"
#include "startup/tables/cep_tit.h"
#include "startup/tables/cep_ufs.h"
#include "startup/tables/clientes.h"
#include "startup/tables/usuario.h"
#include "ui_cadastra_clientes.h"

#include "platform/picture/picture.h"

#include <QApplication>
#include <QButtonGroup>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace registers {

namespace frames = shell::frames;
namespace tables = platform::tables;
using frames::Refusal;
using startup::MessageButton;
using startup::MessageIcon;
using tables::Value;

namespace {

const QString ViewTitle = QStringLiteral("Somente consulta");

// The text fields with the entry auto-completion, in field order.
const char* const TextFields[] = {"NOME",      "ENDERECO",  "NUMERO",   "COMPLEMENTO",
                                  "BAIRRO",    "CIDADE",    "UF",       "TELEFONES",
                                  "CELULAR",   "CNPJ_CPF",  "INSCRICAO_EM", "E_MAIL"};

// Keeps a text box three lines high in whatever font the screen font gives it.
class ThreeLinesHigh final : public QObject {
public:
    explicit ThreeLinesHigh(QPlainTextEdit* text) : QObject(text), m_text(text)
    {
        text->installEventFilter(this);
        fit();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_text && event->type() == QEvent::FontChange)
            fit();
        return false;
    }

private:
    void fit() { m_text->setFixedHeight(m_text->fontMetrics().lineSpacing() * 3 + 12); }
    QPlainTextEdit* m_text;
};

void keepThreeLinesHigh(QPlainTextEdit* text)
{
    new ThreeLinesHigh(text);
}

startup::ClientesRecord clientOf(const tables::TableInstance& clientes)
{
    startup::ClientesRecord client;
    startup::clientesTable().fromRecord(clientes.buffer(), client);
    return client;
}

// The lookup's messages: centred bold text on light blue, the error icon.
startup::MessageRequest lookupMessage(const QString& text)
{
    startup::MessageOptions look;
    look.alignment = QLatin1Char('C');
    look.fontStyle = 700;
    look.background = 0xFFBC79;
    return {text, QStringLiteral("Aviso"), MessageIcon::Stop, {MessageButton::Ok},
            MessageButton::Ok, look};
}

} // namespace

CadastraClientes::CadastraClientes(shell::ProcedureContext& context, QWidget* parent)
    : FormWindow(context,
                 [] {
                     frames::FormWindowSettings s;
                     s.setup = {QStringLiteral("CadastraClientes"), {}, 2, true, true};
                     s.form.update = &startup::TxUpdateCLIENTES;
                     s.form.remove = &startup::TxDeleteCLIENTES;
                     s.form.snapKeys = &startup::SnapKeysCLIENTES;
                     s.form.uniqueKeys = {{QStringLiteral("CHAVE_01"),
                                           QStringLiteral("Código do cliente")},
                                          {QStringLiteral("CHAVE_04"), QStringLiteral("Telefone")}};
                     // The code after the highest one, held until the client is saved.
                     s.form.autoNumberKey = QStringLiteral("CHAVE_01");
                     // The form hands no navigation back: each press of the browse calls it once.
                     s.toolbar = false;
                     s.navigationBar = true;
                     s.handOverKeys = {QStringLiteral("CHAVE_02"), QStringLiteral("CHAVE_04")};
                     s.requiredFields = {QStringLiteral("NOME"), QStringLiteral("TELEFONES")};
                     s.searchFields = searchFields();
                     return s;
                 }(),
                 parent),
      m_ui(std::make_unique<Ui::CadastraClientes>())
{
    // Enter in a field presses OK, as in the other registers' forms.
    setEnterPressesDefault(true);
    // The postal-code tables go with the form, created when missing; nothing here reads them.
    useTable(startup::cepTable());
    useTable(startup::cepBaiTable());
    useTable(startup::cepLocTable());
    useTable(startup::cepTitTable());
    useTable(startup::cepUfsTable());
    useTable(startup::usuarioTable());
    auto& clientes = useTable(startup::clientesTable());
    m_clientes = &clientes;
    attachTable(clientes, [&clientes] {
        clientes.rec.status = 1;   // a new client starts in good standing
        return true;
    });

    m_sheet = new QTabWidget;
    m_ui->setupUi(m_sheet);
    shell::applyControlNames(m_sheet);
    bindFields();
    body()->addWidget(m_sheet);
    setFirstField(m_ui->CLI_NOME);
    // The form hands nothing back to its browse: the bar has no "&Inclui".
    if (QPushButton* insert = barInsertButton())
        insert->hide();

    m_lookup = new PostalCodeLookup(this);
    connect(m_ui->BuscaEndereco, &QPushButton::clicked, this, &CadastraClientes::pressFindAddress);
    connect(m_lookup, &PostalCodeLookup::found, this, &CadastraClientes::showAddress);
    connect(m_lookup, &PostalCodeLookup::notFound, this,
            [this] { tellLookup(postalCodeNotFoundMessage()); });
    connect(m_lookup, &PostalCodeLookup::unreachable, this,
            [this] { tellLookup(postalCodeUnreachableMessage(m_service.address)); });
    m_service = readPostalCodeService(app().folders.program);
    if (!m_service.enabled)
        setHelpTip(m_ui->BuscaEndereco,
                   QStringLiteral("A consulta de CEP está desligada (vestrina.INI, seção [CEP], "
                                  "chave Consulta)."));

    // OK by its letter too: no other control of the form marks it.
    okButton()->setText(QStringLiteral("&OK"));
    // Viewing, OK closes the form as "&Saída" does, and the title stays the view's.
    connect(okButton(), &QPushButton::clicked, this, [this] {
        if (viewing())
            pressCancel();
    });
    connect(this, &QWidget::windowTitleChanged, this, [this](const QString& title) {
        if (viewing() && title == frames::RecordForm::title(shell::Request::View))
            setWindowTitle(ViewTitle);
    });
    if (request() == shell::Request::View)
        setWindowTitle(ViewTitle);

    addAuditKeys(this, [this] { auditRecord(); }, [this] { auditField(); });
    resize(620, 480);
}

CadastraClientes::~CadastraClientes() = default;

std::vector<frames::SearchField> CadastraClientes::searchFields()
{
    return {{QStringLiteral("NOME"), QStringLiteral("NOME")},
            {QStringLiteral("ENDERECO"), QStringLiteral("ENDERECO")},
            {QStringLiteral("NUMERO"), QStringLiteral("NUMERO")},
            {QStringLiteral("COMPLEMENTO"), QStringLiteral("COMPLEMENTO")},
            {QStringLiteral("CIDADE"), QStringLiteral("CIDADE")},
            {QStringLiteral("UF"), QStringLiteral("UF")},
            {QStringLiteral("BAIRRO"), QStringLiteral("BAIRRO")},
            {QStringLiteral("TELEFONES"), QStringLiteral("TELEFONES")},
            {QStringLiteral("DATADIAMESANO"), QStringLiteral("DATADIAMESANO")},
            {QStringLiteral("CEP"), QStringLiteral("CEP")},
            {QStringLiteral("CELULAR"), QStringLiteral("CELULAR")},
            {QStringLiteral("CNPJ_CPF"), QStringLiteral("CNPJ ou CPF do cliente")},
            {QStringLiteral("INSCRICAO_EM"), QStringLiteral("Inscrição Estadual ou Municipal")},
            {QStringLiteral("E_MAIL"), QStringLiteral("Endereço eletrônico do cliente")},
            {QStringLiteral("OBS"), QStringLiteral("OBS")}};
}

QLineEdit* CadastraClientes::entry(const QString& field) const
{
    return m_sheet->findChild<QLineEdit*>(QStringLiteral("CLI:") + field);
}

QPlainTextEdit* CadastraClientes::remarks() const
{
    return m_ui->CLI_OBS;
}

QPushButton* CadastraClientes::findAddressButton() const
{
    return m_ui->BuscaEndereco;
}

bool CadastraClientes::viewing() const
{
    return request() == shell::Request::View;
}

void CadastraClientes::bindFields()
{
    for (const char* name : TextFields) {
        const QString field = QString::fromLatin1(name);
        QLineEdit* e = entry(field);
        fields().bindEntry(e, field);
        autoComplete().add(e, QStringLiteral("?CLI:") + field);
    }

    // The remarks: a few lines, where the conversion puts a telephone another client kept.
    fields().bindText(m_ui->CLI_OBS, QStringLiteral("OBS"));
    keepThreeLinesHigh(m_ui->CLI_OBS);

    // The postal code: eight digits stored, shown as five, a point and three.
    QLineEdit* cep = m_ui->CLI_CEP;
    cep->setInputMask(QStringLiteral("00000.000"));
    const auto cepPicture = platform::Picture::compile(u"@p#####.###p");
    fields().bindCustom(
        cep, QStringLiteral("CEP"),
        [cep, cepPicture](const Value& v) {
            const auto* s = std::get_if<QString>(&v);
            cep->setText(s && !s->trimmed().isEmpty() ? cepPicture->formatText(*s) : QString());
        },
        [cep]() -> std::optional<Value> {
            QString digits = cep->text();
            digits.remove(QLatin1Char('.')).remove(QLatin1Char(' '));
            return Value(digits);
        });

    // The birth date, day/month/four-digit year; a text that is no date is refused at OK.
    QLineEdit* birth = m_ui->CLI_DATANASCIMENTO;
    const auto datePicture = platform::Picture::compile(u"@D06");
    fields().bindCustom(
        birth, QStringLiteral("DATANASCIMENTO"),
        [this, birth, datePicture](const Value& v) {
            const auto* n = std::get_if<std::int64_t>(&v);
            m_dateRefused = false;
            birth->setText(n ? datePicture->formatDate(platform::DayNumber{
                                   static_cast<std::int32_t>(*n)})
                                   .trimmed()
                             : QString());
        },
        [this, birth, datePicture]() -> std::optional<Value> {
            const auto day = datePicture->parseDate(birth->text().trimmed());
            m_dateRefused = !day;
            if (!day)
                return m_clientes->field(QStringLiteral("DATANASCIMENTO"));
            return Value(std::int64_t{day->value});
        });

    m_status = new QButtonGroup(this);
    m_status->addButton(m_ui->CLI_SATUS_Radio1, 0);
    m_status->addButton(m_ui->CLI_SATUS_Radio2, 1);
    m_status->addButton(m_ui->CLI_SATUS_Radio3, 2);
    fields().bindChoice(m_status, QStringLiteral("STATUS"),
                        {Value(std::int64_t{1}), Value(std::int64_t{2}), Value(std::int64_t{3})});
}

// ---- Opening, checks and completion -----------------------------------------------------------

bool CadastraClientes::beforeOpen()
{
    // The shop settings, for Enter as Tab after a completion.
    auto& usuario = context().tables().table(startup::usuarioTable());
    usuario.setPhysical();
    while (usuario.next())
        m_enterTab = usuario.rec.enterTab;
    if (request() != shell::Request::Delete)
        return true;
    // A client that an order keeps is refused before the question.
    const QString refusal = startup::ClientOrdersLock(context().data());
    if (refusal.isEmpty())
        return true;
    showStop(*app().messages, refusal);
    return false;
}

std::optional<Refusal> CadastraClientes::validate()
{
    if (m_dateRefused)
        return Refusal{QStringLiteral("Data inválida: informe dia/mês/ano."),
                       m_ui->CLI_DATANASCIMENTO};
    const startup::ClientesRecord client = clientOf(*m_clientes);
    if (const auto refused = checkRequiredClientFields(client))
        return Refusal{refused->message, fields().controlOf(refused->field)};
    // A new client's phone is checked by its key when it is added (message 24); a change
    // is checked here, so the write is not refused midway.
    if (form().request() == shell::Request::Change) {
        if (const auto other = otherClientWithPhone(*m_clientes, client.telefones, client.codigo))
            return Refusal{QStringLiteral("Este telefone já pertence a outro cliente (código "
                                          "%1).")
                               .arg(*other, 6, 10, QLatin1Char('0')),
                           m_ui->CLI_TELEFONES};
    }
    m_clientes->setField(QStringLiteral("DATADIAMESANO"), birthdayKey(client.dataNascimento));
    return std::nullopt;
}

void CadastraClientes::recordShown()
{
    const bool readOnly = viewing();
    for (QWidget* control : fields().controls()) {
        if (auto* e = qobject_cast<QLineEdit*>(control))
            e->setReadOnly(readOnly);
        else if (auto* text = qobject_cast<QPlainTextEdit*>(control))
            text->setReadOnly(readOnly);
        else if (qobject_cast<QRadioButton*>(control))
            control->setEnabled(!readOnly);
    }
    m_ui->BuscaEndereco->setEnabled(!readOnly && m_service.enabled);
}

void CadastraClientes::onOpened()
{
    FormWindow::onOpened();
    QWidget* lastField = nullptr;
    for (QWidget* w = m_sheet->nextInFocusChain(); w && w != m_sheet; w = w->nextInFocusChain()) {
        if (!m_sheet->isAncestorOf(w))
            continue;
        if (w->focusPolicy() & Qt::TabFocus)
            lastField = w;
    }
    // OK is the stop after the client's fields, where Tab from the last one reaches it.
    if (lastField)
        QWidget::setTabOrder(lastField, okButton());
}

void CadastraClientes::afterSave()
{
    app().enterAsTab = m_enterTab != 0;
}

// The lookup belongs to the client it was asked for: a move of the bar, a search, every close
// begun (its own, or the frame's once every window settled) and the frame's closing notice end
// it, before the question about the typing: the answer would fill another client's address,
// change the fields the question asks about, or come up once the form is gone. A change or a
// close then refused leaves the lookup to be asked again.
void CadastraClientes::leavingRecord()
{
    m_lookup->cancel();
}

// ---- The postal-code lookup -------------------------------------------------------------------

void CadastraClientes::pressFindAddress()
{
    if (viewing() || isClosed() || !m_service.enabled)
        return;
    const auto digits = postalCodeDigits(m_ui->CLI_CEP->text());
    if (digits && digits->isEmpty()) {
        tellLookup(postalCodeMissingMessage());
        QApplication::beep();
        m_ui->BuscaEndereco->setFocus();
        return;
    }
    if (!digits) {
        tellLookup(postalCodeNotFoundMessage());
        return;
    }
    const auto checked = postalCodeRequest(m_service, *digits);
    if (!checked.request) {
        tellLookup(checked.error);
        return;
    }
    m_lookup->start(*checked.request);
}

// Only the address parts change; the number, the complement and what else was typed stay.
void CadastraClientes::showAddress(const PostalAddress& address)
{
    fields().showField(QStringLiteral("UF"), address.uf);
    fields().showField(QStringLiteral("CIDADE"), address.cidade);
    fields().showField(QStringLiteral("BAIRRO"), address.bairro);
    fields().showField(QStringLiteral("ENDERECO"), address.endereco);
}

void CadastraClientes::tellLookup(const QString& message)
{
    app().messages->show(lookupMessage(message));
}

// ---- The audit keys ---------------------------------------------------------------------------

void CadastraClientes::auditRecord()
{
    showAuditRecord(context(), this, *m_clientes);
}

void CadastraClientes::auditField()
{
    const QString field = fields().fieldOf(QApplication::focusWidget());
    if (field.isEmpty())
        return;
    if (showAuditField(context(), this, *m_clientes, QStringLiteral("CLI:") + field,
                       m_clientes->decl().declaredField(field).picture))
        fields().showField(field, m_clientes->field(field));
}

} // namespace registers
