// A second station for the numbering tests and for a station stopped while it types an order.
//
// `orders_child <folder> <deliverer> <count> [<day>]` numbers `count` orders of one deliverer's
// book in the data folder given, taken on the day number given (today when none), giving every
// third one up at once, and prints "kept <number>" for each order it leaves stored, "dropped
// <number>" for each it gave up and "closed <day>" for each the closed day refused. The first
// order it keeps gets a payment ("paid <number>", printed before "kept"); when the day is first
// refused, it tries to give that paid order up and prints "paid-given-up <number> <outcome>"
// (the `AbandonOutcome` as a number).
//
// `orders_child <folder> garment <deliverer> <day> <roupa> <tecido> <quantity>` takes a new
// order on the day number given as today, as the order form does (numbered, its header stored
// with the shop's forecast), then writes one garment as the item form does (priced, the
// order's forecast moved by the fabric's days), prints "garment <number>" and waits to be
// killed, before any finishing.
//
// Exits 1 on any failure.
#include "orders/item_pricing.h"
#include "orders/order_numbering.h"
#include "orders/order_rows.h"
#include "orders/order_totals.h"

#include "startup/tables/entregador.h"
#include "startup/tables/itens.h"
#include "startup/tables/pagamento.h"
#include "startup/tables/preco.h"
#include "startup/tables/roupa.h"
#include "startup/tables/servico.h"
#include "startup/tables/tecido.h"
#include "startup/tables/usuario.h"

#include "tests/support/scripted_sink.h"
#include "tests/support/shop_data.h"
#include "tests/support/station.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>
#include <cstring>

namespace {

int failed(const char* what, const platform::tables::Status& s)
{
    std::fprintf(stderr, "%s: %s %s\n", what, qPrintable(s.runtimeText), qPrintable(s.engineText));
    return 1;
}

using OrderStation = test_support::Station<test_support::ScriptedSink>;

int takeGarment(OrderStation& station, char** argv)
{
    auto& data = station.data;
    auto& set = station.tables;
    const int deliverer = std::atoi(argv[3]);
    const platform::DayNumber day{std::atoi(argv[4])};
    if (!station.open(startup::usuarioTable(), startup::roupaTable(), startup::tecidoTable(),
                      startup::precoTable()))
        return 1;
    auto& settings = set.table(startup::usuarioTable());
    settings.setPhysical();
    if (const auto s = settings.next(); !s)
        return failed("settings", s);
    const auto r = orders::AllocateOrderNumber(data, deliverer, startup::ServicoRecord{},
                                               QStringLiteral("estação 2"), day);
    if (r.outcome != orders::NumberingOutcome::Numbered)
        return failed("numbering", r.status);
    // The header saved before the first garment, with the shop's forecast.
    auto& servico = set.table(startup::servicoTable());
    servico.rec.dataLancamento = day;
    servico.rec.dataPrevistaEntrega =
        orders::deliveryForecast(day, settings.rec.qtdadeDiasEntrega);
    if (const auto s = servico.put(); !s)
        return failed("header", s);
    // The order the form holds from its numbering on.
    startup::HeldOrder held = startup::heldOrderAt(servico);
    // The item form: the garment priced, the order's forecast moved, the garment written.
    auto& itens = set.table(startup::itensTable());
    itens.rec = startup::ItensRecord{};
    itens.rec.codigoEntregador = deliverer;
    itens.rec.numeroServico = *orders::itemOrderNumber(servico.rec.numeroServico);
    itens.rec.nomeRoupa = QString::fromUtf8(argv[5]);
    itens.rec.nomeTecido = QString::fromUtf8(argv[6]);
    itens.rec.nomeCor = QStringLiteral("AZUL");
    itens.rec.atividade = QStringLiteral("L/P");
    itens.rec.quantidade = *platform::Decimal<7, 2>::parse(argv[7]);
    itens.rec.emiteEtiqueta = 1;
    auto& roupa = set.table(startup::roupaTable());
    auto& tecido = set.table(startup::tecidoTable());
    auto& preco = set.table(startup::precoTable());
    orders::FetchItemPriceRows(itens.rec, roupa, tecido, preco);
    if (!orders::PriceOrderItem(itens.rec, servico.rec.tipoColeta, preco.rec))
        return 1;
    servico.rec.dataPrevistaEntrega = orders::AdjustOrderForecast(
        day, servico.rec.dataPrevistaEntrega, tecido.rec.diasEntregue);
    const auto written = orders::addOrderRow(data, orders::OrderRowKind::Garment, &held);
    if (written.outcome != orders::RowWriteOutcome::Written)
        return failed("garment", written.status);
    std::printf("garment %lld\n", static_cast<long long>(r.number));
    std::fflush(stdout);
    for (;;)
        QThread::sleep(1);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const bool garment = argc == 8 && std::strcmp(argv[2], "garment") == 0;
    if (argc != 4 && argc != 5 && !garment)
        return 2;
    OrderStation station(argv[1]);
    auto& data = station.data;
    auto& set = station.tables;
    data.setTransactionWaitMs(10000);
    // The tables stay open for the run, as the order form keeps them.
    if (!station.open(startup::servicoTable(), startup::entregadorTable(), startup::itensTable(),
                      startup::pagamentoTable()))
        return 1;
    if (garment)
        return takeGarment(station, argv);
    const int deliverer = std::atoi(argv[2]);
    const int count = std::atoi(argv[3]);
    const platform::DayNumber day = argc == 5 ? platform::DayNumber{std::atoi(argv[4])}
                                              : platform::today();
    std::int64_t paid = 0;
    bool refusedOnce = false;
    for (int i = 0; i < count; ++i) {
        const auto r = orders::AllocateOrderNumber(data, deliverer, startup::ServicoRecord{},
                                                   QStringLiteral("estação"), day);
        if (r.outcome == orders::NumberingOutcome::ClosedDate) {
            std::printf("closed %d\n", r.closedDay.value);
            std::fflush(stdout);
            // The paid order stays whatever the day: giving it up after the closing keeps it.
            if (!refusedOnce && paid != 0) {
                const auto back = orders::ReturnOrderNumber(data, deliverer, paid);
                std::printf("paid-given-up %lld %d\n", static_cast<long long>(paid),
                            static_cast<int>(back.outcome));
                std::fflush(stdout);
            }
            refusedOnce = true;
            continue;
        }
        if (r.outcome != orders::NumberingOutcome::Numbered) {
            std::fprintf(stderr, "numbering: %d %s\n", static_cast<int>(r.outcome),
                         qPrintable(r.status.runtimeText + QLatin1Char(' ')
                                    + r.status.engineText));
            return 1;
        }
        if (i % 3 == 2) {
            const auto back = orders::ReturnOrderNumber(data, deliverer, r.number);
            if (back.outcome == orders::AbandonOutcome::Failed) {
                std::fprintf(stderr, "return: %s\n", qPrintable(back.status.runtimeText));
                return 1;
            }
            std::printf("dropped %lld\n", static_cast<long long>(r.number));
            std::fflush(stdout);
            continue;
        }
        if (paid == 0) {
            auto& payments = set.table(startup::pagamentoTable());
            payments.rec = test_support::ShopData::paymentRow(
                deliverer, r.number, QStringLiteral("Dinheiro"), "10", day);
            if (const auto s = payments.add(); !s)
                return failed("payment", s);
            paid = r.number;
            std::printf("paid %lld\n", static_cast<long long>(paid));
        }
        std::printf("kept %lld\n", static_cast<long long>(r.number));
        std::fflush(stdout);
    }
    return 0;
}
