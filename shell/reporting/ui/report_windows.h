#pragma once
// The windows of the report frame: its questions through the program's message window, the
// output choice "Selecione uma Saída", the progress window that steps a run from a timer, and
// what happens to finished pages (preview, printer, files).

#include "platform/report/output/report_outputs.h"
#include "shell/reporting/report_runner.h"
#include "shell/reporting/selection_process.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QPrinter;
class QProgressBar;
class QTimer;

namespace platform::report {
class PageQueue;
}

namespace shell {
class NeatMessageHook;
}

namespace startup {
class MessageSink;
}

namespace shell::reporting {

// The wait notice as a small window without buttons ("IndexWindow"), drawn at once: the work
// it covers keeps the event loop busy until closeNotice().
class WindowNotices final : public ReportNotices {
public:
    explicit WindowNotices(QWidget* parent);
    ~WindowNotices() override;
    void showNotice(const WaitNotice& notice) override;
    void closeNotice() override;

private:
    QWidget* m_parent;
    std::unique_ptr<QDialog> m_window;
};

// Questions and notes through the program's message window; a plain message box when the
// program has none (tests of other windows, tools). The wait notice is a WindowNotices.
class WindowReportQuestions final : public ReportQuestions {
public:
    explicit WindowReportQuestions(QWidget* parent, shell::NeatMessageHook* messages = nullptr);
    int ask(const ReportQuestion& question) override;
    std::optional<ReportOutput> chooseOutput(const std::vector<ReportOutput>& outputs) override;
    void showNotice(const WaitNotice& notice) override { m_notices.showNotice(notice); }
    void closeNotice() override { m_notices.closeNotice(); }

private:
    QWidget* m_parent;
    shell::NeatMessageHook* m_messages;
    WindowNotices m_notices;
};

// Finished pages to the preview, the default printer and files the operator names.
// How pages go to a printer: printReportPages; tests record the printer instead.
using PagePrinter = std::function<platform::report::OutputStatus(
    QPrinter& printer, const platform::report::PageQueue& pages, const std::vector<int>& order,
    const QString& jobTitle)>;

// Where a print goes once its printer was looked for: to the printer found (Ready), to the one
// the operator chose among the installed ones (Chosen), to a PDF file, or nowhere.
enum class PrinterReach { Ready, Chosen, SavePdf, Cancelled };

// The printers installed now and the system's default among them (empty when none is).
struct InstalledPrinters {
    QStringList names;
    QString defaultName;
    // No printer could be listed because the print service could not be reached (not running,
    // its socket gone): its printers are unknown, not absent.
    bool serviceOutOfReach = false;
};
// The system's printers; tests stand in their own list with setInstalledPrintersSource (an
// empty function puts the system's back).
InstalledPrinters installedPrinters();
void setInstalledPrintersSource(std::function<InstalledPrinters()> source);
// Points `printer` at the installed printer `name`. The system ignores a name it does not
// know, so tests that stand in their own printers stand in the choice too, with
// setPrinterSelection (an empty function puts the system's back).
void selectPrinter(QPrinter& printer, const QString& name);
void setPrinterSelection(std::function<void(QPrinter& printer, const QString& name)> select);

// Puts on `printer` the printer `wanted` names (the settings' choice; empty: the system's
// default). When that printer is not installed now (switched off, unplugged, removed from
// CUPS), no printer is installed at all, or the print service cannot be reached, the operator
// is told which in a message titled `title`
// (the report's name) that names the printer, and chooses: look for it again ("Insiste"),
// save a PDF file instead ("Sim") or print nothing ("Não", the default). With
// `offerInstalled` and other printers installed, "Ignora" opens "Selecione a Impressora" with
// them, and the one chosen there prints (Chosen; cancelled: the question again). Never a PDF
// written without being asked. `messages` null: a plain message box over `parent`. Installed
// is all it looks for: whether the print service takes the job is its answer to the job
// itself, read where the pages go out (platform::report::PagePrinting).
PrinterReach reachPrinter(QWidget* parent, startup::MessageSink* messages, const QString& title,
                          QPrinter& printer, const QString& wanted, bool offerInstalled = false);

// The message of reachPrinter: the printer named (empty: none was named), whether any printer
// is installed or the print service could not be reached (`system`), whether the installed ones
// are offered, and the choices.
QString unreachablePrinterText(const QString& wanted, const InstalledPrinters& system,
                               bool offerInstalled = false);

// Why no printer can be listed (`system` has none): the print service out of reach, or no
// printer installed; a sentence without its full stop.
QString noPrinterText(const InstalledPrinters& system);

// The dialog "Selecione a Impressora": `installed` in a list, `preselected` chosen. Returns
// the printer chosen; empty when cancelled.
QString choosePrinterDialog(QWidget* parent, const QStringList& installed,
                            const QString& preselected);

// The PDF file offered when pages meant for a printer are saved instead: the job's title (the
// report's, as its pages show it) with ".PDF"; "/" and "\\" become "-", ":" goes.
QString pdfPresetName(const QString& jobTitle);

// Sends `order` of `pages` to `printer` as one job through `print`. Returns the reason nothing
// was printed; empty once printed.
QString sendToPrinter(QPrinter& printer, const platform::report::PageQueue& pages,
                      const std::vector<int>& order, const QString& jobTitle,
                      const PagePrinter& print);

// `printerName` (the printer set-up's choice, read at each print) must outlive the delivery;
// without it the system's default printer prints.
class WindowReportDelivery final : public ReportDelivery {
public:
    explicit WindowReportDelivery(QWidget* parent, const QString* printerName = nullptr,
                                  startup::MessageSink* messages = nullptr);
    void setPagePrinter(PagePrinter print) { m_printPages = std::move(print); }
    bool preview(platform::report::PageQueue& pages, const PreviewCall& call) override;
    bool print(platform::report::PageQueue& pages, const std::vector<int>& order,
               const QString& jobTitle) override;
    bool writeFile(ReportOutput output, platform::report::PageQueue& pages,
                   const QString& presetName) override;

private:
    QString chosenPrinter() const { return m_printerName ? *m_printerName : QString(); }

