#pragma once
// The report procedure: a window procedure whose window is the report's progress window. It
// asks the preview question, runs the report in steps from a timer (so other windows stay
// usable and "Cancela" answers), and ends in the preview, on the printer or with a note.

#include "shell/reporting/report_frame.h"
#include "shell/ui/procedure_window.h"

#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace shell::reporting {

// The windows a report talks to the operator through.
struct ReportWindows {
    std::unique_ptr<ReportQuestions> questions;
    std::unique_ptr<ReportDelivery> delivery;
};
// Makes them for a report procedure's window.
using ReportWindowsFactory = std::function<ReportWindows(QWidget& window, shell::AppState& app)>;
// The program's own: the message window (or a message box) and the preview, printer and files.
ReportWindows programReportWindows(QWidget& window, shell::AppState& app);

// The controls of a run's progress window, top to bottom: the operator's text, the thermometer
// (0 to 100), the percentage and "Cancela".
struct ProgressControls {
    QLabel* userText = nullptr;
    QProgressBar* bar = nullptr;
    QLabel* percent = nullptr;
    QPushButton* cancel = nullptr;
};
// Lays them out in `window`, titled "Progresso..." and named ProgressWindow.
ProgressControls addProgressControls(QWidget& window);

// Builds a report's job in the procedure's context.
using ReportJobFactory =
    std::function<std::unique_ptr<ReportJob>(shell::ProcedureContext& context)>;

// States: created → asking (preview question, output choice; the window hidden) → reading
// (progress shown, timer running) → delivering (preview, printer or note) → ended. The
// procedure ends with the run's response: 1 when the report was completed (after the preview:
// when it was printed from there), 2 otherwise.
class ReportProcedure final : public shell::ProcedureWindow {
    Q_OBJECT
public:
    ReportProcedure(shell::ProcedureContext& context, ReportProcedureSettings settings,
                    const ReportJobFactory& job, ReportWindowsFactory windows = {},
                    QWidget* parent = nullptr);
    ~ReportProcedure() override;

    // The run, from its start until the procedure closes (tests read its progress).
    const ReportRunner* runner() const { return m_runner.get(); }
    // True while records are read behind the progress window (not while a question is open).
    bool isReading() const;

protected:
    void onOpened() override;
    // Closing the window while the report reads is a press of "Cancela".
    bool queryClose() override;
    void onClosing() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void onCancel();
    void onTick();
    void begin();
    void deliver();
    void show(const RunProgress& progress);

    ReportProcedureSettings m_settings;
    std::unique_ptr<ReportJob> m_job;
    ReportWindowsFactory m_windowsFactory;
    ReportWindows m_windows;
    std::unique_ptr<ReportRunner> m_runner;
    QProgressBar* m_bar = nullptr;
    QLabel* m_userText = nullptr;
    QLabel* m_percent = nullptr;
    QPushButton* m_cancel = nullptr;
    QTimer* m_timer = nullptr;
    int m_shown = -1;
    bool m_asking = false;
    bool m_delivering = false;
};

} // namespace shell::reporting
