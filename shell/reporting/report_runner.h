#pragma once
// The frame every report runs in: the preview question, the output choice, reading the records
// in steps behind a progress window, cancelling, and the end in the preview, on the printer or
// with a note. Windows are reached through ReportQuestions and ReportDelivery, so the frame has
// none and tests answer for the operator.

#include "platform/dates/dates.h"
#include "platform/dates/time_slice.h"
#include "shell/progress_scale.h"
#include "startup/report_display_strings.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace platform::report {
class BandPrinter;
class PageComposer;
class PageQueue;
struct ReportLayout;
}

namespace startup {
class MessageSink;
}

namespace shell::reporting {

enum class RunResponse { Completed = 1, Cancelled = 2 };

// Where a previewed run's pages may also go, in the order the output choice lists them.
enum class ReportOutput { Paper, Text, Html, Pdf };
// "Papel", "TEXTO", "HTML", "PDF".
QString reportOutputName(ReportOutput output);

// One question or note for the operator: the program's message window shows it.
struct ReportQuestion {
    enum class Icon { Question, Exclamation, Information };
    QString title{};
    QString text{};               // "|" breaks the line
    QString buttons{};            // "&Sim|&Não|&Cancela"
    int defaultButton = 1;        // position from 1
    Icon icon = Icon::Question;
    std::optional<std::uint32_t> background{};   // a colour (blue-green-red), not the wallpaper
    bool bold = false;                           // the text in bold
};

// The notice shown while a run-time order is prepared: a window the operator waits on, with no
// button, closed as soon as the first record of the order is in hand.
struct WaitNotice {
    QString title = QStringLiteral("Aviso");
    QString line1 = QStringLiteral("Classificando Arquivo. Aguarde...");
    QString line2 = QStringLiteral("Pode levar alguns minutos.");
};

class ReportNotices {
public:
    virtual ~ReportNotices() = default;
    virtual void showNotice(const WaitNotice& notice) { (void)notice; }
    virtual void closeNotice() {}
};

// The notice, shown for the life of the object (when there is somewhere to show it).
class NoticeShown {
public:
    explicit NoticeShown(ReportNotices* notices, const WaitNotice& notice = {});
    ~NoticeShown();
    NoticeShown(const NoticeShown&) = delete;
    NoticeShown& operator=(const NoticeShown&) = delete;

private:
    ReportNotices* m_notices;
};

class ReportQuestions : public ReportNotices {
public:
    // The position (from 1) of the button pressed; 0 when the window was closed without one.
    virtual int ask(const ReportQuestion& question) = 0;
    // "Selecione uma Saída": "Papel" and then `outputs`. nullopt when the operator cancels.
    virtual std::optional<ReportOutput> chooseOutput(const std::vector<ReportOutput>& outputs) = 0;
};

// What is said of pages that must still be printed when they are not printed now (an order's
// note: its receipt is issued only once it printed); empty texts say nothing.
struct LaterPrint {
    // How the pages are printed later, told after the reason they were not printed now (a
    // refusal, the printer out of reach answered "Não", the PDF offered instead not saved).
    QString hint;
    // Told after "Relatório gravado em …" when the pages were written to a file: a file is no
    // print. The hint follows it.
    QString savedToFile;
    bool isEmpty() const { return hint.isEmpty() && savedToFile.isEmpty(); }
    // What is told when the pages were not printed and nothing else said why (the printer out
    // of reach answered "Não", the PDF's save dialog cancelled): "Nada foi impresso." and the
    // hint. Empty without a hint: nothing to tell.
    QString nothingPrinted() const;
};

// How the preview window is called.
struct PreviewCall {
    int initialZoom = -2;         // 0: 100 %, -1: fit the width, -2: fit the height, else a %
    bool maximize = true;
    QString title = QStringLiteral("Previsão do Relatório");
    bool showPageList = true;
    std::vector<ReportOutput> exports;  // the export buttons (no Paper)
    QString jobTitle;             // the print job's title
    QString pdfFileName;          // preset name of the PDF export ("ListagemRoupa.PDF")
    QString iniFile;              // ".\vestrina.INI": the window's place and list layouts
    QString printerName;          // the printer set-up's choice; empty: the system's default
    startup::MessageSink* messages = nullptr;   // the program's message window; null: a plain box
    int copies = 1;               // the copies its print buttons print ("Cópias"), the run's
    // What is said when the pages are not printed from the preview (see LaterPrint).
    LaterPrint laterPrint;
};

// What the windows do with finished pages.
class ReportDelivery {
public:
    virtual ~ReportDelivery() = default;
    // Shows the pages in the preview window. Returns true when the operator printed them from
    // there: the preview prints them itself, once, and the frame prints nothing more.
    virtual bool preview(platform::report::PageQueue& pages, const PreviewCall& call) = 0;
    // Sends `order` (page indexes, copies included) to the printer as one job. Returns false
    // when nothing could be printed; the operator has been told why.
    virtual bool print(platform::report::PageQueue& pages, const std::vector<int>& order,
                       const QString& jobTitle) = 0;
    // Writes every page as `output` to the file the operator chooses (`presetName` offered).
    // Returns true only once the file was written; the operator has been told either way.
    virtual bool writeFile(ReportOutput output, platform::report::PageQueue& pages,
                           const QString& presetName) = 0;
    // True once print() saved the pages to a file the operator chose instead of printing them
    // (the printer out of reach): print() returned false, yet the pages were kept.
    virtual bool savedInsteadOfPrinting() const { return false; }
    // What print(), writeFile() and the preview say when the pages are not printed (a note's
    // printing tells how to print the note again, and that a file of it is no receipt); empty
    // says nothing more.
    virtual void setLaterPrint(const LaterPrint& later) { (void)later; }
};

enum class ReadOutcome {
    Record,   // a record in range is current
    End,      // no more records
    Failed,   // a read error, already shown to the operator by the job
};

// One report: its tables, its records and its bands.
class ReportJob {
public:
    virtual ~ReportJob() = default;
    // Opens the report's tables; false ends the run with nothing printed (the job has told the
    // operator why). closeTables() follows on every way out once this returned true.
    virtual bool openTables() { return true; }
    virtual void closeTables() {}
    // The number of records the run will read (the range, not the whole table): the progress
    // total.
    virtual std::int64_t recordsToProcess() = 0;
    // True when the records come in an order made for the run (a run-time index): the frame
    // then prepares it in steps behind the progress window before the first record is read.
    virtual bool preparesOrder() const { return false; }
    // Positions the records at their start (opening the view; its errors are the job's).
    virtual void openSource() {}
    // A job that prepares its order works on it until `slice` is over (at least one unit of
    // work); true once its records can be read (a failure then shows at the first read).
    virtual bool prepare(const platform::TimeSlice& slice)
    {
        (void)slice;
        return true;
    }
    // How far the preparation is, 0 to 100.
    virtual int preparedPercent() const { return 100; }
    // Reads on to the next record in range.
    virtual ReadOutcome readNext() = 0;
    // The layout, asked once, when the first record in range was found.
    virtual platform::report::ReportLayout layout() = 0;
    // Prints the bands of the current record.
    virtual void printRecord(platform::report::BandPrinter& printer) = 0;
    // After the last record: prints the footers of the open groups. `complete` is false when
    // the operator stopped the run and asked to see the pages made so far; totals printed then
    // cover only the records read, and the job must not show them as the report's totals.
    virtual void finish(platform::report::BandPrinter& printer, bool complete)
    {
        (void)printer;
        (void)complete;
    }
};

struct RunSettings {
    QString procedureName;        // the job title when the layout has none
    QString pdfFileName;          // "ListagemRoupa.PDF"
    bool fileOutputsEnabled = true;
    int copies = 1;
    bool collate = false;
    bool showRecordCount = false; // the progress line counts records instead of a percentage
    // Set when the caller decides the preview (the order notes follow the shop's setting): the
    // preview question is not asked.
    std::optional<bool> preview;
    QString workFolder;           // the process's private work folder (the page files)
    QString iniFile;              // ".\vestrina.INI" for the preview's settings
    std::optional<platform::DayNumber> runDate;   // today when not given
    std::optional<platform::ClockTime> runTime;   // now when not given
    // A step reads records until this much time has gone by (at least one record), timed by
    // `clock` (the steady clock when empty): the window stays responsive between steps.
    std::chrono::milliseconds stepSlice = platform::StepSlice;
    platform::SteadyNow clock;
};

struct RunProgress {
    int percent = 0;              // 0 to 100, for the bar
    QString text;                 // "  5% Completados" or "50 Registros Lidos"
    bool finished = false;        // reading is over: close the window and call finish()
};

// One run. start() asks and opens; step() reads records for one time slice; cancel() is the
// "Cancela" button (and Esc); finish() ends the run on every way out.
class ReportRunner {
public:

    // `texts` as LoadReportDisplayStrings loaded them with the report's question and title.
    ReportRunner(RunSettings settings, startup::ReportDisplayStrings texts, ReportJob& job,
                 ReportQuestions& questions, ReportDelivery& delivery);
    ~ReportRunner();
    ReportRunner(const ReportRunner&) = delete;
    ReportRunner& operator=(const ReportRunner&) = delete;

    // Asks whether to preview, opens the tables, offers the outputs when previewing and reads
    // the first record (or, when the job prepares its order, opens its source for step() to
    // prepare). Returns true when there are records to read or an order to prepare: show the
    // progress window and call step() until it says finished. Either way call finish()
    // afterwards.
    bool start();
    // While a run-time order is prepared, step() works on it for one time slice (the progress
    // shows the preparation); then reads the records.
    RunProgress step();
    void cancel();
    // Ends the run: the preview, the printer or a note, then the tables are closed and the
    // pages dropped. Returns the run's response; later calls return it again.
    RunResponse finish();

    bool previewRequested() const { return m_preview; }
    // "Gerando Relatório" when previewing, "Imprimindo Relatório" otherwise.
    QString progressTitle() const;
    const QString& userText() const { return m_texts.progWinUsrText; }
    RunProgress progress() const;
    // True while the run-time order is being made, before the first record is read.
    bool preparing() const { return m_state == State::Preparing; }
    std::int64_t recordsProcessed() const { return m_processed; }
    // Pages finished so far (0 before the first record).
    int finishedPages() const;

private:
    enum class State { NotStarted, Preparing, Reading, Closed, Ended };

    // After the first read: the report opens on a record, or the run closes.
    void firstRead(ReadOutcome first);
    void openReport();
    void countRecord();
    void close(RunResponse response);
    void note(const QString& title, const QString& text);
    void deliverPreview();
    void deliverPrint();
    void end();

    RunSettings m_settings;
    startup::ReportDisplayStrings m_texts;
    ReportJob& m_job;
    ReportQuestions& m_questions;
    ReportDelivery& m_delivery;

    State m_state = State::NotStarted;
    RunResponse m_response = RunResponse::Cancelled;
    bool m_preview = false;
    bool m_tablesOpen = false;
    bool m_partial = false;
    bool m_failed = false;
    bool m_stopped = false;       // cancelled by the operator before the first record
    ReportOutput m_output = ReportOutput::Paper;
    std::int64_t m_toProcess = 0;
    std::int64_t m_processed = 0;
    shell::PreparedReadingBar m_bar;   // the preparation's share, then the reading's
    QString m_jobTitle;
    std::unique_ptr<platform::report::PageQueue> m_pages;
    std::unique_ptr<platform::report::PageComposer> m_composer;
};

} // namespace shell::reporting
