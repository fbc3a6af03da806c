// The report frame.
//
// States: NotStarted (nothing asked yet); Preparing (a run-time order is made in steps, before
// the first record); Reading (the report is open, a record in range is current, the progress
// window steps); Closed (reading is over, as completed or cancelled);
// Ended (delivered or dropped, tables closed). start() goes to Preparing or Reading, or
// straight to Closed when no record is in range, or to Ended when the operator cancels a
// question before reading; step() goes from Preparing to Reading (or Closed when nothing is in
// range), step() and cancel() go to Closed; finish() goes to Ended from any state.
//
// The shop's rules kept here: a confirmed cancel drops the pages made so far unless the
// operator asks to preview them; a run whose reading failed is never shown or printed as a
// whole report; a file output chosen before the run is written from the finished pages of a
// completed run; the preview prints by itself, so pages are never printed twice. A run-time
// order is prepared in steps behind the progress window once the questions are answered, so
// its progress shows and "Cancela" answers meanwhile; no read stays open while a window waits
// for the operator.

#include "shell/reporting/report_runner.h"

#include "platform/report/page_composer.h"
#include "platform/report/page_queue.h"
#include "platform/report/report_layout.h"

#include <algorithm>
#include <optional>

namespace shell::reporting {

using platform::report::PageComposer;
using platform::report::PageQueue;

namespace {

constexpr int Yes = 1;
constexpr int No = 2;
constexpr int Ignore = 3;

// A run that made nothing says so, as a notice: "Sem Previsão." when it was to be previewed
// (whatever file it was to be written to), else "Nada a Imprimir.".
void tellNothing(ReportQuestions& questions, const startup::ReportDisplayStrings& texts,
                 bool preview)
{
    questions.ask({preview ? texts.nothingToPrvwTitle : texts.nothingToPrntTitle,
                   preview ? texts.nothingToPrvwText : texts.nothingToPrntText, texts.buttonOk, 1,
                   ReportQuestion::Icon::Information});
}

} // namespace

NoticeShown::NoticeShown(ReportNotices* notices, const WaitNotice& notice) : m_notices(notices)
{
    if (m_notices)
        m_notices->showNotice(notice);
}

NoticeShown::~NoticeShown()
{
    if (m_notices)
        m_notices->closeNotice();
}

QString LaterPrint::nothingPrinted() const
{
    return hint.isEmpty() ? QString() : QStringLiteral("Nada foi impresso.") + hint;
}

QString reportOutputName(ReportOutput output)
{
    switch (output) {
    case ReportOutput::Paper:
        return QStringLiteral("Papel");
    case ReportOutput::Text:
        return QStringLiteral("TEXTO");
    case ReportOutput::Html:
        return QStringLiteral("HTML");
    case ReportOutput::Pdf:
        break;
    }
    return QStringLiteral("PDF");
}

ReportRunner::ReportRunner(RunSettings settings, startup::ReportDisplayStrings texts,
                           ReportJob& job, ReportQuestions& questions, ReportDelivery& delivery)
    : m_settings(std::move(settings)), m_texts(std::move(texts)), m_job(job),
      m_questions(questions), m_delivery(delivery)
{
}

ReportRunner::~ReportRunner()
{
    if (m_state != State::Ended)
        end();
}

bool ReportRunner::start()
{
    if (m_state != State::NotStarted)
        return m_state == State::Reading || m_state == State::Preparing;

    if (m_settings.preview) {
        m_preview = *m_settings.preview;
    } else {
        const int answer = m_questions.ask({m_texts.askPrvwDialogTitle,
                                            m_texts.askPrvwDialogText, m_texts.buttonYesNoCancel,
                                            Yes, ReportQuestion::Icon::Question});
        if (answer != Yes && answer != No) {
            end();
            return false;
        }
        m_preview = answer == Yes;
    }

    if (!m_job.openTables()) {
        end();
        return false;
    }
    m_tablesOpen = true;

    if (m_preview && m_settings.fileOutputsEnabled) {
        const auto choice = m_questions.chooseOutput(
            {ReportOutput::Text, ReportOutput::Html, ReportOutput::Pdf});
        if (!choice) {
            end();
            return false;
        }
        m_output = *choice;
    }

    m_toProcess = m_job.recordsToProcess();
    m_processed = 0;
    m_bar.reset();
    if (!m_settings.runDate)
        m_settings.runDate = platform::today();
    if (!m_settings.runTime)
        m_settings.runTime = platform::now();

    m_job.openSource();
    if (m_job.preparesOrder()) {
        m_state = State::Preparing;
        return true;
    }
    firstRead(m_job.readNext());
    return m_state == State::Reading;
}

void ReportRunner::firstRead(ReadOutcome first)
{
    switch (first) {
    case ReadOutcome::Record:
        countRecord();
        openReport();
        return;
    case ReadOutcome::Failed:
        m_failed = true;
        break;
    case ReadOutcome::End:
        break;
    }
    close(RunResponse::Cancelled);
}

void ReportRunner::openReport()
{
    auto layout = m_job.layout();
    m_jobTitle = layout.title.isEmpty() ? m_settings.procedureName : layout.title;
    m_pages = std::make_unique<PageQueue>(m_settings.workFolder);
    m_pages->setDocumentName(m_settings.procedureName);
    if (!m_pages->isValid()) {
        note(m_texts.nothingToPrntTitle, m_pages->errorString());
        m_failed = true;
        close(RunResponse::Cancelled);
        return;
    }
    m_composer = std::make_unique<PageComposer>(
        std::move(layout), *m_pages,
        platform::report::RunStamp{*m_settings.runDate, *m_settings.runTime});
    m_state = State::Reading;
}

void ReportRunner::countRecord()
{
    ++m_processed;
    m_bar.reading(m_processed, m_toProcess);
}

RunProgress ReportRunner::step()
{
    if (m_state == State::Preparing) {
        const platform::TimeSlice slice(m_settings.stepSlice, m_settings.clock);
        if (m_job.prepare(slice))
            firstRead(m_job.readNext());
        else
            m_bar.preparing(m_job.preparedPercent());
        return progress();
    }
    if (m_state == State::Reading) {
        const platform::TimeSlice slice(m_settings.stepSlice, m_settings.clock);
        do {
            m_job.printRecord(*m_composer);
            switch (m_job.readNext()) {
            case ReadOutcome::Record:
                countRecord();
                break;
            case ReadOutcome::End:
                close(RunResponse::Completed);
                break;
            case ReadOutcome::Failed:
                m_failed = true;
                close(RunResponse::Cancelled);
                break;
            }
        } while (m_state == State::Reading && !slice.over());
    }
    return progress();
}

void ReportRunner::cancel()
{
    if (m_state != State::Reading && m_state != State::Preparing)
        return;
    const int sure = m_questions.ask({m_texts.cancelAreYouSureTitle, m_texts.cancelAreYouSureText,
                                      m_texts.buttonYesNo, No, ReportQuestion::Icon::Question});
    if (sure != Yes)
        return;
    if (m_state == State::Preparing) {
        // Nothing is printed yet: nothing to look at, and nothing to tell.
        m_stopped = true;
        close(RunResponse::Cancelled);
        return;
    }
    if (m_preview && m_composer->finishedPages() > 0) {
        const int partial =
            m_questions.ask({m_texts.cancelPrvwPartialTitle, m_texts.cancelPrvwPartialText,
                             m_texts.buttonYesNoIgnore, Yes, ReportQuestion::Icon::Question});
        if (partial == Ignore)
            return;
        if (partial == Yes) {
            m_partial = true;
            close(RunResponse::Completed);
            return;
        }
    }
    close(RunResponse::Cancelled);
}

void ReportRunner::close(RunResponse response)
{
    m_response = response;
    m_state = State::Closed;
}

QString ReportRunner::progressTitle() const
{
    return m_preview ? m_texts.progWinTitlePrvw : m_texts.progWinTitlePrnt;
}

RunProgress ReportRunner::progress() const
{
    RunProgress p;
    if (m_state == State::Preparing) {
        // The order being made: the notice's words beside the bar.
        p.percent = m_bar.percent();
        p.text = WaitNotice().line1;
        return p;
    }
    p.finished = m_state != State::Reading;
    // A run read to its end fills the bar, whatever the count of its range promised.
    const bool completed = p.finished && m_response == RunResponse::Completed && !m_partial;
    p.percent = completed ? 100 : m_bar.percent();
    if (m_settings.showRecordCount)
        p.text = QStringLiteral("%1 %2").arg(m_processed).arg(m_texts.progWinRecText);
    else if (m_processed == 0)
        p.text = m_texts.progWinPctText;
    else
        p.text = QStringLiteral("%1%2").arg(p.percent, 3).arg(m_texts.progWinPctText);
    return p;
}

int ReportRunner::finishedPages() const
{
    return m_composer ? m_composer->finishedPages() : 0;
}

void ReportRunner::note(const QString& title, const QString& text)
{
    m_questions.ask({title, text, m_texts.buttonOk, 1, ReportQuestion::Icon::Exclamation});
}

RunResponse ReportRunner::finish()
{
    if (m_state == State::Ended)
        return m_response;
    if (m_state == State::Reading || m_state == State::Preparing)
        close(RunResponse::Cancelled);

    const bool deliver = m_response == RunResponse::Completed && !m_failed;
    if (m_composer && deliver) {
        m_job.finish(*m_composer, !m_partial);
        m_composer->close();
    }
    if (deliver && m_composer && m_composer->failed()) {
        note(m_texts.nothingToPrntTitle, m_pages->errorString());
        m_response = RunResponse::Cancelled;
    } else if (m_preview) {
        if (deliver)
            deliverPreview();
        else if (!m_composer && !m_failed && !m_stopped)
            tellNothing(m_questions, m_texts, true);
    } else {
        if (deliver)
            deliverPrint();
        else if (!m_composer && !m_failed && !m_stopped)
            tellNothing(m_questions, m_texts, false);
    }
    end();
    return m_response;
}

void ReportRunner::deliverPreview()
{
    if (m_pages->isEmpty()) {
        tellNothing(m_questions, m_texts, true);
        m_response = RunResponse::Cancelled;
        return;
    }
    // A partial run is only looked at: it is not written out as if it were the whole report.
    if (m_output != ReportOutput::Paper && !m_partial)
        m_delivery.writeFile(m_output, *m_pages,
                             m_output == ReportOutput::Pdf ? m_settings.pdfFileName : QString());
    PreviewCall call;
    if (m_settings.fileOutputsEnabled)
        call.exports = {ReportOutput::Html, ReportOutput::Pdf, ReportOutput::Text};
    call.jobTitle = m_jobTitle;
    call.pdfFileName = m_settings.pdfFileName;
    call.iniFile = m_settings.iniFile;
    call.copies = m_settings.copies;
    const bool printed = m_delivery.preview(*m_pages, call);
    m_response = printed ? RunResponse::Completed : RunResponse::Cancelled;
}

void ReportRunner::deliverPrint()
{
    if (m_pages->isEmpty()) {
        tellNothing(m_questions, m_texts, false);
        m_response = RunResponse::Cancelled;
        return;
    }
    const auto order = platform::report::copyOrder(platform::report::allPages(*m_pages),
                                                   m_settings.copies, m_settings.collate);
    if (!m_delivery.print(*m_pages, order, m_jobTitle))
        m_response = RunResponse::Cancelled;
}

void ReportRunner::end()
{
    m_composer.reset();
    // The pages and their files go behind the windows (see PageQueue::clear()).
    m_pages.reset();
    if (m_tablesOpen) {
        m_job.closeTables();
        m_tablesOpen = false;
    }
    m_state = State::Ended;
}

} // namespace shell::reporting
