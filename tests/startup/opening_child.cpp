// A station opening one registered table of a folder as every procedure does, once the test
// says "vai" on its input (so that several stations open at one moment): it says "pronto" when
// it is waiting for the word and "aberto" once the table is open; each message on the way is
// printed as well. Ends with 0 when the table is open, 2 when the opening ended the program.
#include "startup/data_context.h"
#include "startup/program_halt.h"
#include "startup/table_opening.h"
#include "startup/table_registry.h"
#include "tests/startup/printing_sink.h"

#include "platform/tables/table.h"

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc < 3)
        return 1;
    const startup::RegisteredTable* registered =
        startup::findRegisteredTable(QString::fromLocal8Bit(argv[2]));
    if (!registered || !registered->decl)
        return 1;
    platform::tables::TableSet tables(QString::fromLocal8Bit(argv[1]));
    startup_test::PrintingSink sink;
    startup::ProgramHalt halt(sink, &startup::ProgramHalt::throwHalted);
    startup::DataContext ctx(tables, sink, halt);
    platform::tables::TableInstance& table = tables.instance(*registered->decl);

    std::printf("pronto\n");
    std::fflush(stdout);
    char word[16];
    if (!std::fgets(word, sizeof word, stdin))
        return 1;
    try {
        startup::OpenTableChecked(ctx, table);
    } catch (const startup::ProgramHalted&) {
        return 2;
    }
    if (!table.isOpen())
        return 2;
    std::printf("aberto\n");
    std::fflush(stdout);
    return 0;
}
