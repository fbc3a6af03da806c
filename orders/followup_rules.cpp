// The follow-up rules on the tables: reversal, closing of a date, cash withdrawals and the
// delete guard of the browses.
//
// Each change runs in one transaction over the files it touches and reads what it changes
// inside it (the files are locked from the transaction's start, so nothing another station
// writes can slip between the read and the write); a failure anywhere rolls it all back.
#include "orders/followup_rules.h"

#include "orders/closed_dates.h"
#include "orders/order_rows.h"
#include "orders/order_rows_internal.h"
#include "orders/order_totals.h"
#include "orders/payment_rules.h"

#include "platform/tables/typed.h"
#include "startup/data_context.h"
#include "startup/held_order.h"
#include "startup/order_marks.h"
#include "startup/table_opening.h"
#include "startup/tables/fechamento.h"
#include "startup/tables/itens.h"
#include "startup/tables/pagamento.h"
#include "startup/tables/servico.h"
#include "startup/tables/usuario.h"

#include <QStringList>

#include <vector>

namespace orders {

namespace tables = platform::tables;
using tables::Code;
using tables::Status;

namespace {

// Tables opened through the context's use counters for one operation.
class Opened {
public:
    // Opens each listed table through the context's counted open, in the order given, and keeps
    // the list so the destructor can close exactly those tables; held as a const local, it keeps
    // them open until the function returns, past the transaction's end.
    Opened(startup::DataContext& data, std::vector<tables::TableInstance*> used)
        : m_data(data), m_used(std::move(used))
    {
        for (auto* t : m_used)
            startup::openTableCounted(m_data, *t);
    }
    // Closes in the reverse of the opening order, on every return path, early refusals included.
    ~Opened()
    {
        for (auto it = m_used.rbegin(); it != m_used.rend(); ++it)
            startup::closeTableCounted(m_data, **it);
    }
    // Copying is deleted because a copy would close each table a second time when both objects
    // were destroyed.
    Opened(const Opened&) = delete;
    Opened& operator=(const Opened&) = delete;

private:
    startup::DataContext& m_data;
    std::vector<tables::TableInstance*> m_used;
};

// Absence is either of two codes; callers turn it into a result of their own (OrderNotFound, or ok
// with found false) instead of a failure.
bool notFound(const Status& s)
{
    return s.is(Code::RecordNotFound) || s.is(Code::RecordNotAvailable);
}

// These codes mean another station holds or has changed the row or the file.
bool heldOrChanged(const Status& s)
{
    return s.is(Code::RecordChanged) || s.is(Code::RecordHeld) || s.is(Code::FileLocked);
}

// Builds a failure result that names the table. Only a plain Failed whose status is one of the
// held or changed codes becomes Changed; a RecordHeld on the SERVICO read, for example, reports
// Changed. Any other outcome passes through as given.
ReversalResult failed(ReversalOutcome outcome, const Status& status, const char* table)
{
    ReversalResult r;
    r.outcome = heldOrChanged(status) && outcome == ReversalOutcome::Failed
        ? ReversalOutcome::Changed
        : outcome;
    r.status = status;
    r.table = QString::fromUtf8(table);
    return r;
}

constexpr char OrderLabel[] = "SERVIÇO";
constexpr char PaymentLabel[] = "PAGAMENTO";

} // namespace

// ---- Reversal ---------------------------------------------------------------------------------

bool hasHandOver(const startup::ServicoRecord& order)
{
    // Either mark alone makes the order count as handed over: a nonzero baixaServico with no
    // delivery date, or a delivery date on an unsettled order.
    return order.baixaServico != 0 || !order.dataEntrega.isNull();
}

ReversalResult reverseOrder(startup::DataContext& data, std::int32_t deliverer,
                            std::int64_t number)
{
    auto& servico = data.tables().table(startup::servicoTable());
    auto& pagamento = data.tables().table(startup::pagamentoTable());
    auto& fechamento = data.tables().table(startup::fechamentoTable());
    const Opened opened(data, {&servico, &pagamento, &fechamento});
    // fromRaw fails when the number does not fit nine digits. No such order can exist, so this is
    // reported as OrderNotFound before any transaction starts.
    const auto orderNumber = platform::Decimal<9, 0>::fromRaw(number);
    if (!orderNumber)
        return {ReversalOutcome::OrderNotFound, {}, QString::fromUtf8(OrderLabel)};

    tables::Transaction tx(data.tables(), {&servico, &pagamento, &fechamento},
                           data.transactionWaitMs());
    if (!tx.status())
        return failed(ReversalOutcome::Failed, tx.status(), OrderLabel);

    servico.rec = {};
    servico.rec.codigoEntregador = deliverer;
    servico.rec.numeroServico = *orderNumber;
    servico.watch();
    // Reads the order by deliverer and number through key CHAVE_06; absence is OrderNotFound, and
    // any other error goes through failed().
    if (const Status s = servico.get(QStringLiteral("CHAVE_06")); !s) {
        if (notFound(s))
            return {ReversalOutcome::OrderNotFound, s, QString::fromUtf8(OrderLabel)};
        return failed(ReversalOutcome::Failed, s, OrderLabel);
    }
    // An order with no hand-over has nothing to reverse, so the function returns before any write
    // and without a commit.
    if (!hasHandOver(servico.rec))
        return {ReversalOutcome::NotHandedOver, {}, QString::fromUtf8(OrderLabel)};

    // The payments taken at the hand-over, with their days.
    struct Taken {
        // The record position lets each row be read again and removed after the scan, which only
        // collects and never deletes while it iterates.
        std::int64_t position;
        platform::DayNumber day;
    };
    std::vector<Taken> taken;
    // Scans every payment of the order by CHAVE_01 (deliverer, number) and keeps only the
    // hand-over payments. The order's other payments stay in place.
    const Status read = detail::forKeyRows(
        data, pagamento, QStringLiteral("CHAVE_01"),
        {tables::Value(std::int64_t{deliverer}), tables::Value(number)},
        [&](const tables::Record& r, std::int64_t at) {
            startup::PagamentoRecord p;
            startup::pagamentoTable().fromRecord(r, p);
            if (isHandOverPayment(p))
                taken.push_back({at, p.dataPagamento});
            return detail::RowStep::Next;
        });
    if (!read)
        return failed(ReversalOutcome::Failed, read, PaymentLabel);

    // What happened on a closed day stays: the hand-over and the money taken at it.
    ClosedDateVerdict verdict = firstClosedDay(data, {servico.rec.dataEntrega});
    // The delivery date is checked first, then each taken payment's day, and the loop stops at the
    // first refusal. For example, with an open delivery day and the second payment on a closed
    // day, the loop ends after i = 1.
    for (std::size_t i = 0; i < taken.size() && !verdict.refused(); ++i)
        verdict = firstClosedDay(data, {taken[i].day});
    // A failure while reading FECHAMENTO fails the reversal. This check comes before the refusal
    // check, so an unreadable verdict is never treated as an open day.
    if (!verdict.status)
        return failed(ReversalOutcome::Failed, verdict.status, "FECHAMENTO");
    // The refusal is returned with the verdict's message before anything has been removed.
    if (verdict.refused()) {
        ReversalResult r{ReversalOutcome::ClosedDate, {}, {}};
        r.refusal = verdict.message();
        return r;
    }

    // Removes each collected payment by its position. The first failure returns, and the
    // transaction discards the removals already made.
    for (const Taken& t : taken) {
        Status s = pagamento.getPosition(t.position);
        if (s)
            s = pagamento.remove();
        if (!s)
            return failed(ReversalOutcome::Failed, s, PaymentLabel);
    }
    // The totals are read after the removals, so they reflect only the payments that remain;
    // setStoredTotals then writes them onto the order.
    OrderTotals sums;
    if (const Status s = readOrderTotals(data, deliverer, number, sums); !s)
        return failed(ReversalOutcome::Failed, s, PaymentLabel);
    // A cancelled order reopened is no longer cancelled: its cancellation's remark goes.
    if (startup::hasCancelRemark(servico.rec))
        servico.rec.obs.clear();
    // The settled flag is read before it is cleared. Only a settled order is marked "E"; an order
    // that had only a delivery date is reopened without the mark.
    const bool wasSettled = servico.rec.baixaServico != 0;
    servico.rec.baixaServico = 0;
    if (wasSettled)
        servico.rec.estorno = QStringLiteral("E");
    servico.rec.dataEntrega = {};
    servico.rec.usuarioEntrega.clear();
    servico.rec.usuarioPagamento.clear();
    // A false return means a total does not fit the stored field. It is reported as
    // ValueDoesNotFit on "Valor Devido" before the order is written.
    if (!setStoredTotals(servico.rec, sums))
        return failed(ReversalOutcome::Failed,
                      Status::error(Code::ValueDoesNotFit, QStringLiteral("Valor Devido")),
                      OrderLabel);
    if (const Status s = servico.put(); !s)
        return failed(ReversalOutcome::Failed, s, OrderLabel);
    if (const Status s = tx.commit(); !s)
        return failed(ReversalOutcome::Failed, s, OrderLabel);
    // paymentsRemoved equals the number of hand-over payments collected, all of which were removed
    // before the commit.
    ReversalResult done{ReversalOutcome::Reversed, {}, {}};
    done.paymentsRemoved = static_cast<int>(taken.size());
    done.wasSettled = wasSettled;
    return done;
}

// ---- Closing of a date ------------------------------------------------------------------------

namespace {

// Reads the first FECHAMENTO row of `day` through FEC:CHAVE_02.
Status findClosing(tables::Table<startup::FechamentoRecord>& fechamento,
                   platform::DayNumber day, bool& found)
{
    // Clears the buffer and sets only the day, so CHAVE_02 looks up by date. found becomes true on
    // a hit, absence returns ok with found false, and other errors are returned as they are.
    found = false;
    fechamento.rec = {};
    fechamento.rec.dataFechamento = day;
    const Status s = fechamento.get(QStringLiteral("CHAVE_02"));
    if (s) {
        found = true;
        return s;
    }
    return notFound(s) ? Status::ok() : s;
}

} // namespace

ClosingResult closeDate(startup::DataContext& data, platform::DayNumber day)
{
    // An empty date is rejected before any table is opened.
    if (day.isNull())
        return {ClosingOutcome::EmptyDate, {}};
    auto& fechamento = data.tables().table(startup::fechamentoTable());
    const Opened opened(data, {&fechamento});
    tables::Transaction tx(data.tables(), {&fechamento}, data.transactionWaitMs());
    if (!tx.status())
        return {ClosingOutcome::Failed, tx.status()};
    bool found = false;
    // The lookup and the add run in the same transaction, so a day can gain only one closing row
    // even when two stations close it at once.
    if (const Status s = findClosing(fechamento, day, found); !s)
        return {ClosingOutcome::Failed, s};
    // A day already closed returns without a commit and adds no second row.
    if (found)
        return {ClosingOutcome::AlreadyClosed, {}};
    // The buffer is cleared again so the new row carries nothing but the date.
    fechamento.rec = {};
    fechamento.rec.dataFechamento = day;
    if (const Status s = fechamento.add(); !s)
        return {ClosingOutcome::Failed, s};
    if (const Status s = tx.commit(); !s)
        return {ClosingOutcome::Failed, s};
    return {ClosingOutcome::Closed, {}};
}

// ---- The delete guard -------------------------------------------------------------------------

QString orderDeleteRefusal(startup::DataContext& data, const startup::ServicoRecord& order)
{
    // A receipt marked 1 refuses at once, before anything is read; any other value goes on to the
    // date checks.
    if (order.reciboEmitido == 1)
        return QStringLiteral("Recibo já foi emitido. Não pode ser excluído");
    // A failure to read counts as a refusal, never as permission to delete.
    const QString unreadText =
        QStringLiteral("O movimento da nota não pôde ser lido. Não pode ser excluída.");
    // The days start with the entry date, followed by each payment's day in key order; the first
    // closed day found gives its refusal message.
    std::vector<platform::DayNumber> days{order.dataLancamento};
    const Status read = detail::forKeyRows(
        data, data.tables().table(startup::pagamentoTable()), QStringLiteral("CHAVE_01"),
        {tables::Value(std::int64_t{order.codigoEntregador}),
         tables::Value(order.numeroServico.raw())},
        [&days](const tables::Record& r, std::int64_t) {
            startup::PagamentoRecord p;
            startup::pagamentoTable().fromRecord(r, p);
            days.push_back(p.dataPagamento);
            return detail::RowStep::Next;
        });
    if (!read)
        return unreadText;
    for (const platform::DayNumber day : days) {
        const ClosedDateVerdict v = firstClosedDay(data, {day});
        if (!v.status)
            return unreadText;
        if (v.refused())
            return v.message();
    }
    return {};
}

// Leaves question empty and returns the read status when there are no payments or the scan fails,
// so the caller can tell "nothing to ask" apart from an error.
Status orderDeleteQuestion(startup::DataContext& data, const startup::ServicoRecord& order,
                           QString& question)
{
    question.clear();
    // Up to ten payments are named one per line, and the rest are summed up in one line. For
    // example, 13 payments give 10 lines plus "e mais 3 pagamentos", and 11 give "e mais 1
    // pagamento".
    constexpr int NamedAtMost = 10;
    QStringList named;
    int count = 0;
    std::int64_t total = 0;
    const Status read = detail::forKeyRows(
        data, data.tables().table(startup::pagamentoTable()), QStringLiteral("CHAVE_01"),
        {tables::Value(std::int64_t{order.codigoEntregador}),
         tables::Value(order.numeroServico.raw())},
        [&](const tables::Record& r, std::int64_t) {
            startup::PagamentoRecord p;
            startup::pagamentoTable().fromRecord(r, p);
            ++count;
            // The total adds up every payment, not only the ten that are named.
            total += p.valorParcela.raw();
            if (count <= NamedAtMost) {
                const QString day = QString::fromStdString(platform::formatDate(p.dataPagamento));
                named << QStringLiteral("    %1 %2%3%4")
                             .arg(p.formaPagamento.trimmed(), moneyShown(p.valorParcela),
                                  day.isEmpty() ? QString() : QStringLiteral(" em ") + day,
                                  p.sinal.trimmed() == QLatin1String("S")
                                      ? QStringLiteral(" (sinal)")
                                      : QString());
            }
            return detail::RowStep::Next;
        });
    if (!read || count == 0)
        return read;
    if (count > NamedAtMost)
        named << (count - NamedAtMost == 1
                      ? QStringLiteral("    e mais 1 pagamento")
                      : QStringLiteral("    e mais %1 pagamentos").arg(count - NamedAtMost));
    // If the raw sum does not fit Money, a default Money is shown in its place.
    const Money sum = Money::fromRaw(total).value_or(Money{});
    // The inner "Os %1 pagamentos" string gets its count filled in first, and the multi-argument
    // arg() then fills %2 to %4 in a single pass.
    question = QStringLiteral("Você selecionou excluir a nota %1. %2\n%3\n"
                              "Total dos pagamentos: %4\n\n"
                              "Esse dinheiro deixa de constar em \"Notas Pagas\".\n"
                              "Ok exclui a nota e os pagamentos; Cancela mantém tudo.")
                   .arg(order.numeroServico.raw())
                   .arg(count == 1 ? QStringLiteral("O pagamento dela será excluído junto:")
                                   : QStringLiteral("Os %1 pagamentos dela serão excluídos junto:")
                                         .arg(count),
                        named.join(u'\n'), moneyShown(sum));
    return read;
}

OrderDeleteResult deleteHeldOrder(startup::DataContext& data, const startup::HeldOrder& held)
{
    auto& servico = data.tables().table(startup::servicoTable());
    auto& itens = data.tables().table(startup::itensTable());
    auto& pagamento = data.tables().table(startup::pagamentoTable());
    auto& fechamento = data.tables().table(startup::fechamentoTable());
    const Opened opened(data, {&servico, &itens, &pagamento, &fechamento});
    const auto failed = [](const Status& s, const char* table) {
        return OrderDeleteResult{OrderDeleteOutcome::Failed, s, QString::fromLatin1(table), {}};
    };
    // An order that is no longer held is reported as Gone, before the transaction starts.
    if (!held.held())
        return {OrderDeleteOutcome::Gone, Status::error(Code::RecordNotFound), {}, {}};
    // The form's copy stays as the form holds it, whatever the delete reads.
    const startup::ServicoRecord form = servico.rec;
    // The cursor's record, version and watch state are saved along with the buffer, so restore
    // puts the table back exactly where the form had it.
    const std::int64_t formRecord = servico.currentRecord();
    const std::int64_t formVersion = servico.currentVersion();
    const bool formWatched = servico.currentWatched();
    const auto restore = [&] {
        servico.rec = form;
        servico.setCurrent(formRecord, formVersion, formWatched);
    };

    tables::Transaction tx(data.tables(), {&servico, &itens, &pagamento, &fechamento},
                           data.transactionWaitMs());
    if (!tx.status())
        return {OrderDeleteOutcome::TransactionFailed, tx.status(), {}, {}};
    startup::ServicoRecord stored;
    // Reads the held order again under the transaction's locks, and stored receives the row as it
    // is now. Absence maps to Gone, a change maps to Changed, and any other error maps to Failed.
    if (const Status s = startup::checkHeldOrder(data, held, &stored); !s) {
        if (s.is(Code::RecordNotFound))
            return {OrderDeleteOutcome::Gone, s, {}, {}};
        if (s.is(Code::RecordChanged))
            return {OrderDeleteOutcome::Changed, s, {}, {}};
        return failed(s, "SERVICO");
    }
    // The refusal is judged on the stored row, not on the form's copy, which may be stale.
    if (const QString refusal = orderDeleteRefusal(data, stored); !refusal.isEmpty())
        return {OrderDeleteOutcome::Refused, {}, {}, refusal};
    const std::vector<tables::Value> key{tables::Value(std::int64_t{held.deliverer}),
                                         tables::Value(held.number)};
    // Items, then payments, then the order are removed using the same key. A failure at any step
    // returns before the commit, and the transaction discards the earlier removals.
    if (const Status s = itens.removeByKey(QStringLiteral("CHAVE_01"), key); !s)
        return failed(s, "ITENS");
    if (const Status s = pagamento.removeByKey(QStringLiteral("CHAVE_01"), key); !s)
        return failed(s, "PAGAMENTO");
    servico.rec = stored;
    // Positions the table on the held row so that remove() acts on it.
    startup::armHeldOrder(servico, held);
    const Status removed = servico.remove();
    // The commit runs only after a successful removal; otherwise the placeholder ok lets the
    // removed check below report the failure.
    const Status committed = removed ? tx.commit() : Status::ok();
    // The form's buffer and cursor are restored after the commit attempt, whatever its outcome,
    // and before either failure is reported.
    restore();
    if (!removed)
        return failed(removed, "SERVICO");
    if (!committed)
        return {OrderDeleteOutcome::TransactionFailed, committed, {}, {}};
    return {OrderDeleteOutcome::Deleted, {}, {}, {}};
}

// ---- Cash withdrawals -------------------------------------------------------------------------

QString withdrawalForm()
{
    return QStringLiteral("SANGRIA");
}

bool isWithdrawal(const startup::PagamentoRecord& payment)
{
    // Only trailing spaces are stripped, so "SANGRIA   " matches but a leading space or a
    // different case does not.
    QString form = payment.formaPagamento;
    while (form.endsWith(QLatin1Char(' ')))
        form.chop(1);
    return form == withdrawalForm();
}

bool isGiveBack(const startup::PagamentoRecord& payment)
{
    return isWithdrawal(payment) && isHandOverPayment(payment);
}

// Always returns a refusal, and the order's state only picks which one. If the order is absent or
// cannot be read, open stays false and the hand-over message is given.
QString giveBackEditRefusal(startup::DataContext& data, const startup::PagamentoRecord& payment)
{
    const std::int64_t number = payment.numeroServico.raw();
    bool open = false;
    auto& servico = data.tables().table(startup::servicoTable());
    (void)detail::forKeyRows(data, servico, QStringLiteral("CHAVE_06"),
                             {tables::Value(std::int64_t{payment.codigoEntregador}),
                              tables::Value(number)},
                             [&open](const tables::Record& r, std::int64_t) {
                                 startup::ServicoRecord order;
                                 startup::servicoTable().fromRecord(r, order);
                                 // Stops after the first row under the key.
                                 open = !hasHandOver(order);
                                 return detail::RowStep::Stop;
                             });
    if (open)
        return QStringLiteral("Esta sangria é o valor devolvido ao cliente na nota %1, que não "
                              "foi entregue.\n"
                              "Para desfazê-la, abra a nota (F4), aba \"2-Pagamento\", e exclua "
                              "a linha (F6).")
            .arg(number);
    return QStringLiteral("Esta sangria é o valor devolvido ao cliente na entrega da nota %1 e "
                          "não pode ser alterada nem excluída aqui.\n"
                          "Para desfazê-la, estorne a entrega da nota (C-Estorna Nota de "
                          "Serviço).")
        .arg(number);
}

std::int64_t nextWithdrawalNumber(std::int64_t counter)
{
    // A zero counter starts from WithdrawalBase; otherwise the counter plus one is returned. For
    // example, a counter of 5 gives 6.
    return (counter == 0 ? WithdrawalBase : counter) + 1;
}

Money withdrawalAmount(Money typed)
{
    // A positive typed amount is stored negative, for example 50,00 becomes -50,00. Zero and
    // negative amounts are kept, and if the negation does not fit, the typed value is kept.
    if (typed.raw() > 0)
        return Money::fromRaw(-typed.raw()).value_or(typed);
    return typed;
}

void primeWithdrawal(startup::PagamentoRecord& row, std::int64_t proposedNumber,
                     platform::DayNumber today)
{
    row = {};
    // A number that does not fit nine digits leaves a default value. The number is only proposed
    // here; addWithdrawal assigns the real one.
    row.numeroServico = platform::Decimal<9, 0>::fromRaw(proposedNumber).value_or(
        platform::Decimal<9, 0>{});
    row.formaPagamento = withdrawalForm();
    row.dataPagamento = today;
    row.codigoEntregador = WithdrawalDeliverer;
}

namespace {

// The settings record (record 1, or the first found), read into the buffer; `found` false when
// the table has none.
Status readSettings(tables::Table<startup::UsuarioRecord>& usuario, bool& found)
{
    found = false;
    usuario.watch();
    // Any failure at position 1, not only absence, falls through to a physical scan whose first
    // row serves as the settings record.
    if (usuario.getPosition(1)) {
        found = true;
        return Status::ok();
    }
    usuario.setPhysical();
    usuario.watch();
    const Status s = usuario.next();
    if (s) {
        found = true;
        return s;
    }
    return notFound(s) ? Status::ok() : s;
}

} // namespace

std::int64_t proposedWithdrawalNumber(startup::DataContext& data)
{
    auto& usuario = data.tables().table(startup::usuarioTable());
    const Opened opened(data, {&usuario});
    bool found = false;
    // The number is read without a transaction, just to show a proposal. A read failure or an
    // empty table proposes from a zero counter, and addWithdrawal computes the number again under
    // the lock.
    if (!readSettings(usuario, found) || !found)
        return nextWithdrawalNumber(0);
    return nextWithdrawalNumber(usuario.rec.numSangria.raw());
}

Status addWithdrawal(startup::DataContext& data,
                     tables::Table<startup::PagamentoRecord>& pagamento)
{
    auto& usuario = data.tables().table(startup::usuarioTable());
    const Opened opened(data, {&pagamento, &usuario});
    // Keeps the row as the form filled it; it is put back if the add or the commit fails.
    const startup::PagamentoRecord before = pagamento.rec;
    tables::Transaction tx(data.tables(), {&pagamento, &usuario}, data.transactionWaitMs());
    if (!tx.status())
        return tx.status();
    bool found = false;
    if (const Status s = readSettings(usuario, found); !s)
        return s;
    // With no settings row, the buffer is cleared so the counter reads as zero, and the row is
    // added below instead of updated.
    if (!found)
        usuario.rec = {};
    const std::int64_t number = nextWithdrawalNumber(usuario.rec.numSangria.raw());
    const auto inRow = platform::Decimal<9, 0>::fromRaw(number);
    const auto inCounter = platform::Decimal<13, 0>::fromRaw(number);
    // The number must fit both the nine-digit row field and the 13-digit counter; otherwise the
    // function fails before writing anything.
    if (!inRow || !inCounter)
        return Status::error(Code::ValueDoesNotFit);
    usuario.rec.numSangria = *inCounter;
    // The counter is written before the payment row, inside the same transaction, so a failed add
    // rolls back the increment as well.
    if (const Status s = found ? usuario.put() : usuario.add(); !s)
        return s;
    pagamento.rec = before;
    pagamento.rec.numeroServico = *inRow;
    // Rolls back explicitly and resets the buffer, so the form keeps its own values and not the
    // assigned number.
    const auto restore = [&](const Status& s) {
        tx.rollback();
        pagamento.rec = before;
        return s;
    };
    if (const Status s = pagamento.add(); !s)
        return restore(s);
    if (const Status s = tx.commit(); !s)
        return restore(s);
    return Status::ok();
}

} // namespace orders
