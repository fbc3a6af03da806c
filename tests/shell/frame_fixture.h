#pragma once
// The program state of the frame tests: real temporary program and data folders, a message sink
// that answers for the user and keeps every message, and a halt that throws.

#include "shell/app_state.h"
#include "startup/message_sink.h"
#include "startup/program_halt.h"

#include "tests/support/data_folder.h"

#include <QDir>
#include <QString>

#include <deque>
#include <vector>

namespace frame_test {

class ScriptedSink final : public startup::MessageSink {
public:
    int show(const startup::MessageRequest& request) override
    {
        shown.push_back(request);
        if (answers.empty())
            return static_cast<int>(request.defaultButton);
        const auto answer = answers.front();
        answers.pop_front();
        return static_cast<int>(answer);
    }
    // The texts shown so far, in order.
    std::vector<QString> texts() const
    {
        std::vector<QString> result;
        for (const auto& r : shown)
            result.push_back(r.text);
        return result;
    }
    std::deque<startup::MessageButton> answers;
    std::vector<startup::MessageRequest> shown;
};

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
