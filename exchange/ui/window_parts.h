#pragma once
// Pieces the data-exchange windows share: the "&Sim" and "&Não" buttons of the standard window
// frame, the check of the main frame's "Exclusão" right, the folder an export writes to, and
// the progress window a stepped export runs behind.

#include "shell/progress_text.h"
#include "shell/reporting/report_range.h"
#include "shell/ui/progress_bar.h"

#include <QString>

#include <utility>
#include <vector>

class QBoxLayout;
class QLineEdit;
class QPushButton;
class QWidget;

namespace shell {
struct AppState;
struct ReportRange;
class ProcedureWindow;
}

namespace exchange {

// Adds "&Sim" (default, tip "Confirma a ação") and "&Não" (left out of the tab order, tip
// "Cancela a ação") to the right end of `layout`; the buttons are named OkButton and
// CancelButton.
void addYesNoButtons(shell::ProcedureWindow& window, QBoxLayout* layout, QPushButton*& yes,
                     QPushButton*& no);

// Reads each entry into its shared range value in turn. At one that is not a value: a beep,
// the focus on it and false; the values read before it stay. The caller shows the values again.
using RangeEntries = std::vector<std::pair<QLineEdit*, shell::reporting::RangeField>>;
bool takeRangeEntries(shell::ReportRange& range, const RangeEntries& entries);

// The rights of an export window (the register exports, the cash book): "Access" alone, set by
// an administrator with Ctrl+F8 in the window, as for every other procedure. Personal data
// leave the shop only with it.
QString exportRightsItems();

// Whether the operator holds the "Exclusão" right of the main frame.
bool holdsDeletionRight(shell::AppState& app);

// The folder the last export was written to, kept in vestrina.INI; the program folder until
// one was chosen.
QString lastExportFolder(const shell::AppState& app);
void rememberExportFolder(const shell::AppState& app, const QString& folder);

// Runs an export already started (its progress Writing) behind the "Processando Registros"
// progress window, `userText` over the bar: each tick calls `step` once, which writes a slice
// and returns the run's progress (Writing, Done or Failed); the bar shows run.percent(). True
// when the run reached its end, false when the operator cancelled it with "Cancela" or Esc.
template <class Run, class Step>
bool runExportSteps(const Run& run, Step step, const QString& userText, QWidget* parent)
{
    using Progress = typename Run::Progress;
    shell::ProgressWindow progress(
        QStringLiteral("Processando Registros"),
        [&run, step] {
            const Progress p = step();
            return shell::ProgressStep{run.percent(),
                                       shell::progressLineText(run.percent(), p == Progress::Done),
                                       p != Progress::Writing};
        },
        parent);
    progress.setUserText(userText);
    return progress.run();
}

} // namespace exchange
