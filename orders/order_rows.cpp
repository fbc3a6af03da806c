// The garments and payments of an order written with its totals, and the recount of the open
// orders' totals.
#include "orders/order_rows.h"

#include "orders/closed_dates.h"
#include "orders/followup_rules.h"
#include "orders/payment_rules.h"
#include "orders/order_rows_internal.h"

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

// Writes `sums` into the stored order at `position` through the context's SERVICO instance,
// and `forecast`, when given, as its forecast date. When the instance stood on that order
// (`formPosition`), the write is watched as the instance's own read was: another station's
// change since then is found (`changedElsewhere`) and nothing is written.
Status writeTotals(tables::Table<startup::ServicoRecord>& servico, std::int64_t position,
                   const startup::ServicoRecord& stored, const OrderTotals& sums,
                   std::optional<platform::DayNumber> forecast, std::int64_t formPosition,
                   bool& changedElsewhere)
{
    startup::ServicoRecord toWrite = stored;
    if (!setStoredTotals(toWrite, sums))
        return Status::error(Code::ValueDoesNotFit, QStringLiteral("Valor Devido"));
    if (formPosition == position) {
        servico.rec = toWrite;
        if (forecast)
            servico.rec.dataPrevistaEntrega = *forecast;
        const Status s = servico.put();
        changedElsewhere = s.is(Code::RecordChanged);
        return changedElsewhere ? Status::ok() : s;
    }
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
RowWriteResult writeRow(startup::DataContext& data, const tables::TableDef<R>& def, Op op)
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
    const std::int64_t formPosition = servico.currentRecord();

    tables::Transaction tx(data.tables(), {&servico, &child, &fechamento},
                           data.transactionWaitMs());
    if (!tx.status())
        return failed(tx.status(), label);
    // The order the form holds (the buffer read it) is the row's: its row is written only into
    // the stored record the form read, found by its position (never reused), not by its key.
    // Gone since (another station deleted it, even if a new order has taken its number), nothing
    // of the row may be written, and the form is told so rather than asked to try again.
    const auto formHolds = [&](const R& row) {
        return formPosition != 0 && formOrder.codigoEntregador == row.codigoEntregador
               && formOrder.numeroServico.raw() == row.numeroServico.raw();
    };
    const auto gone = [] {
        RowWriteResult r;
        r.outcome = RowWriteOutcome::OrderGone;
        r.status = Status::error(Code::RecordNotFound);
        r.table = QStringLiteral("SERVICO");
        return r;
    };
    startup::ServicoRecord order;
    std::int64_t orderPosition = 0;
    R stored{};
    if (op != Op::Add) {
        tables::Record row;
        if (const Status s = child.peek(position, row); !s) {
            // The row went with its order.
            if (s.is(Code::RecordNotFound) && formHolds(given)
                && storedOrder(data, given.codigoEntregador, given.numeroServico.raw(), order,
                               orderPosition)
                && orderPosition != formPosition)
                return gone();
            return failed(s, label);
        }
        def.fromRecord(row, stored);
    }
    const R& keyed = op == Op::Delete ? stored : given;
    const std::int32_t deliverer = keyed.codigoEntregador;
    const std::int64_t number = keyed.numeroServico.raw();
    if (const Status s = storedOrder(data, deliverer, number, order, orderPosition); !s)
        return failed(s, QStringLiteral("SERVICO"));
    if (formHolds(keyed) && orderPosition != formPosition)
        return gone();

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
    if (orderPosition != 0) {
        QString table;
        if (const Status t = readOrderTotals(data, deliverer, number, result.totals, &table); !t)
            return failed(t, table);
        // A garment moves the order's forecast date (the item form moved it in the form's
        // order): the date is stored with the garment, as the totals are.
        std::optional<platform::DayNumber> forecast;
        if (!isPayment && op != Op::Delete && formPosition == orderPosition)
            forecast = formOrder.dataPrevistaEntrega;
        bool changedElsewhere = false;
        if (const Status w = writeTotals(servico, orderPosition, order, result.totals, forecast,
                                         formPosition, changedElsewhere);
            !w) {
            servico.rec = formOrder;
            return failed(w, QStringLiteral("SERVICO"));
        }
        if (changedElsewhere) {
            // The form wrote against an order it no longer holds as stored: nothing of it
            // goes in, and the form gets the order as it is now.
            tx.rollback();
            servico.watch();
            if (const Status s = servico.getPosition(orderPosition); !s) {
                servico.rec = formOrder;
                return failed(s, QStringLiteral("SERVICO"));
            }
            RowWriteResult r;
            r.outcome = RowWriteOutcome::OrderChanged;
            r.status = Status::error(Code::RecordChanged);
            r.table = QStringLiteral("SERVICO");
            return r;
        }
    }
    if (const Status c = tx.commit(); !c) {
        servico.rec = formOrder;
        return failed(c, label);
    }
    // The form's order keeps what the form holds, with the totals as stored.
    if (orderPosition != 0 && formPosition == orderPosition) {
        servico.rec = formOrder;
        (void)setStoredTotals(servico.rec, result.totals);
    }
    return result;
}

RowWriteResult dispatch(startup::DataContext& data, OrderRowKind kind, Op op)
{
    return kind == OrderRowKind::Garment ? writeRow(data, startup::itensTable(), op)
                                         : writeRow(data, startup::pagamentoTable(), op);
}

} // namespace

RowWriteResult addOrderRow(startup::DataContext& data, OrderRowKind kind)
{
    return dispatch(data, kind, Op::Add);
}

RowWriteResult changeOrderRow(startup::DataContext& data, OrderRowKind kind)
{
    return dispatch(data, kind, Op::Change);
}

RowWriteResult deleteOrderRow(startup::DataContext& data, OrderRowKind kind)
{
    return dispatch(data, kind, Op::Delete);
}

RowWriteResult recordGiveBack(startup::DataContext& data, const startup::ServicoRecord& order,
                              Money amount, platform::DayNumber today)
{
    auto& pagamento = data.tables().table(startup::pagamentoTable());
    pagamento.rec = {};
    pagamento.rec.codigoEntregador = order.codigoEntregador;
    pagamento.rec.numeroServico = order.numeroServico;
    pagamento.rec.formaPagamento = withdrawalForm();
    pagamento.rec.dataPagamento = today;
    pagamento.rec.valorParcela = withdrawalAmount(amount);
    pagamento.rec.sinal = handOverMark();
    return addOrderRow(data, OrderRowKind::Payment);
}

Status checkOrderAsRead(startup::DataContext& data)
{
    auto& servico = data.tables().table(startup::servicoTable());
    Status s = servico.unchangedSinceRead();
    // A new order's buffer, stored by this form, is not watched: whether it is still there
    // is read all the same.
    if (s && servico.currentRecord() != 0) {
        tables::Record row;
        s = servico.peek(servico.currentRecord(), row);
    }
    if (!s.is(Code::RecordChanged))
        return s;
    servico.watch();
    if (const Status r = servico.getPosition(servico.currentRecord()); !r)
        return r;
    return s;
}

bool setStoredTotals(startup::ServicoRecord& order, const OrderTotals& totals)
{
    const auto owed = Money::fromRaw(totals.items.raw() - totals.paid.raw());
    order.valorServico = totals.items;
    order.valorPago = totals.paid;
    order.valorDeve = owed.value_or(Money{});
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
