// The payment form. Its fields come from cadastra_itens_pagamento.ui; this file binds them to
// PAGAMENTO and applies the payment rules of orders/payment_rules.h.
#include "orders/ui/cadastra_itens_pagamento.h"

#include "orders/closed_dates.h"
#include "orders/order_form_state.h"
#include "orders/order_totals.h"
#include "orders/payment_rules.h"
#include "orders/ui/order_row_writes_internal.h"
#include "shell/app_state.h"
#include "shell/frames/ui/auto_complete_entries.h"
#include "shell/ui/control_names.h"
#include "shell/ui/leaving_entry.h"
#include "startup/integrity.h"
#include "startup/stock_messages.h"
#include "startup/tables/fechamento.h"
#include "startup/tables/pagamento.h"
#include "startup/tables/servico.h"
#include "ui_cadastra_itens_pagamento.h"

#include "platform/picture/picture.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

namespace orders {

namespace frames = shell::frames;
namespace tables = platform::tables;
using frames::Refusal;
using startup::MessageButton;
using startup::MessageIcon;
using tables::Value;

namespace {

const char16_t* const DatePicture = u"@D06";
const char16_t* const ValuePicture = u"@n-15.`2";

} // namespace

CadastraItensPagamento::CadastraItensPagamento(shell::ProcedureContext& context, QWidget* parent)
    : FormWindow(context,
                 [&context] {
                     frames::FormWindowSettings s;
                     s.setup = {QStringLiteral("CadastraItensPagamento"), {}, 2, true, true};
                     s.layoutNumber = 11;
                     s.f2PressesOk = true;
                     s.escapeCancels = true;
                     // A payment is written with its order's totals, under the
                     // closed-date rules.
                     useOrderRowWrites(s.form, OrderRowKind::Payment,
                                       orderFormState(context.app()));
                     s.form.snapKeys = &startup::SnapKeysPAGAMENTO;
                     return s;
                 }(),
                 parent),
      m_ui(std::make_unique<Ui::CadastraItensPagamento>())
{
    useTable(startup::fechamentoTable());
    useTable(startup::servicoTable());
    auto& pagamento = useTable(startup::pagamentoTable());
    m_pagamento = &pagamento;
    attachTable(pagamento, [this] {
        m_pagamento->rec.formaPagamento = QStringLiteral("Cheque");
        if (m_pagamento->rec.dataPagamento.isNull())
            m_pagamento->rec.dataPagamento = platform::today();
        // At the hand-over the new payment starts as what is still owed.
        const auto& state = orderFormState(app());
        if (state.handOverMode)
            m_pagamento->rec.valorParcela = amountStillDue(state.totalItems, state.totalPaid);
        return true;
    });
    m_sheet = new QTabWidget;
    m_ui->setupUi(m_sheet);
    shell::applyControlNames(m_sheet);
    bindFields();
    body()->addWidget(m_sheet);
    setSheet(m_sheet);
    setFirstField(m_ui->PAG_DataPagamento);
    for (QLineEdit* e : {m_ui->PAG_NrAgencia, m_ui->PAG_NrBanco, m_ui->PAG_NrCheque,
                         m_ui->PAG_NrContaCorrente})
        autoComplete().add(e, QLatin1Char('?') + e->objectName());

    // The value rules run on a value typed as it is left for another field or OK; leaving for
    // "&Saída" (or by Esc, or the window's close box) cancels the form without them.
    shell::checkOnLeaving(*this, *m_ui->PAG_ValorParcela, [this] { return valueEntered(); });
}

CadastraItensPagamento::~CadastraItensPagamento() = default;

QLineEdit* CadastraItensPagamento::dateEntry() const { return m_ui->PAG_DataPagamento; }
QComboBox* CadastraItensPagamento::formList() const { return m_ui->PAG_FormaPagamento; }
QLineEdit* CadastraItensPagamento::valueEntry() const { return m_ui->PAG_ValorParcela; }

QLineEdit* CadastraItensPagamento::bankEntry(const QString& which) const
{
    if (which == QLatin1String("BANCO"))
        return m_ui->PAG_NrBanco;
    if (which == QLatin1String("AGENCIA"))
        return m_ui->PAG_NrAgencia;
    if (which == QLatin1String("CONTA"))
        return m_ui->PAG_NrContaCorrente;
    return m_ui->PAG_NrCheque;
}

void CadastraItensPagamento::bindFields()
{
    QLineEdit* date = m_ui->PAG_DataPagamento;
    const auto datePicture = platform::Picture::compile(DatePicture);
    fields().bindCustom(
        date, QStringLiteral("DATAPAGAMENTO"),
        [date, datePicture](const Value& v) {
            const auto* n = std::get_if<std::int64_t>(&v);
            frames::showInEntry(date, n && *n != 0 ? datePicture
                                                         ->formatDate(platform::DayNumber{
                                                             static_cast<std::int32_t>(*n)})
                                                         .trimmed()
                                                   : QString());
        },
        [date, datePicture]() -> std::optional<Value> {
            const QString typed = date->text().trimmed();
            if (typed.isEmpty())
                return Value(std::int64_t{0});
            const auto day = datePicture->parseDate(typed);
            if (!day)
                return std::nullopt;
            return Value(std::int64_t{day->value});
        });

    QComboBox* forms = m_ui->PAG_FormaPagamento;
    forms->addItems(paymentForms());
    fields().bindCustom(
        forms, QStringLiteral("FORMAPAGAMENTO"),
        [forms](const Value& v) {
            const auto* s = std::get_if<QString>(&v);
            forms->setCurrentIndex(s ? forms->findText(s->trimmed()) : -1);
        },
        [forms]() -> std::optional<Value> { return Value(forms->currentText()); });

    QLineEdit* value = m_ui->PAG_ValorParcela;
    const auto valuePicture = platform::Picture::compile(ValuePicture);
    fields().bindCustom(
        value, QStringLiteral("VALORPARCELA"),
        [value, valuePicture](const Value& v) {
            const auto* n = std::get_if<std::int64_t>(&v);
            frames::showInEntry(value, valuePicture->formatNumber(n ? *n : 0, 2).trimmed());
        },
        [value, valuePicture]() -> std::optional<Value> {
            const auto raw = valuePicture->parseNumber(value->text().trimmed(), 2);
            if (!raw || !Money::fromRaw(*raw))
                return std::nullopt;
            return Value(*raw);
        });
    fields().bindEntry(m_ui->PAG_NrBanco, QStringLiteral("NRBANCO"));
    fields().bindEntry(m_ui->PAG_NrAgencia, QStringLiteral("NRAGENCIA"));
    fields().bindEntry(m_ui->PAG_NrContaCorrente, QStringLiteral("NRCONTACORRENTE"));
    fields().bindEntry(m_ui->PAG_NrCheque, QStringLiteral("NRCHEQUE"));
}

bool CadastraItensPagamento::beforeOpen()
{
    m_storedValue = m_pagamento->rec.valorParcela;
    m_storedDate = m_pagamento->rec.dataPagamento;
    m_storedMark = m_pagamento->rec.sinal;
    m_settledValue.reset();
    if (request() == shell::Request::Insert) {
        m_storedValue = Money{};
        m_storedDate = {};
        m_storedMark.clear();
    } else {
        m_settledValue = m_storedValue;
        if (request() != shell::Request::Delete && m_pagamento->rec.dataPagamento.isNull())
            m_pagamento->rec.dataPagamento = platform::today();
    }
    return true;
}

// Runs the value rules on the value in `payment`; `asking`: the deposit question may be asked
// (a value not yet settled with the user); otherwise a short value keeps the mark it was given.
// The value comes out settled: the same value is not asked about again.
bool CadastraItensPagamento::applyValueRules(startup::PagamentoRecord& payment, bool asking)
{
    if (m_asking)
        return true;
    auto& state = orderFormState(app());
    const PaymentCheck check = checkPaymentValue(
        payment.valorParcela, paidWithout(state.totalPaid, m_storedValue), state.totalItems,
        state.handOverMode);
    // "|" in a rule's text breaks the line.
    const QString text = QString(check.message).replace(QLatin1Char('|'), QLatin1Char('\n'));
    const auto answer = [&](MessageIcon icon, std::vector<MessageButton> buttons,
                            MessageButton standard) {
        m_asking = true;
        const int pressed =
            app().messages->show({text, QStringLiteral("Aviso"), icon, buttons, standard});
        m_asking = false;
        return pressed;
    };
    const auto refuse = [&](MessageIcon icon) {
        if (!text.isEmpty())
            answer(icon, {MessageButton::Ok}, MessageButton::Ok);
        QApplication::beep();
        payment.valorParcela = Money{};
        payment.sinal.clear();
        m_settledValue = payment.valorParcela;
        return false;
    };
    m_settledValue = payment.valorParcela;
    switch (check.verdict) {
    case PaymentVerdict::Accept:
        payment.sinal.clear();
        return true;
    case PaymentVerdict::AskDeposit:
        if (!asking)
            return true;
        // The question is asked from the order form's totals: when another station changed
        // the order since, that is told instead and the form ends, nothing asked or stored.
        if (orderChangedSinceRead(context().data(), state)) {
            pressCancel();
            return false;
        }
        if (answer(MessageIcon::Exclamation, {MessageButton::Sim, MessageButton::Nao},
                   MessageButton::Nao)
            == static_cast<int>(MessageButton::Sim)) {
            state.receiptState = 2;
            payment.sinal = QStringLiteral("S");
            return true;
        }
        QApplication::beep();
        payment.valorParcela = Money{};
        payment.sinal.clear();
        m_settledValue = payment.valorParcela;
        return false;
    case PaymentVerdict::ShortAtHandOver:
    case PaymentVerdict::OverPaid:
    case PaymentVerdict::Negative:
        return refuse(MessageIcon::Stop);
    }
    return true;
}

// The value typed, through the value rules (the deposit question among them). False when they
// refused it (the value goes back to 0,00 and keeps the focus) or the form ended.
bool CadastraItensPagamento::valueEntered()
{
    if (request() == shell::Request::View || m_asking)
        return true;
    const auto raw = platform::Picture::compile(ValuePicture)
                         ->parseNumber(m_ui->PAG_ValorParcela->text().trimmed(), 2);
    if (!raw || !Money::fromRaw(*raw))
        return true;   // refused with its message when the form completes
    startup::PagamentoRecord payment = m_pagamento->rec;
    payment.valorParcela = *Money::fromRaw(*raw);
    if (m_settledValue && *m_settledValue == payment.valorParcela)
        return true;
    // A payment on a closed date is refused at OK before anything is asked about its value.
    if (paymentVerdict(context().data(), m_storedDate, payment.dataPagamento).refused())
        return true;
    const bool taken = applyValueRules(payment, true);
    if (!taken && !isClosed())
        fields().showField(QStringLiteral("VALORPARCELA"), Value(std::int64_t{0}));
    m_pagamento->rec.sinal = payment.sinal;
    if (!payment.valorParcela.raw() && !isClosed())
        keepValueFocus();
    return taken && !isClosed();
}

// The value field keeps the focus with its whole text selected: what is typed replaces it.
void CadastraItensPagamento::keepValueFocus()
{
    m_ui->PAG_ValorParcela->setFocus();
    m_ui->PAG_ValorParcela->selectAll();
}

std::optional<Refusal> CadastraItensPagamento::validate()
{
    auto& state = orderFormState(app());
    startup::PagamentoRecord& payment = m_pagamento->rec;
    // A payment is checked against its own date: the date stored (a change may not take a
    // payment out of a closed date) and the date it is given.
    if (const ClosedDateVerdict v =
            paymentVerdict(context().data(), m_storedDate, payment.dataPagamento);
        v.refused()) {
        if (!v.status) {
            startup::SaveFileError(context().data(), v.status);
            startup::ShowStockMessageFor(context().data(), 35, QStringLiteral("FECHAMENTO"));
            return Refusal{{}, m_ui->PAG_DataPagamento};
        }
        return Refusal{v.message(), m_ui->PAG_DataPagamento};
    }
    if (const QString missing = missingChequeData(payment); !missing.isEmpty()) {
        app().messages->show({missing, {}, MessageIcon::Information, {MessageButton::Ok},
                              MessageButton::Ok});
        return Refusal{{}, m_ui->PAG_NrBanco};
    }
    // The rules run again: a value never accepted in its field, or a total that changed
    // meanwhile, is caught here; a value already settled with the user is not asked about again.
    // A zero value has its own question below.
    const bool settled = m_settledValue && *m_settledValue == payment.valorParcela;
    if (!payment.valorParcela.isZero() && !applyValueRules(payment, !settled)) {
        if (isClosed())
            return Refusal{};   // ended for another station's change of the order
        fields().showField(QStringLiteral("VALORPARCELA"), Value(std::int64_t{0}));
        keepValueFocus();
        return Refusal{{}, m_ui->PAG_ValorParcela};
    }
    if (payment.valorParcela.isZero()
        && app().messages->show({zeroValueQuestion(), QStringLiteral("Aviso"),
                                 MessageIcon::Question, {MessageButton::Sim, MessageButton::Nao},
                                 MessageButton::Nao})
               != static_cast<int>(MessageButton::Sim))
        return Refusal{{}, m_ui->PAG_ValorParcela};
    markHandOverPayment(payment, request() == shell::Request::Insert, state.handOverMode,
                        m_storedMark);
    const auto& order = context().tables().table(startup::servicoTable()).rec;
    payment.codigoEntregador = order.codigoEntregador;
    payment.numeroServico = order.numeroServico;
    return std::nullopt;
}

} // namespace orders
