// A grid report from the menu to the preview, the printer or its PDF file.
//
// States: created → choosing (output, PDF file, parameter window; the window hidden) → filling
// (progress shown, the fill stepped by the timer, one slice of time a step, summing the
// crosstab as it reads) → settings (the settings window) → printing (layout, pages, then the
// preview, the printer or the PDF) → ended. Every way out goes through end(), which drops the
// fill and its tables.
#include "reports/grids/ui/grid_report_procedure.h"

#include "platform/report/output/report_outputs.h"
#include "platform/report/page_queue.h"
#include "reports/grids/crosstab_layout.h"
#include "reports/grids/crosstab_model.h"
#include "reports/grids/grid_fill.h"
#include "reports/grids/ui/crosstab_settings_window.h"
#include "reports/grids/ui/grid_parameter_window.h"
#include "reports/grids/ui/qt_text_measurer.h"
#include "shell/app_state.h"
#include "shell/heap_keeping.h"
#include "shell/reporting/report_frame.h"
#include "shell/reporting/report_range.h"
#include "shell/ui/type_ahead.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>

namespace reports::grids {

using shell::Response;
using shell::reporting::ReportOutput;
using shell::reporting::ReportQuestion;

namespace {

// The timer fires whenever the window has nothing else to do: each step takes its own slice of
// time (GridFill::StepSlice), so keys and clicks are answered between two steps.
constexpr int TickMs = 0;
const QString NoticeTitle = QStringLiteral("Aviso");

// Uses the crosstab folder set for the program, or CWRDAT2 under the program folder when that path
// is empty.
QString settingsFolder(shell::AppState& app)
{
    const QString& folder = crosstabFolder(app).path;
    return folder.isEmpty() ? QDir(app.folders.program).filePath(QStringLiteral("CWRDAT2"))
                            : folder;
}

// Calls the parameter window as a procedure of caller. done gets true only for a Completed answer;
// any other response gives false.
void defaultSelection(shell::ProcedureWindow& caller, FillKind kind,
                      std::function<void(bool)> done)
{
    caller.callProcedure(
        shell::Request::None,
        [kind](shell::ProcedureContext& context) -> shell::ProcedureWindow* {
            return new GridParameterWindow(context, kind);
        },
        [done = std::move(done)](Response response, int) {
            done(response == Response::Completed);
        });
}

} // namespace

// For example, "Vendas.Pdf" is kept, "Vendas" becomes "Vendas.PDF" and "Vendas.txt" becomes
// "Vendas.txt.PDF".
QString pdfFileName(const QString& chosen)
{
    return chosen.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)
               ? chosen
               : chosen + QStringLiteral(".PDF");
}

GridReportProcedure::GridReportProcedure(shell::ProcedureContext& context,
                                         const GridMember& member, GridWindows windows,
                                         QWidget* parent)
    : ProcedureWindow(context, shell::ProcedureSetup{member.procedureName, {}, 0, true, false},
                      parent),
      m_member(member), m_hooks(std::move(windows))
{
    // The progress controls are made once, here; the window only shows them from showProgress on.
    const shell::reporting::ProgressControls controls = shell::reporting::addProgressControls(*this);
    m_userText = controls.userText;
    m_bar = controls.bar;
    m_percent = controls.percent;
    m_cancel = controls.cancel;
    m_bar->setTextVisible(false);
    m_bar->setStyleSheet(QStringLiteral(
        "QProgressBar { background: black; } QProgressBar::chunk { background: #00ff00; }"));
    connect(m_cancel, &QPushButton::clicked, this, &GridReportProcedure::onCancel);
    m_timer = new QTimer(this);
    m_timer->setInterval(TickMs);
    // Ticks outside the Fill step are ignored. m_fill is set before m_step becomes Fill and is
    // dropped only after it leaves Fill, so fillTick always has a fill.
    connect(m_timer, &QTimer::timeout, this, [this] {
        if (m_step == Step::Fill)
            fillTick();
    });
}

GridReportProcedure::~GridReportProcedure()
{
    // The timer is stopped before the fill is dropped, so no tick can reach a freed fill.
    m_timer->stop();
    m_fill.reset();
    // The grid's cells, layout and pages were freed: the room they took goes back to the system,
    // in steps behind the windows.
    shell::giveFreedHeapBack();
}

