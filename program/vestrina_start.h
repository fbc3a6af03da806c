#pragma once
// vestrina's start as its main makes it, for the program and for the benchmarks that time the
// program itself: the application's settings, the program's message window, and the main frame
// on the chosen data folder with every procedure registered.

#include "program/program_entry.h"

#include <memory>

namespace shell {
class NeatMessageSink;
class QtMessageSink;
}

namespace program {

class VestrinaStart {
public:
    // Sets up the running application as the three programs do (shell::prepareProgram: numbers
    // in the C locale, the name, Qt's pt_BR translations, the watch of the keys and clicks
    // given) and keeps the heap's freed memory while it runs.
    static void prepareApplication();

    // The options of ProgramEntry for vestrina, the program folder taken from
    // VESTRINA_PASTA_PROGRAMA; the object must outlive the ProgramEntry call.
    VestrinaStart();
    ~VestrinaStart();
    VestrinaStart(const VestrinaStart&) = delete;
    VestrinaStart& operator=(const VestrinaStart&) = delete;

    ProgramEntryOptions options;

private:
    std::unique_ptr<shell::QtMessageSink> m_plainMessages;
    std::unique_ptr<shell::NeatMessageSink> m_programMessages;
};

} // namespace program
