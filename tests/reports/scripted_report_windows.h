#pragma once
// Report windows for window tests: every question goes to a scripted operator and every page to
// a recording delivery, so a report procedure runs end to end without a window of its own.

#include "shell/frames/ui/report_frame_window.h"
#include "tests/shell/frames/report_frame_fixture.h"

#include <memory>

namespace report_frame_test {

inline shell::frames::ReportWindowsFactory scriptedWindows(ScriptedQuestions& questions,
                                                           RecordingDelivery& delivery)
{
    return [&questions, &delivery](QWidget&, shell::AppState&) {
        struct Questions final : shell::frames::ReportQuestions {
            ScriptedQuestions& to;
            explicit Questions(ScriptedQuestions& q) : to(q) {}
            int ask(const shell::frames::ReportQuestion& q) override { return to.ask(q); }
            std::optional<shell::frames::ReportOutput> chooseOutput(
                const std::vector<shell::frames::ReportOutput>& o) override
            {
                return to.chooseOutput(o);
            }
        };
        struct Delivery final : shell::frames::ReportDelivery {
            RecordingDelivery& to;
            explicit Delivery(RecordingDelivery& d) : to(d) {}
            bool preview(platform::report::PageQueue& p,
                         const shell::frames::PreviewCall& c) override
            {
                return to.preview(p, c);
            }
            bool print(platform::report::PageQueue& p, const std::vector<int>& o,
                       const QString& t) override
            {
                return to.print(p, o, t);
            }
            bool writeFile(shell::frames::ReportOutput o, platform::report::PageQueue& p,
                           const QString& n) override
            {
                return to.writeFile(o, p, n);
            }
        };
        shell::frames::ReportWindows w;
        w.questions = std::make_unique<Questions>(questions);
        w.delivery = std::make_unique<Delivery>(delivery);
        return w;
    };
}

} // namespace report_frame_test
