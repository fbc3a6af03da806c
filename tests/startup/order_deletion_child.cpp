// A station deleting orders one by one, each with its items and payments in one transaction
// over three files, until the test kills it: it says "ciclo" once the first order is gone.
// Ends with 2 when a table cannot be opened, 3 when a deletion fails.
#include "startup/data_context.h"
#include "startup/integrity.h"
#include "startup/program_halt.h"
#include "startup/table_opening.h"
#include "startup/tables/itens.h"
#include "startup/tables/pagamento.h"
#include "startup/tables/servico.h"
#include "tests/startup/printing_sink.h"

#include "platform/tables/typed.h"

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc < 2)
        return 1;
    platform::tables::TableSet tables(QString::fromLocal8Bit(argv[1]));
    startup_test::PrintingSink sink;
    startup::ProgramHalt halt(sink, &startup::ProgramHalt::throwHalted);
    startup::DataContext ctx(tables, sink, halt);
    auto& orders = tables.table(startup::servicoTable());
    try {
        for (platform::tables::TableInstance* t :
             {static_cast<platform::tables::TableInstance*>(&orders),
              static_cast<platform::tables::TableInstance*>(&tables.table(startup::itensTable())),
              static_cast<platform::tables::TableInstance*>(
                  &tables.table(startup::pagamentoTable()))})
            startup::openTableCounted(ctx, *t);
    } catch (const startup::ProgramHalted&) {
        return 2;
    }
    for (bool first = true;; first = false) {
        orders.setPhysical();
        if (!orders.next())
            return 0;
        orders.watch();
        if (!orders.get(QStringLiteral("CHAVE_06")) || startup::TxDeleteSERVICO(ctx) != 0)
            return 3;
        if (first) {
            std::printf("ciclo\n");
            std::fflush(stdout);
        }
    }
}