QString GridReportProcedure::stepName() const
{
    switch (m_step) {
    case Step::Fill:
        return QStringLiteral("fill");
    case Step::None:
        break;
    }
    return {};
}

void GridReportProcedure::onOpened()
{
    // The progress window stays hidden while the output question and the parameter window are up;
    // showProgress brings it back.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->hide();
    // begin is queued so that it runs once the opening has returned to the event loop, not inside
    // it.
    QMetaObject::invokeMethod(this, &GridReportProcedure::begin, Qt::QueuedConnection);
}

shell::reporting::ReportQuestions& GridReportProcedure::questions()
{
    return *m_windows.questions;
}

bool GridReportProcedure::anotherGridRunning() const
{
    // Only other live contexts are searched; this run's own queue is skipped.
    for (const shell::ProcedureContext* other : app().liveContexts) {
        if (other == &context())
            continue;
        // The queue keeps 14 characters of each name ("GradeNotasPaga").
        for (const QString& name : other->procedures().names()) {
            for (const GridMember& member : gridMembers()) {
                // For example, "GradeNotasEmAbertoCT" cut to NameLength is compared with the names
                // in the queue.
                if (member.procedureName.left(shell::ProcedureQueue::NameLength) == name)
                    return true;
            }
        }
    }
    return false;
}

void GridReportProcedure::note(const QString& text, bool exclamation)
{
    ReportQuestion q;
    q.title = NoticeTitle;
    q.text = text;
    q.buttons = QStringLiteral("&Ok");
    q.icon = exclamation ? ReportQuestion::Icon::Exclamation : ReportQuestion::Icon::Information;
    questions().ask(q);
}

void GridReportProcedure::begin()
{
    // The call was queued, so the window may already have been closed by the time it runs.
    if (isClosed())
        return;
    // m_windows must be set before anything is asked, because questions() dereferences
    // m_windows.questions.
    m_windows = m_hooks.windows ? m_hooks.windows(*this, app())
                                : shell::reporting::programReportWindows(*this, app());
    if (anotherGridRunning()) {
        note(QStringLiteral("Já existe um relatório em grade em andamento.|Aguarde o seu "
                            "término e tente novamente."),
             true);
        end(Response::Cancelled);
        return;
    }
    // Only PDF is offered besides paper. An empty answer means the operator cancelled.
    const auto output = questions().chooseOutput({ReportOutput::Pdf});
    if (!output) {
        end(Response::Cancelled);   // "&Cancela": no report at all
        return;
    }
    // The file is asked before the parameter window. An empty choice leaves m_pdfFile empty, and
    // the run still fills and then ends silently in print.
    if (output == ReportOutput::Pdf) {
        m_pdfChosen = true;
        const QString proposed =
            QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                .filePath(QStringLiteral("RelatorioGrade.PDF"));
        const QString chosen =
            m_hooks.choosePdfFile
                ? m_hooks.choosePdfFile(this, proposed)
                : QFileDialog::getSaveFileName(this, QStringLiteral("Escolha o diretório"),
                                               proposed,
                                               QStringLiteral("Arquivo PDF (*.pdf *.PDF)"));
        m_pdfFile = chosen.isEmpty() ? QString() : pdfFileName(chosen);
    }
    // done is handed to the parameter window, and the fill starts only on its confirmation.
    auto done = [this](bool confirmed) {
        if (confirmed)
            startFill();
        else
            end(Response::Cancelled);
    };
    if (m_hooks.askSelection)
        m_hooks.askSelection(*this, m_member.fill, done);
    else
        defaultSelection(*this, m_member.fill, done);
}

void GridReportProcedure::showProgress(const QString& title, const QString& userText)
{
    setWindowTitle(title);
    m_userText->setText(userText);
    setPercent(0, QStringLiteral("0% Completados"));
    // For example, a title 200 pixels wide with a line height of 16 asks for 200 + 144 = 344. The
    // window is only widened, never narrowed.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        // Wide enough for its caption beside the frame's buttons, whatever the screen font.
        const int wanted = sub->fontMetrics().horizontalAdvance(title)
                         + 9 * sub->fontMetrics().height();
        if (sub->width() < wanted)
            sub->resize(wanted, sub->height());
        sub->show();
    }
    // The focus goes to "Cancela", so Enter or Space stops the fill.
    m_cancel->setFocus();
}

void GridReportProcedure::setPercent(int percent, const QString& text)
{
    m_bar->setRange(0, 100);
    m_bar->setValue(percent);
    m_percent->setText(text);
}

