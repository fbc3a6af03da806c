// Order numbering from the receipt book.
//
// No order is taken on a closed day: the day is checked inside the numbering's transaction,
// which holds FECHAMENTO too.
//
// A new order is reserved by adding it to SERVICO as soon as it has a deliverer: the add is the
// reservation other stations see. The book (ENT:NUMEROTALAO) is read, the order added and the
// book stored inside one transaction, which holds both files' write locks from its start, so a
// second station numbering from the same book waits and then reads the book as moved on.
// Giving the number back is the mirror of it, under the same locks, and only while the book
// still stands at that number: once a later number was handed out, going back would hand the
// later one out twice.
#include "orders/order_numbering.h"

#include "orders/closed_dates.h"
#include "orders/order_rows_internal.h"

#include "startup/tables/entregador.h"
#include "startup/tables/fechamento.h"
#include "startup/tables/itens.h"
#include "startup/tables/pagamento.h"

#include "platform/tables/typed.h"

#include <optional>

namespace orders {

namespace tables = platform::tables;
using tables::Code;
using tables::Status;
using tables::Value;

namespace {

const QString OrderKey = QStringLiteral("CHAVE_06");
const QString RowsKey = QStringLiteral("CHAVE_01");

using detail::Opened;

// Whether a row is stored under the leading values of `table`'s key (the table's buffer stays
// as it was). `found` tells; a failed read is returned.
Status anyRow(startup::DataContext& data, tables::TableInstance& table, const QString& key,
              std::vector<Value> values, bool& found)
{
    found = false;
    return detail::forKeyRows(data, table, key, std::move(values),
                              [&found](const tables::Record&, std::int64_t) {
                                  found = true;
                                  return detail::RowStep::Stop;
                              });
}

std::vector<Value> orderKey(std::int32_t deliverer, std::int64_t number)
{
    return {Value(std::int64_t{deliverer}), Value(number)};
}

} // namespace

QString bookFinishedMessage()
{
    return QStringLiteral("Este talão já está concluído.|Utiliza o cadastro dos entregadores "
                          "para incluir nova numeracão");
}

Status anyDelivererRegistered(startup::DataContext& data, bool& found)
{
    return anyRow(data, data.tables().table(startup::entregadorTable()), RowsKey, {}, found);
}

QString noDelivererMessage()
{
    return QStringLiteral("Cadastre um entregador com o talão de recibos");
}

bool bookHasNumberLeft(std::uint32_t numeroTalao, std::uint32_t numeroTalao1)
{
    return numeroTalao < numeroTalao1;
}

std::int64_t nextNumberFromBook(std::uint32_t numeroTalao, bool delivererHasOrders)
{
    return delivererHasOrders ? std::int64_t{numeroTalao} + 1 : std::int64_t{numeroTalao};
}

NumberingResult AllocateOrderNumber(startup::DataContext& data, std::int32_t deliverer,
                                    const startup::ServicoRecord& primed,
                                    const QString& receivingOperator, platform::DayNumber day,
                                    int tries)
{
    auto& orders = data.tables().table(startup::servicoTable());
    auto& books = data.tables().table(startup::entregadorTable());
    auto& closedDays = data.tables().table(startup::fechamentoTable());
    const Opened opened(data, {&orders, &books, &closedDays});

    startup::ServicoRecord order = primed;
    order.codigoEntregador = deliverer;
    order.usuarioRecebimento = receivingOperator.left(30);
    order.tipoColeta = QStringLiteral("B");
    order.tipoEntrega = QStringLiteral("B");
    order.incompleto = 1;   // until the order is completed (F11)

    NumberingResult result;
    for (int attempt = 0; attempt < std::max(tries, 1); ++attempt) {
        tables::Transaction tx(data.tables(), opened.tables(), data.transactionWaitMs());
        if (!tx.status())
            return {NumberingOutcome::Failed, 0, tx.status()};
        // Read under the transaction's lock of FECHAMENTO: a closing at another station waits
        // for this order, or this order for the closing.
        const ClosedDateVerdict verdict = newOrderVerdict(data, day);
        if (!verdict.status)
            return {NumberingOutcome::Failed, 0, verdict.status};
        if (verdict.refused()) {
            orders.rec = order;
            NumberingResult closed{NumberingOutcome::ClosedDate, 0, Status::ok()};
            closed.closedDay = verdict.closedDay;
            return closed;
        }
        books.rec = startup::EntregadorRecord{};
        books.rec.codigo = deliverer;
        if (const Status s = books.get(QStringLiteral("CHAVE_01")); !s) {
            orders.rec = order;
            return {s.is(Code::RecordNotFound) ? NumberingOutcome::NoDeliverer
                                               : NumberingOutcome::Failed,
                    0, s};
        }
        if (!bookHasNumberLeft(books.rec.numeroTalao, books.rec.numeroTalao1)) {
            orders.rec = order;
            return {NumberingOutcome::BookFinished, 0, Status::ok()};
        }
        bool hasOrders = false;
        if (const Status s = anyRow(data, orders, OrderKey, {Value(std::int64_t{deliverer})},
                                    hasOrders);
            !s)
            return {NumberingOutcome::Failed, 0, s};
        const std::int64_t number = nextNumberFromBook(books.rec.numeroTalao, hasOrders);
        const auto typed = platform::Decimal<9, 0>::fromRaw(number);
        if (!typed)
            return {NumberingOutcome::BookFinished, 0, Status::ok()};
        orders.rec = order;
        orders.rec.numeroServico = *typed;
        if (const Status s = orders.add(); !s) {
            tx.rollback();
            orders.rec = order;
            result = {s.is(Code::DuplicateKey) ? NumberingOutcome::Collided
                                               : NumberingOutcome::Failed,
                      0, s};
            if (!s.is(Code::DuplicateKey))
                return result;
            continue;
        }
        books.rec.numeroTalao = static_cast<std::uint32_t>(number);
        if (const Status s = books.put(); !s)
            return {NumberingOutcome::Failed, 0, s};
        if (const Status s = tx.commit(); !s)
            return {NumberingOutcome::Failed, 0, s};
        return {NumberingOutcome::Numbered, number, Status::ok()};
    }
    return result;
}

AbandonResult ReturnOrderNumber(startup::DataContext& data, std::int32_t deliverer,
                                std::int64_t number, const startup::HeldOrder& held)
{
    auto& orders = data.tables().table(startup::servicoTable());
    auto& items = data.tables().table(startup::itensTable());
    auto& payments = data.tables().table(startup::pagamentoTable());
    auto& books = data.tables().table(startup::entregadorTable());
    const Opened opened(data, {&orders, &items, &payments, &books});
    tables::Transaction tx(data.tables(), opened.tables(), data.transactionWaitMs());
    if (!tx.status())
        return {AbandonOutcome::Failed, tx.status()};

    // The form's copy stays as it is until the order is deleted.
    std::optional<detail::KeptBuffer<startup::ServicoRecord>> kept(std::in_place, orders);
    // The order given up: the record the form holds, checked as held (one stored under its key
    // since is another's); without one, the order stored under the key.
    startup::HeldOrder order = held;
    if (!order.held()) {
        std::int64_t at = 0;
        if (const Status s = detail::forKeyRows(data, orders, OrderKey, orderKey(deliverer, number),
                                                [&at](const tables::Record&, std::int64_t p) {
                                                    at = p;
                                                    return detail::RowStep::Stop;
                                                });
            !s)
            return {AbandonOutcome::Failed, s};
        if (at == 0)
            return {AbandonOutcome::Gone, Status::ok()};
        order = {at, deliverer, number, 0};
    }
    std::int64_t version = 0;
    if (const Status s = startup::checkHeldOrder(data, order, nullptr, &version); !s) {
        if (s.is(Code::RecordNotFound))
            return {AbandonOutcome::Gone, Status::ok()};
        if (s.is(Code::RecordChanged))
            return {AbandonOutcome::Changed, s};
        return {AbandonOutcome::Failed, s};
    }
    for (auto* rows : {static_cast<tables::TableInstance*>(&items),
                       static_cast<tables::TableInstance*>(&payments)}) {
        bool found = false;
        if (const Status s = anyRow(data, *rows, RowsKey, orderKey(deliverer, number), found); !s)
            return {AbandonOutcome::Failed, s};
        if (found)
            return {AbandonOutcome::Kept, Status::ok()};
    }
    orders.setCurrent(order.position, version, true);
    if (const Status s = orders.remove(); !s)
        return {AbandonOutcome::Failed, s};
    AbandonOutcome outcome = AbandonOutcome::Deleted;
    books.rec = startup::EntregadorRecord{};
    books.rec.codigo = deliverer;
    const Status read = books.get(QStringLiteral("CHAVE_01"));
    if (!read && !read.is(Code::RecordNotFound))
        return {AbandonOutcome::Failed, read};
    if (read && std::int64_t{books.rec.numeroTalao} == number) {
        bool hasOrders = false;
        if (const Status s = anyRow(data, orders, OrderKey, {Value(std::int64_t{deliverer})},
                                    hasOrders);
            !s)
            return {AbandonOutcome::Failed, s};
        // With other orders the book holds the last number handed out; without any it holds
        // the next one, which is this number again.
        if (hasOrders && books.rec.numeroTalao > 0) {
            books.rec.numeroTalao -= 1;
            if (const Status s = books.put(); !s)
                return {AbandonOutcome::Failed, s};
        }
        outcome = AbandonOutcome::Returned;
    }
    if (const Status s = tx.commit(); !s)
        return {AbandonOutcome::Failed, s};
    kept.reset();
    orders.rec = startup::ServicoRecord{};
    return {outcome, Status::ok()};
}

} // namespace orders
