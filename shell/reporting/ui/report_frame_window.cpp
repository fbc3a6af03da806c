// The report procedure: the frame's questions, the progress window and the end of a run.

#include "shell/reporting/ui/report_frame_window.h"

#include "shell/reporting/ui/report_windows.h"
#include "shell/app_state.h"
#include "shell/heap_keeping.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace shell::reporting {

using shell::AppState;
using shell::ProcedureContext;
using shell::ProcedureSetup;
using shell::ProcedureWindow;
using shell::Response;

ReportWindows programReportWindows(QWidget& window, AppState& app)
{
    ReportWindows windows;
    windows.questions = std::make_unique<WindowReportQuestions>(&window, app.neatMessage);
    windows.delivery =
        std::make_unique<WindowReportDelivery>(&window, &app.printerName, app.messages);
    return windows;
}

ProgressControls addProgressControls(QWidget& window)
{
    window.setWindowTitle(QStringLiteral("Progresso..."));
    window.setObjectName(QStringLiteral("ProgressWindow"));
    auto* layout = new QVBoxLayout(&window);
    ProgressControls c;
    c.userText = new QLabel(&window);
    c.userText->setObjectName(QStringLiteral("PROGRESS:USERSTRING"));
    c.userText->setTextFormat(Qt::PlainText);
    layout->addWidget(c.userText);
    c.bar = new QProgressBar(&window);
    c.bar->setObjectName(QStringLiteral("PROGRESS:THERMOMETER"));
    c.bar->setRange(0, 100);
    layout->addWidget(c.bar);
    c.percent = new QLabel(&window);
    c.percent->setObjectName(QStringLiteral("PROGRESS:PCTTEXT"));
    c.percent->setTextFormat(Qt::PlainText);
    c.percent->setAlignment(Qt::AlignCenter);
    layout->addWidget(c.percent);
    c.cancel = new QPushButton(QStringLiteral("Cancela"), &window);
    c.cancel->setObjectName(QStringLiteral("PROGRESS:CANCEL"));
    layout->addWidget(c.cancel, 0, Qt::AlignCenter);
    return c;
}

ReportProcedure::ReportProcedure(ProcedureContext& context, ReportProcedureSettings settings,
                                 const ReportJobFactory& job, ReportWindowsFactory windows,
                                 QWidget* parent)
    : ProcedureWindow(context, ProcedureSetup{settings.procedureName, {}, 0, true, false}, parent),
      m_settings(std::move(settings)), m_windowsFactory(std::move(windows))
{
    if (job)
        m_job = job(context);
    const ProgressControls controls = addProgressControls(*this);
    m_userText = controls.userText;
    m_bar = controls.bar;
    m_percent = controls.percent;
    m_cancel = controls.cancel;
    m_bar->setValue(0);
    m_bar->hide();   // shown when the run starts
    connect(m_cancel, &QPushButton::clicked, this, &ReportProcedure::onCancel);
    // Each step works a whole time slice; the next starts as soon as the window has answered
    // what waits ("Cancela", Esc, drawing), not a tick later: the run never stands idle.
    m_timer = new QTimer(this);
    m_timer->setInterval(0);
    connect(m_timer, &QTimer::timeout, this, &ReportProcedure::onTick);
}

ReportProcedure::~ReportProcedure()
{
    // The run goes first: it closes the job's tables, and the job must outlive it.
    m_runner.reset();
    m_job.reset();
    // A large run leaves the heap full of freed room (its rows, pages and layouts) that the
    // allocator would keep for the life of the program: it goes back to the system, in steps
    // behind the windows.
    shell::giveFreedHeapBack();
}

bool ReportProcedure::isReading() const
{
    return m_runner && !m_asking && !m_delivering && m_timer->isActive();
}

// The window stays hidden while the questions are asked; the run starts once the frame has
// finished opening, so a caller's continuation is in place when it ends.
void ReportProcedure::onOpened()
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->hide();
    QMetaObject::invokeMethod(this, &ReportProcedure::begin, Qt::QueuedConnection);
}

void ReportProcedure::begin()
{
    if (isClosed() || m_runner)
        return;
    if (!m_job) {
        finish(Response::Cancelled);
        return;
    }
    m_windows = m_windowsFactory ? m_windowsFactory(*this, app())
                                 : programReportWindows(*this, app());
    m_runner = std::make_unique<ReportRunner>(
        runSettings(m_settings, app()), loadReportTexts(m_settings, app().folders.userConfig),
        *m_job, *m_windows.questions, *m_windows.delivery);
    m_asking = true;
    const bool reading = m_runner->start();
    m_asking = false;
    if (!reading) {
        deliver();
        return;
    }
    setWindowTitle(m_runner->progressTitle());
    m_userText->setText(m_runner->userText());
    m_bar->show();
    show(m_runner->progress());
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        // Wide enough for its title ("Imprimindo Relatório") beside the icon and the three
        // title buttons, whatever the screen font.
        const int button = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub);
        const int title = QFontMetrics(sub->font()).horizontalAdvance(windowTitle());
        const int wanted = title + 5 * button;
        // And tall enough for its lines, its bar and "Cancela" whole.
        const int tall = sub->sizeHint().height();
        if (sub->width() < wanted || sub->height() < tall)
            sub->resize(std::max(sub->width(), wanted), std::max(sub->height(), tall));
        // Centred in the frame, as the questions it asks open centred over it.
        if (QMdiArea* area = sub->mdiArea()) {
            const QRect room = area->viewport()->rect();
            sub->move(std::max(0, room.center().x() - sub->width() / 2),
                      std::max(0, room.center().y() - sub->height() / 2));
        }
        sub->show();
    }
    m_cancel->setFocus();
    m_timer->start();
}

void ReportProcedure::onTick()
{
    if (!isReading())
        return;
    const RunProgress progress = m_runner->step();
    show(progress);
    if (progress.finished)
        deliver();
}

// "Cancela" and Esc. Reading stops while the questions are open, so no record is read between
// the question and its answer.
void ReportProcedure::onCancel()
{
    if (!isReading())
        return;
    m_timer->stop();
    m_asking = true;
    m_runner->cancel();
    m_asking = false;
    if (isClosed())
        return;
    if (m_runner->progress().finished)
        deliver();
    else
        m_timer->start();
}

void ReportProcedure::deliver()
{
    m_timer->stop();
    m_delivering = true;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->hide();
    const RunResponse response = m_runner->finish();
    m_delivering = false;
    finish(response == RunResponse::Completed ? Response::Completed
                                                        : Response::Cancelled);
}

void ReportProcedure::show(const RunProgress& progress)
{
    m_percent->setText(progress.text);
    if (progress.percent != m_shown) {
        m_shown = progress.percent;
        m_bar->setValue(progress.percent);
    }
}

bool ReportProcedure::queryClose()
{
    if (m_asking || m_delivering)
        return false;
    if (isReading()) {
        // Posted: the cancel question must not open inside a close event.
        QMetaObject::invokeMethod(this, &ReportProcedure::onCancel, Qt::QueuedConnection);
        return false;
    }
    return true;
}

// A run that has not ended (the window closed by other means) drops its pages and closes its
// tables without delivering anything.
void ReportProcedure::onClosing()
{
    m_timer->stop();
    m_runner.reset();
}

void ReportProcedure::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && isReading()) {
        onCancel();
        return;
    }
    ProcedureWindow::keyPressEvent(event);
}

} // namespace shell::reporting
