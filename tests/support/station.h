#pragma once
// Another station over a data folder, as the child processes of the data tests run one: the
// folder's tables and a data context whose messages go to `Sink` and whose halt throws, with the
// tables opened as every procedure opens them.

#include "platform/tables/typed.h"
#include "startup/data_context.h"
#include "startup/program_halt.h"
#include "startup/table_opening.h"

#include <QString>

namespace test_support {

template <class Sink>
struct Station {
    explicit Station(const char* folder) : tables(QString::fromLocal8Bit(folder)) {}

    // Each table opened in turn as every procedure opens it (the count kept for the run); false
    // when an opening ended the program (its message has gone to the sink).
    template <class... Defs>
    bool open(const Defs&... defs)
    {
        try {
            (startup::openTableCounted(data, tables.table(defs)), ...);
        } catch (const startup::ProgramHalted&) {
            return false;
        }
        return true;
    }

    platform::tables::TableSet tables;
    Sink sink;
    startup::ProgramHalt halt{sink, &startup::ProgramHalt::throwHalted};
    startup::DataContext data{tables, sink, halt};
};

} // namespace test_support