    QWidget* m_parent;
    const QString* m_printerName;
    startup::MessageSink* m_messages;
    PagePrinter m_printPages;
};

// How a save of pages to a file ended.
enum class SaveOutcome {
    Written,      // the file was written, and the operator told where
    NotWritten,   // the save dialog cancelled, or the writing stopped: no file, nothing said
    Failed,       // the file could not be written; the operator was told why
};

// What a save says besides its own words. With `later` empty it says them in a plain message
// box; otherwise through `messages` (the program's message window; null: a plain box), with
// `later.savedToFile` and `later.hint` after "Relatório gravado em …" and the hint after the
// reason a write failed.
struct SaveTelling {
    startup::MessageSink* messages = nullptr;
    LaterPrint later;
};

// Asks where to write `order` of `pages` as `output` (offering `presetName` in the user's
// documents folder), writes it and says so (see SaveTelling).
SaveOutcome saveReportFile(QWidget* parent, ReportOutput output,
                           platform::report::PageQueue& pages, const std::vector<int>& order,
                           const QString& presetName, const SaveTelling& telling = {});

// saveReportFile, true only once the file was written.
bool saveReportOutput(QWidget* parent, ReportOutput output, platform::report::PageQueue& pages,
                      const std::vector<int>& order, const QString& presetName);

// A message box that shows `text` as plain text (paths and data may hold "<" or "&").
void showPlainMessage(QWidget* parent, const QString& title, const QString& text, bool warning);

// Writes `order` of `pages` as `output` to `path`. Every file (PDF, HTML, text) is written page
// by page behind the progress window ("Gerando Relatório", the bar by pages written), so the
// screen stays drawn and "Cancela" or Esc stops it; a cancelled writing leaves no file and
// returns a failure without text.
platform::report::OutputStatus writeReportFile(QWidget* parent, ReportOutput output,
                                               const platform::report::PageQueue& pages,
                                               const std::vector<int>& order,
                                               const QString& path);

// Sends `order` of `pages` to `printer` as one job, a time slice at a time behind the
// "Imprimindo Relatório" progress window; "Cancela" or Esc aborts the job (a failure with no
// text). The program's page printer: every print of a report goes through it.
platform::report::OutputStatus printReportPages(QWidget* parent, QPrinter& printer,
                                                const platform::report::PageQueue& pages,
                                                const std::vector<int>& order,
                                                const QString& jobTitle);

// The progress window: a bar, the percentage line, a user line and "Cancela" (Esc does the
// same). A timer calls `step` (a time slice of work) again as soon as the window has answered
// what waits, until it says finished.
class ReportProgressWindow final : public QDialog {
    Q_OBJECT
public:
    ReportProgressWindow(const QString& title, const QString& userText,
                         std::function<RunProgress()> step, std::function<void()> cancel,
                         QWidget* parent = nullptr);
    // What the window shows before its first step.
    void showProgress(const RunProgress& progress) { show(progress); }
    // Work that ends the run once its steps have finished, done while the window is still up;
    // then the keys pressed until then are answered (an Esc is a cancel still) and the window
    // closes.
    void setBeforeClosing(std::function<void()> work) { m_beforeClosing = std::move(work); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    void onTick();
    void show(const RunProgress& progress);

    std::function<RunProgress()> m_step;
    std::function<void()> m_cancel;
    std::function<void()> m_beforeClosing;
    QProgressBar* m_bar = nullptr;
    QLabel* m_percent = nullptr;
    QTimer* m_timer = nullptr;
    int m_shown = -1;
};

// A whole run: start(), the progress window while records are read, finish().
RunResponse runReport(ReportRunner& runner, QWidget* parent);
// A whole collection: the wait notice while its orders are prepared, then its progress window;
// a row that could not be added is shown.
CollectionOutcome runSelection(SelectionProcess& process, QWidget* parent);

} // namespace shell::reporting
