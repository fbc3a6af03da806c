// The deliverer form. The fields come from cadastra_entregador.ui; this file binds them to
// ENTREGADOR and applies the receipt-book rules and the refusals for a deliverer with orders.
#include "registers/ui/cadastra_entregador.h"

#include "registers/receipt_book.h"
#include "registers/ui/stop_message.h"
#include "shell/app_state.h"
#include "shell/frames/ui/auto_complete_entries.h"
#include "shell/ui/control_names.h"
#include "shell/ui/leaving_entry.h"
#include "startup/integrity.h"
#include "startup/tables/entregador.h"
#include "ui_cadastra_entregador.h"

#include "platform/picture/picture.h"

#include <QLineEdit>
#include <QTabWidget>

namespace registers {

namespace frames = shell::frames;
namespace tables = platform::tables;
using frames::Refusal;
using startup::MessageButton;
using startup::MessageIcon;
using tables::Value;

namespace {

startup::EntregadorRecord delivererOf(const tables::TableInstance& entregador)
{
    startup::EntregadorRecord deliverer;
    startup::entregadorTable().fromRecord(entregador.buffer(), deliverer);
    return deliverer;
}

void refuse(shell::ProcedureContext& context, const QString& text)
{
    showStop(*context.app().messages, text);
}

// A deliverer with orders is not deleted: its orders keep its code and its receipt book.
int deleteDeliverer(shell::ProcedureContext& context, startup::DataContext& data)
{
    const auto code = delivererOf(data.tables().table(startup::entregadorTable())).codigo;
    if (delivererHasOrders(data, code)) {
        refuse(context, delivererWithOrdersDeleteMessage());
        return 1;
    }
    return startup::TxDeleteENTREGADOR(data);
}

// A whole number typed with or without "." between thousands; blank is 0.
std::optional<std::int64_t> wholeNumber(const QString& typed)
{
    QString digits = typed.trimmed();
    digits.remove(QLatin1Char('.'));
    if (digits.isEmpty())
        return 0;
    bool ok = false;
    const qlonglong n = digits.toLongLong(&ok);
    if (!ok || n < 0)
        return std::nullopt;
    return n;
}

} // namespace

CadastraEntregador::CadastraEntregador(shell::ProcedureContext& context,
                                       std::function<bool()> mayInsert, QWidget* parent)
    : RegisterForm(context,
                   [&context] {
                       frames::FormWindowSettings s;
                       s.setup = {QStringLiteral("CadastraEntregador"), {}, 2, true, true};
                       s.layoutNumber = 11;
                       s.form.update = &startup::TxUpdateENTREGADOR;
                       s.form.remove = [&context](startup::DataContext& data) {
                           return deleteDeliverer(context, data);
                       };
                       s.form.snapKeys = &startup::SnapKeysENTREGADOR;
                       s.form.uniqueKeys = {{QStringLiteral("CHAVE_01"),
                                             QStringLiteral("ENT:CHAVE_01")}};
                       s.navigationBar = true;
                       s.handOverKeys = {QStringLiteral("CHAVE_01")};
                       s.searchFields = searchFields();
                       return s;
                   }(),
                   std::move(mayInsert), parent),
      m_ui(std::make_unique<Ui::CadastraEntregador>())
{
    auto& entregador = useTable(startup::entregadorTable());
    m_entregador = &entregador;
    attachTable(entregador);
    m_sheet = new QTabWidget;
    m_ui->setupUi(m_sheet);
    shell::applyControlNames(m_sheet);
    bindFields();
    body()->addWidget(m_sheet);
    setSheet(m_sheet);
    setFirstField(m_ui->ENT_CODIGO);

    // The first number of the book, when its entry is left for another field or OK (not when
    // the form is left for "Cancela").
    QLineEdit* first = m_ui->ENT_NumeroTalao;
    shell::checkOnLeaving(*this, *first, [this] {
        firstNumberEntered();
        return true;   // the book's end proposed or not, the form goes on
    });
    resize(520, 300);
}

CadastraEntregador::~CadastraEntregador() = default;

std::vector<frames::SearchField> CadastraEntregador::searchFields()
{
    return {{QStringLiteral("NOME"), QStringLiteral("NOME")}};
}

QLineEdit* CadastraEntregador::entry(const QString& field) const
{
    for (QLineEdit* e : {m_ui->ENT_CODIGO, m_ui->ENT_NOME, m_ui->ENT_COMISSAO,
                         m_ui->ENT_NumeroTalao, m_ui->ENT_NumeroTalao1})
        if (fields().fieldOf(e).compare(field, Qt::CaseInsensitive) == 0)
            return e;
    return nullptr;
}

void CadastraEntregador::bindFields()
{
    // The code with six digits ("000012"), the book's numbers with "." between thousands.
    const auto number = [this](QLineEdit* e, const QString& field, const char16_t* picture,
                               std::int64_t highest) {
        const auto shown = platform::Picture::compile(picture);
        fields().bindCustom(
            e, field,
            [e, shown](const Value& v) {
                // Zero shows blank, so what is typed into a new record is the whole number.
                const auto* n = std::get_if<std::int64_t>(&v);
                e->setText(n && *n != 0 ? shown->formatNumber(*n, 0).trimmed() : QString());
                e->setCursorPosition(0);
            },
            [e, highest]() -> std::optional<Value> {
                const auto n = wholeNumber(e->text());
                if (!n || *n > highest)
                    return std::nullopt;
                return Value(*n);
            });
    };
    number(m_ui->ENT_CODIGO, QStringLiteral("CODIGO"), u"@n06", INT32_MAX);
    fields().bindEntry(m_ui->ENT_NOME, QStringLiteral("NOME"));
    autoComplete().add(m_ui->ENT_NOME, QStringLiteral("?ENT:NOME"));
    fields().bindEntry(m_ui->ENT_COMISSAO, QStringLiteral("COMISSAO"));
    number(m_ui->ENT_NumeroTalao, QStringLiteral("NUMEROTALAO"), u"@n13.", UINT32_MAX);
    number(m_ui->ENT_NumeroTalao1, QStringLiteral("NUMEROTALAO1"), u"@n13.", UINT32_MAX);
}

void CadastraEntregador::firstNumberEntered()
{
    const auto first = wholeNumber(m_ui->ENT_NumeroTalao->text());
    if (!first || *first > UINT32_MAX)
        return;   // refused with its message when the form is completed
    const BookEndProposal proposal = proposeBookEnd(static_cast<std::uint32_t>(*first));
    if (!proposal.end)
        return;
    if (proposal.ask
        && app().messages->show({fiftyMoreQuestion(), QStringLiteral("Aviso"),
                                 MessageIcon::Question, {MessageButton::Sim, MessageButton::Nao},
                                 MessageButton::Nao})
               != static_cast<int>(MessageButton::Sim))
        return;
    fields().showField(QStringLiteral("NUMEROTALAO1"), Value(std::int64_t{*proposal.end}));
}

bool CadastraEntregador::beforeOpen()
{
    if (request() != shell::Request::Delete
        || !delivererHasOrders(context().data(), delivererOf(*m_entregador).codigo))
        return true;
    refuse(context(), delivererWithOrdersDeleteMessage());
    return false;
}

std::optional<Refusal> CadastraEntregador::validate()
{
    const startup::EntregadorRecord deliverer = delivererOf(*m_entregador);
    if (const auto refused = checkReceiptBook(deliverer.numeroTalao, deliverer.numeroTalao1))
        return Refusal{refused->message, fields().controlOf(refused->field)};
    if (form().request() != shell::Request::Change)
        return std::nullopt;
    // A new code for a deliverer with orders would part it from them.
    tables::Record stored;
    if (!m_entregador->peek(m_entregador->currentRecord(), stored))
        return std::nullopt;   // the write tells what became of the record
    startup::EntregadorRecord before;
    startup::entregadorTable().fromRecord(stored, before);
    if (before.codigo != deliverer.codigo && delivererHasOrders(context().data(), before.codigo))
        return Refusal{delivererWithOrdersRecodeMessage(), m_ui->ENT_CODIGO};
    return std::nullopt;
}

} // namespace registers