void GridReportProcedure::startFill()
{
    // The parameter window's answer may arrive after this window was closed.
    if (isClosed())
        return;
    const shell::ReportRange& r = shell::reportRange(app());
    // The selection is read from the shared range values that the parameter window left, in the
    // order GridSelection takes them.
    const GridSelection selection{r.numero1, r.numero2, r.cliente1, r.numero3,
                                  r.numero4, r.numero5, r.numero6};
    m_fill = std::make_unique<GridFill>(context(), m_member, selection);
    showProgress(GridFill::WindowTitle, GridFill::MessageLine);
    m_step = Step::Fill;
    // A fill that cannot start goes straight to fillEnded, which reports its outcome as for any
    // other ending.
    if (!m_fill->start()) {
        fillEnded();
        return;
    }
    m_timer->start();
}

void GridReportProcedure::fillTick()
{
    // The bar follows what the fill really reads: the selection's days, then its part of the
    // item file.
    const FillProgress p = m_fill->step();
    // percent and text are shown exactly as the fill reports them.
    setPercent(p.percent, p.text);
    if (p.finished)
        fillEnded();
}

void GridReportProcedure::fillEnded()
{
    // The timer is stopped and the step reset first. Ticks, Esc and "Cancela" then do nothing
    // while the questions below are open.
    m_timer->stop();
    m_step = Step::None;
    // The outcome, the error and the model are taken out of the fill before it is dropped with its
    // tables.
    const FillOutcome outcome = m_fill->finish();
    const QString error = m_fill->error();
    CrosstabModel model = std::move(m_fill->model());
    m_fill.reset();
    if (outcome == FillOutcome::Failed) {
        note(error, true);
        end(Response::Cancelled);
        return;
    }
    if (outcome != FillOutcome::Completed) {
        // Not cancelled by the user: no order matched the selection, on paper as to PDF.
        if (!m_cancelAsked)
            nothingToPrint();
        end(Response::Cancelled);
        return;
    }
    // The settings are loaded from the file on each run and written back after confirmation. The
    // next run therefore starts from this run's choices.
    const QString iniPath = settingsFile(settingsFolder(app()));
    m_settings = loadSettings(m_member, iniPath);
    const bool confirmed = m_hooks.confirmSettings
                               ? m_hooks.confirmSettings(this, m_settings)
                               : [&] {
                                     CrosstabSettingsWindow window(m_settings, this);
                                     // The keys typed after the parameter window's "&Sim"
                                     // while the grid was filled are not for its titles.
                                     shell::dropInputBeforeUp(window);
                                     // The window's edits reach m_settings only when it is
                                     // accepted. Any other ending keeps the loaded settings and
                                     // cancels the run.
                                     if (window.exec() != QDialog::Accepted)
                                         return false;
                                     m_settings = window.settings();
                                     return true;
                                 }();
    // The window may have been closed while the modal settings window was open.
    if (!confirmed || isClosed()) {
        end(Response::Cancelled);
        return;
    }
    (void)saveSettings(m_member, m_settings, iniPath);   // a read-only folder keeps the old ones
    // The settings window is shown even for an empty crosstab; the nothing-to-print notice follows
    // it.
    if (model.isEmpty()) {
        nothingToPrint();
        end(Response::Cancelled);
        return;
    }
    print(std::move(model));
}

void GridReportProcedure::nothingToPrint()
{
    ReportQuestion q;
    q.title = NoticeTitle;
    q.text = QStringLiteral("Nenhum registro localizado. Relatório não será impresso.");
    q.buttons = QStringLiteral("&Cancela");
    q.icon = ReportQuestion::Icon::Exclamation;
    questions().ask(q);
}

