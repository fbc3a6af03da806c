#pragma once
// The program state of the frame tests: real temporary program and data folders, a message sink
// that answers for the user and keeps every message, and a halt that throws.

#include "shell/app_state.h"
#include "startup/message_sink.h"
#include "startup/program_halt.h"

#include "tests/support/data_folder.h"
#include "tests/support/scripted_sink.h"

#include <QDir>
#include <QString>

#include <deque>
#include <vector>

namespace frame_test {

using ScriptedSink = test_support::ScriptedSink;

// AppState over a program folder and a data folder of their own.
struct Program {
    Program() : halt(sink, &startup::ProgramHalt::throwHalted)
    {
        QDir(programFolder.path()).mkpath(QStringLiteral("dados"));
        app.folders.program = programFolder.path();
        app.folders.data = programFolder.file(QStringLiteral("dados"));
        app.folders.work = workFolder.path();
        app.folders.userConfig = workFolder.path();
        app.folders.commonData = workFolder.path();
        app.messages = &sink;
        app.halt = &halt;
    }

    test_support::DataFolder programFolder;
    test_support::DataFolder workFolder;
    ScriptedSink sink;
    startup::ProgramHalt halt;
    shell::AppState app;
};

} // namespace frame_test
