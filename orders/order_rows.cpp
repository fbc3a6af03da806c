// The garments and payments of an order written with its totals, and the recount of the open
// orders' totals.
#include "orders/order_rows.h"

#include "orders/closed_dates.h"
#include "orders/followup_rules.h"
#include "orders/payment_rules.h"
#include "orders/order_rows_internal.h"

#include "startup/order_marks.h"
#include "startup/tables/fechamento.h"
#include "startup/tables/itens.h"
#include "startup/tables/pagamento.h"
#include "startup/tables/servico.h"

#include "platform/tables/typed.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <optional>
#include <type_traits>

namespace orders {

namespace tables = platform::tables;
using tables::Code;
using tables::Status;
using tables::Value;

namespace {

enum class Op { Add, Change, Delete };

RowWriteResult failed(const Status& status, const QString& table)
{
    RowWriteResult r;
    r.outcome = RowWriteOutcome::Failed;
    r.status = status;
    r.table = table;
    return r;
}

// The order of (`deliverer`, `number`) as stored, read through a view (no buffer moves);
// `position` 0 when there is none.
Status storedOrder(startup::DataContext& data, std::int32_t deliverer, std::int64_t number,
                   startup::ServicoRecord& order, std::int64_t& position)
{
    position = 0;
    auto& servico = data.tables().table(startup::servicoTable());
    return detail::forKeyRows(data, servico, QStringLiteral("CHAVE_06"),
                              {Value(std::int64_t{deliverer}), Value(number)},
                              [&](const tables::Record& r, std::int64_t at) {
                                  startup::servicoTable().fromRecord(r, order);
                                  position = at;
                                  return detail::RowStep::Stop;
                              });
}

// Writes `sums` into `stored`, the order at `position`, through the context's SERVICO instance,
// and `forecast`, when given, as its forecast date. The order the form holds is written at its
// held change (checked in this transaction before); another order is read again there and
// written without moving the form's copy.
Status writeTotals(tables::Table<startup::ServicoRecord>& servico, std::int64_t position,
                   const startup::ServicoRecord& stored, const OrderTotals& sums,
                   std::optional<platform::DayNumber> forecast, const startup::HeldOrder& form)
{
    startup::ServicoRecord toWrite = stored;
    if (!setStoredTotals(toWrite, sums))
        return Status::error(Code::ValueDoesNotFit, QStringLiteral("Valor Devido"));
    if (form.held() && form.position == position) {
        servico.rec = toWrite;
        if (forecast)
            servico.rec.dataPrevistaEntrega = *forecast;
        startup::armHeldOrder(servico, form);
        return servico.put();
    }
    const detail::KeptBuffer kept(servico);
    servico.watch();
    if (const Status s = servico.getPosition(position); !s)
        return s;
    toWrite = servico.rec;
    if (!setStoredTotals(toWrite, sums))
        return Status::error(Code::ValueDoesNotFit, QStringLiteral("Valor Devido"));
    servico.rec = toWrite;
    return servico.put();
}

template <class R>
RowWriteResult writeRow(startup::DataContext& data, const tables::TableDef<R>& def, Op op,
                        startup::HeldOrder* held)
{
    constexpr bool isPayment = std::is_same_v<R, startup::PagamentoRecord>;
    const QString label = isPayment ? QStringLiteral("PAGAMENTO") : QStringLiteral("ITENS");
    auto& child = data.tables().table(def);
    auto& servico = data.tables().table(startup::servicoTable());
    auto& fechamento = data.tables().table(startup::fechamentoTable());
    const detail::Opened opened(data, {&servico, &child, &fechamento});
    const R given = child.rec;
    const std::int64_t position = child.currentRecord();
    const startup::ServicoRecord formOrder = servico.rec;
    const startup::HeldOrder form = held ? *held : startup::HeldOrder{};

    tables::Transaction tx(data.tables(), {&servico, &child, &fechamento},
                           data.transactionWaitMs());
    if (!tx.status())
        return failed(tx.status(), label);
    // A row of the order the form holds is written only into the stored record the form read
    // (startup::HeldOrder), as the form read it: gone since (another station deleted it, even if
    // a new order has taken its number), nothing of the row may be written, and the form is told
    // so rather than asked to try again; changed since, nothing is written and the form gets
    // the order as stored.
    const auto formHolds = [&form](const R& row) {
        return form.hasKey(row.codigoEntregador, row.numeroServico.raw());
    };
    const auto gone = [] {
        RowWriteResult r;
        r.outcome = RowWriteOutcome::OrderGone;
        r.status = Status::error(Code::RecordNotFound);
        r.table = QStringLiteral("SERVICO");
        return r;
    };
    R stored{};
    if (op != Op::Add) {
        tables::Record row;
        if (const Status s = child.peek(position, row); !s) {
            // The row went with its order.
            if (s.is(Code::RecordNotFound) && formHolds(given)
                && startup::checkHeldOrder(data, form).is(Code::RecordNotFound))
                return gone();
            return failed(s, label);
        }
        def.fromRecord(row, stored);
    }
    const R& keyed = op == Op::Delete ? stored : given;
    const std::int32_t deliverer = keyed.codigoEntregador;
    const std::int64_t number = keyed.numeroServico.raw();
    startup::ServicoRecord order;
    std::int64_t orderPosition = 0;
    if (formHolds(keyed)) {
        const Status s = startup::checkHeldOrder(data, form, &order);
        if (s.is(Code::RecordNotFound))
            return gone();
        if (s.is(Code::RecordChanged)) {
            tx.rollback();
            if (const Status r = startup::rereadHeldOrder(servico, *held); !r) {
                servico.rec = formOrder;
                return r.is(Code::RecordNotFound) ? gone() : failed(r, QStringLiteral("SERVICO"));
            }
            RowWriteResult r;
            r.outcome = RowWriteOutcome::OrderChanged;
            r.status = s;
            r.table = QStringLiteral("SERVICO");
            return r;
        }
        if (!s)
            return failed(s, QStringLiteral("SERVICO"));
        orderPosition = form.position;
    } else if (const Status s = storedOrder(data, deliverer, number, order, orderPosition); !s) {
        return failed(s, QStringLiteral("SERVICO"));
    }

    ClosedDateVerdict verdict;
    if constexpr (isPayment)
        verdict = paymentVerdict(data, op == Op::Add ? platform::DayNumber{} : stored.dataPagamento,
                                 op == Op::Delete ? platform::DayNumber{} : given.dataPagamento);
    else if (orderPosition != 0)
        verdict = garmentVerdict(data, order);
    if (!verdict.status)
        return failed(verdict.status, QStringLiteral("FECHAMENTO"));
    if (verdict.refused()) {
        RowWriteResult r;
        r.outcome = RowWriteOutcome::ClosedDate;
        r.refusal = verdict.message();
        return r;
    }

    Status s;
    switch (op) {
    case Op::Add: s = child.add(); break;
    case Op::Change:
        s = child.put();
        if (s.is(Code::RecordChanged)) {
            child.watch();
            (void)child.getPosition(position);
            RowWriteResult r;
            r.outcome = RowWriteOutcome::Changed;
            r.status = s;
            r.table = label;
            return r;
        }
        break;
    case Op::Delete:
        s = child.getPosition(position);
        if (s)
            s = child.remove();
        break;
    }
    if (!s)
        return failed(s, label);

    RowWriteResult result;
    result.outcome = RowWriteOutcome::Written;
    const bool formsOrder = orderPosition != 0 && orderPosition == form.position;
    if (orderPosition != 0) {
        QString table;
        if (const Status t = readOrderTotals(data, deliverer, number, result.totals, &table); !t)
            return failed(t, table);
        // A garment moves the order's forecast date (the item form moved it in the form's
        // order): the date is stored with the garment, as the totals are.
        std::optional<platform::DayNumber> forecast;
        if (!isPayment && op != Op::Delete && formsOrder)
            forecast = formOrder.dataPrevistaEntrega;
        if (const Status w =
                writeTotals(servico, orderPosition, order, result.totals, forecast, form);
            !w) {
            servico.rec = formOrder;
            return failed(w, QStringLiteral("SERVICO"));
        }
    }
    const std::int64_t written = servico.currentVersion();
    if (const Status c = tx.commit(); !c) {
        servico.rec = formOrder;
        return failed(c, label);
    }
    // The form's order keeps what the form holds, with the totals as stored, and the form holds
    // it at the change just written: its own writes never count as another station's.
    if (formsOrder) {
        held->version = written;
        servico.rec = formOrder;
        (void)setStoredTotals(servico.rec, result.totals);
        startup::armHeldOrder(servico, *held);
    }
    return result;
}

RowWriteResult dispatch(startup::DataContext& data, OrderRowKind kind, Op op,
                        startup::HeldOrder* held)
{
    return kind == OrderRowKind::Garment ? writeRow(data, startup::itensTable(), op, held)
                                         : writeRow(data, startup::pagamentoTable(), op, held);
}

} // namespace

RowWriteResult addOrderRow(startup::DataContext& data, OrderRowKind kind,
                              startup::HeldOrder* held)
{
    return dispatch(data, kind, Op::Add, held);
}

RowWriteResult changeOrderRow(startup::DataContext& data, OrderRowKind kind,
                              startup::HeldOrder* held)
{
    return dispatch(data, kind, Op::Change, held);
}

RowWriteResult deleteOrderRow(startup::DataContext& data, OrderRowKind kind,
                              startup::HeldOrder* held)
{
    return dispatch(data, kind, Op::Delete, held);
}

RowWriteResult recordGiveBack(startup::DataContext& data, startup::HeldOrder& held,
                              const startup::ServicoRecord& order, Money amount,
                              platform::DayNumber today)
{
    auto& pagamento = data.tables().table(startup::pagamentoTable());
    pagamento.rec = {};
    pagamento.rec.codigoEntregador = order.codigoEntregador;
    pagamento.rec.numeroServico = order.numeroServico;
    pagamento.rec.formaPagamento = withdrawalForm();
    pagamento.rec.dataPagamento = today;
    pagamento.rec.valorParcela = withdrawalAmount(amount);
    pagamento.rec.sinal = handOverMark();
    return addOrderRow(data, OrderRowKind::Payment, &held);
}

Status checkOrderAsRead(startup::DataContext& data, startup::HeldOrder& held)
{
    const Status s = startup::checkHeldOrder(data, held);
    if (!s.is(Code::RecordChanged))
        return s;
    if (const Status r = startup::rereadHeldOrder(data.tables().table(startup::servicoTable()),
                                                  held);
        !r)
        return r;
    return s;
}

bool setStoredTotals(startup::ServicoRecord& order, const OrderTotals& totals)
{
    // Handed over: settled with its payments reaching its total. A change that leaves such an
    // order owing does not make it one the lists take for cancelled: it goes back among the
    // open orders, its hand-over date and operator kept (the client has the clothes), where
    // the order browse and "Notas não pagas" show what it owes until it is paid and handed
    // over again. A cancelled order stays cancelled.
    const bool handedOver = order.baixaServico != 0 && !startup::isCancelledOrder(order);
    const auto owed = Money::fromRaw(totals.items.raw() - totals.paid.raw());
    order.valorServico = totals.items;
    order.valorPago = totals.paid;
    order.valorDeve = owed.value_or(Money{});
    if (handedOver && startup::isCancelledOrder(order))
        order.baixaServico = 0;
    return owed.has_value();
}

// ---- The recount of the open orders -----------------------------------------------------------

namespace {

constexpr std::size_t OrdersPerTransaction = 50;

} // namespace

Status recountOpenOrderTotals(startup::DataContext& data, std::int64_t* recounted)
{
    auto& servico = data.tables().table(startup::servicoTable());
    auto& itens = data.tables().table(startup::itensTable());
    auto& pagamento = data.tables().table(startup::pagamentoTable());
    const detail::Opened opened(data, {&servico, &itens, &pagamento});
    std::vector<std::int64_t> open;
    if (const Status s = detail::forKeyRows(data, servico, QStringLiteral("CHAVE_01"),
                                            {Value(std::int64_t{0})},
                                            [&open](const tables::Record&, std::int64_t at) {
                                                open.push_back(at);
                                                return detail::RowStep::Next;
                                            });
        !s)
        return s;
    std::int64_t written = 0;
    for (std::size_t first = 0; first < open.size(); first += OrdersPerTransaction) {
        tables::Transaction tx(data.tables(), {&servico, &itens, &pagamento},
                               data.transactionWaitMs());
        if (!tx.status())
            return tx.status();
        std::int64_t inBatch = 0;
        const std::size_t end = std::min(open.size(), first + OrdersPerTransaction);
        for (std::size_t i = first; i < end; ++i) {
            const Status read = servico.getPosition(open[i]);
            if (read.is(Code::RecordNotFound))
                continue;   // deleted meanwhile
            if (!read)
                return read;
            if (servico.rec.baixaServico != 0)
                continue;   // settled meanwhile: its totals were stored then
            OrderTotals sums;
            if (const Status s = readOrderTotals(data, servico.rec.codigoEntregador,
                                                 servico.rec.numeroServico.raw(), sums);
                !s)
                return s;
            startup::ServicoRecord o = servico.rec;
            if (!setStoredTotals(o, sums))
                return Status::error(Code::ValueDoesNotFit, QStringLiteral("Valor Devido"));
            if (o.valorServico == servico.rec.valorServico && o.valorPago == servico.rec.valorPago
                && o.valorDeve == servico.rec.valorDeve)
                continue;
            servico.rec = o;
            if (const Status s = servico.put(); !s)
                return s;
            ++inBatch;
        }
        if (const Status s = tx.commit(); !s)
            return s;
        written += inBatch;
    }
    if (recounted)
        *recounted = written;
    return Status::ok();
}

bool recountOpenOrderTotalsOnce(startup::DataContext& data, const QString& folder)
{
    const QString marker = QDir(folder).filePath(QStringLiteral("TOTAIS.OK"));
    if (QFile::exists(marker))
        return true;
    if (!recountOpenOrderTotals(data))
        return false;
    QSaveFile file(marker);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QStringLiteral("Totais das notas em aberto recalculados em %1\r\n")
                   .arg(QString::fromStdString(platform::formatDate(platform::today())))
                   .toUtf8());
    return file.commit();
}

} // namespace orders