void GridReportProcedure::print(CrosstabModel model)
{
    setWindowTitle(QStringLiteral("Imprimindo Grade"));
    // Rows are sorted by the chosen order before the layout, which measures and places them in
    // that order.
    model.sort(m_settings.rowOrder);
    const shell::ReportRange& range = shell::reportRange(app());
    const LayoutInput in{&m_member, &m_settings, &model,
                         titleSuffix(m_member, range.cliente1, range.numero3),
                         shell::reporting::reportLogoFile(app())};
    QtTextMeasurer measurer;
    const CrosstabLayout layout = layoutCrosstab(in, measurer);
    if (!layout.error.isEmpty()) {
        note(layout.error, true);
        end(Response::Cancelled);
        return;
    }
    // The pages are queued in the program's work folder. One page that cannot be appended ends the
    // run with the queue's error.
    platform::report::PageQueue queue(app().folders.work);
    queue.setDocumentName(m_member.procedureName);
    for (const platform::report::Page& page : drawCrosstab(in, layout, measurer)) {
        if (!queue.append(page)) {
            note(queue.errorString(), true);
            end(Response::Cancelled);
            return;
        }
    }
    // The progress window is hidden before the output, so the preview, the printer dialog or the
    // PDF notice stands alone.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->hide();

    if (m_pdfChosen) {
        // PDF: the pages go to the file only; a cancelled file dialog ends without a word.
        if (m_pdfFile.isEmpty()) {
            end(Response::Cancelled);
            return;
        }
        // Every page is written to the file under the member's title. A failure carries the reason
        // shown in the notice.
        const auto written = platform::report::writePdf(
            queue, platform::report::allPages(queue), m_pdfFile, {m_member.title});
        if (!written) {
            note(QStringLiteral("Não foi possível criar o arquivo PDF|%1").arg(written.error),
                 true);
            end(Response::Cancelled);
            return;
        }
        ReportQuestion q;
        q.title = NoticeTitle;
        q.text = QStringLiteral("Relatório PDF gerado: ||%1")
                     .arg(QDir::toNativeSeparators(m_pdfFile));
        q.buttons = QStringLiteral("&Ok");
        q.icon = ReportQuestion::Icon::Information;   // good news, not a warning
        q.background = platform::report::White;   // white, bold: it stands out from the rest
        q.bold = true;
        QApplication::beep();
        questions().ask(q);
        // A written PDF ends the run as Completed even though nothing was printed.
        end(Response::Completed);
        return;
    }
    if (m_settings.preview) {
        shell::reporting::PreviewCall call;
        call.jobTitle = m_member.title;
        call.pdfFileName = QStringLiteral("RelatorioGrade.PDF");
        call.exports = {ReportOutput::Pdf};
        shell::reporting::ReportProcedureSettings procedure;
        procedure.procedureName = m_member.procedureName;
        // The preview uses the run settings file of this procedure's name together with the
        // program's printer.
        call.iniFile = shell::reporting::runSettings(procedure, app()).iniFile;
        call.printerName = app().printerName;
        call.copies = m_settings.copies;   // "Cópias" starts at the settings' copies
        const bool printed = m_windows.delivery->preview(queue, call);
        // The run is Completed only when the preview reports that it printed.
        end(printed ? Response::Completed : Response::Cancelled);
        return;
    }
    const auto order =
        platform::report::copyOrder(platform::report::allPages(queue), m_settings.copies, true);
    end(m_windows.delivery->print(queue, order, m_member.title) ? Response::Completed
                                                                : Response::Cancelled);
}

void GridReportProcedure::onCancel()
{
    // Outside the fill there is nothing to stop.
    if (m_step != Step::Fill)
        return;
    // The flag is set before fillEnded, so a cancelled fill ends without the nothing-to-print
    // notice.
    m_cancelAsked = true;
    m_fill->cancel();
    fillEnded();
}

bool GridReportProcedure::queryClose()
{
    // Between steps the window closes at once.
    if (m_step == Step::None)
        return true;
    // While filling, the close is refused and a cancel is queued. The run then ends through
    // fillEnded and end, not through this close.
    QMetaObject::invokeMethod(this, &GridReportProcedure::onCancel, Qt::QueuedConnection);
    return false;
}

void GridReportProcedure::onClosing()
{
    m_timer->stop();
    m_fill.reset();
}

void GridReportProcedure::keyPressEvent(QKeyEvent* event)
{
    // m_step is None except while filling, so Esc cancels only the fill; otherwise it goes to the
    // base window.
    if (event->key() == Qt::Key_Escape && m_step != Step::None) {
        onCancel();
        return;
    }
    ProcedureWindow::keyPressEvent(event);
}

void GridReportProcedure::end(Response response)
{
    m_timer->stop();
    m_step = Step::None;
    // onClosing stops the timer and drops the fill, so every way out frees the fill's tables.
    onClosing();
    // A window that is already closed is not finished a second time.
    if (!isClosed())
        finish(response);
}

} // namespace reports::grids
