// A station deleting orders one by one, each with its items and payments in one transaction
// over three files, until the test kills it: it says "ciclo" once the first order is gone.
// Ends with 2 when a table cannot be opened, 3 when a deletion fails.
#include "startup/integrity.h"
#include "startup/tables/itens.h"
#include "startup/tables/pagamento.h"
#include "startup/tables/servico.h"
#include "tests/startup/printing_sink.h"
#include "tests/support/station.h"
#include "tests/support/station_output.h"


int main(int argc, char* argv[])
{
    if (argc < 2)
        return 1;
    test_support::Station<startup_test::PrintingSink> station(argv[1]);
    if (!station.open(startup::servicoTable(), startup::itensTable(), startup::pagamentoTable()))
        return 2;
    auto& orders = station.tables.table(startup::servicoTable());
    for (bool first = true;; first = false) {
        orders.setPhysical();
        if (!orders.next())
            return 0;
        orders.watch();
        if (!orders.get(QStringLiteral("CHAVE_06")) || startup::TxDeleteSERVICO(station.data) != 0)
            return 3;
        if (first) {
            test_support::say("ciclo");
        }
    }
}
