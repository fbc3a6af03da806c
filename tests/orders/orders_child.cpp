// A second station for the numbering tests: numbers `count` orders of one deliverer's book in
// the data folder given, giving every third one up at once, and prints "kept <number>" for
// each order it leaves stored and "dropped <number>" for each it gave up. Exits 1 on any
// failure.
#include "orders/order_numbering.h"

#include "startup/data_context.h"
#include "startup/program_halt.h"
#include "startup/table_opening.h"
#include "startup/tables/entregador.h"
#include "startup/tables/itens.h"
#include "startup/tables/pagamento.h"
#include "startup/tables/servico.h"

#include "tests/support/scripted_sink.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4)
        return 2;
    platform::tables::TableSet set{QString::fromLocal8Bit(argv[1])};
    test_support::ScriptedSink sink;
    startup::ProgramHalt halt{sink, &startup::ProgramHalt::throwHalted};
    startup::DataContext data{set, sink, halt};
    data.setTransactionWaitMs(10000);
    // The tables stay open for the run, as the order form keeps them.
    startup::openTableCounted(data, set.table(startup::servicoTable()));
    startup::openTableCounted(data, set.table(startup::entregadorTable()));
    startup::openTableCounted(data, set.table(startup::itensTable()));
    startup::openTableCounted(data, set.table(startup::pagamentoTable()));
    const int deliverer = std::atoi(argv[2]);
    const int count = std::atoi(argv[3]);
    for (int i = 0; i < count; ++i) {
        const auto r = orders::AllocateOrderNumber(data, deliverer, startup::ServicoRecord{},
                                                   QStringLiteral("estação"));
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
        std::printf("kept %lld\n", static_cast<long long>(r.number));
        std::fflush(stdout);
    }
    return 0;
}
