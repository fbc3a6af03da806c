// Another station for the frame tests: opens an insert form with the auto-number option on the
// test table of the data folder given, prints the code it holds ("reservado <code>"), then waits
// for its input to end or for the test to kill it.
#include "shell/frames/record_form.h"

#include "shell/app_state.h"
#include "startup/program_halt.h"
#include "tests/shell/frames/frames_fixture.h"
#include "tests/support/scripted_sink.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication program(argc, argv);
    if (argc < 3)
        return 2;
    test_support::ScriptedSink sink;
    startup::ProgramHalt halt(sink, &startup::ProgramHalt::throwHalted);
    shell::AppState app;
    app.folders.data = QString::fromLocal8Bit(argv[1]);
    app.folders.program = app.folders.work = QString::fromLocal8Bit(argv[2]);
    app.messages = &sink;
    app.halt = &halt;
    shell::ProcedureContext context(app);
    auto& teste = context.useTable(frames_test::testeTable());
    teste.rec = {};
    shell::frames::FormSettings settings;
    settings.procedure = QStringLiteral("CadastraTeste");
    settings.autoNumberKey = QStringLiteral("CHAVE_01");
    shell::frames::RecordForm form(context, teste, settings, shell::Request::Insert);
    if (!form.start())
        return 1;
    std::printf("reservado %d\n", teste.rec.codigo);
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    return 0;
}
