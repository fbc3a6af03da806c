// A second station for the withdrawal tests: records `count` cash withdrawals in the data
// folder given and prints "took <number>" for each. Exits 1 on any failure.
#include "orders/followup_rules.h"

#include "startup/tables/pagamento.h"

#include "tests/support/scripted_sink.h"
#include "tests/support/station.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    test_support::Station<test_support::ScriptedSink> station(argv[1]);
    station.data.setTransactionWaitMs(15000);
    auto& pagamento = station.tables.table(startup::pagamentoTable());
    const int count = std::atoi(argv[2]);
    for (int i = 0; i < count; ++i) {
        orders::primeWithdrawal(pagamento.rec, 0, platform::DayNumber{80000 + i});
        pagamento.rec.valorParcela = orders::withdrawalAmount(*orders::Money::parse("10"));
        if (const auto s = orders::addWithdrawal(station.data, pagamento); !s) {
            std::fprintf(stderr, "withdrawal: %s %s\n", qPrintable(s.runtimeText),
                         qPrintable(s.engineText));
            return 1;
        }
        std::printf("took %lld\n", static_cast<long long>(pagamento.rec.numeroServico.raw()));
        std::fflush(stdout);
    }
    return 0;
}
