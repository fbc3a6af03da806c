#pragma once
// A grid report as the menu starts it: the output (paper or a PDF file), the member's parameter
// window and fill process, the print settings, the crosstab read from the run's work table, its
// pages, and the preview, the printer or the PDF file. The window is the run's progress window.

#include "reports/grids/crosstab_settings.h"
#include "reports/grids/grid_members.h"
#include "shell/reporting/ui/report_frame_window.h"
#include "shell/ui/procedure_window.h"

#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace platform::report {
class PageQueue;
}

namespace reports::grids {

class CrosstabModel;
class GridFill;

// What the procedure asks the operator through; tests answer instead.
struct GridWindows {
    shell::reporting::ReportWindowsFactory windows;   // questions, preview, printer
    // The PDF file chosen in the save dialog (`proposed` offered); empty when cancelled.
    std::function<QString(QWidget* parent, const QString& proposed)> choosePdfFile;
    // Shows the settings window; false when the operator did not confirm.
    std::function<bool(QWidget* parent, CrosstabSettings& settings)> confirmSettings;
    // The member's parameter window, called from `caller`; `done(true)` once the operator
    // confirmed a selection (left in the program's range values).
    std::function<void(shell::ProcedureWindow& caller, FillKind kind,
                        std::function<void(bool)> done)>
        askSelection;
};

// The name a chosen PDF file is written under: as chosen when it ends in ".pdf" in any case,
// else with ".PDF" added.
QString pdfFileName(const QString& chosen);

class GridReportProcedure final : public shell::ProcedureWindow {
    Q_OBJECT
public:
    GridReportProcedure(shell::ProcedureContext& context, const GridMember& member,
                        GridWindows windows = {}, QWidget* parent = nullptr);
    ~GridReportProcedure() override;

    // The step the run is in, for tests: "fill", or empty between steps.
    QString stepName() const;

protected:
    void onOpened() override;
    bool queryClose() override;
    void onClosing() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum class Step { None, Fill };

    void begin();
    void startFill();
    void fillTick();
    void fillEnded();
    void print(CrosstabModel model);
    void onCancel();
    void showProgress(const QString& title, const QString& userText);
    void setPercent(int percent, const QString& text);
    void note(const QString& text, bool exclamation);
    void nothingToPrint();
    bool anotherGridRunning() const;
    void end(shell::Response response);
    shell::reporting::ReportQuestions& questions();

    const GridMember& m_member;
    GridWindows m_hooks;
    shell::reporting::ReportWindows m_windows;
    CrosstabSettings m_settings;
    QString m_pdfFile;
    bool m_pdfChosen = false;
    bool m_cancelAsked = false;   // "Cancela" or Esc while filling: the run ends without a word
    Step m_step = Step::None;
    std::unique_ptr<GridFill> m_fill;
    QLabel* m_userText = nullptr;
    QProgressBar* m_bar = nullptr;
    QLabel* m_percent = nullptr;
    QPushButton* m_cancel = nullptr;
    QTimer* m_timer = nullptr;
};

} // namespace reports::grids
