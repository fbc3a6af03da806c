#pragma once
// Report windows for window tests: every question goes to a scripted operator and every page to
// a recording delivery, so a report procedure runs end to end without a window of its own.

#include "shell/reporting/ui/report_frame_window.h"
#include "tests/shell/reporting/report_frame_fixture.h"

#include <memory>

namespace report_frame_test {

inline shell::reporting::ReportWindowsFactory scriptedWindows(ScriptedQuestions& questions,
                                                           RecordingDelivery& delivery)
{
    return [&questions, &delivery](QWidget&, shell::AppState&) {
        shell::reporting::ReportWindows w;
        w.questions = std::make_unique<ForwardingQuestions>(questions);
        w.delivery = std::make_unique<ForwardingDelivery>(delivery);
        return w;
    };
}

} // namespace report_frame_test
