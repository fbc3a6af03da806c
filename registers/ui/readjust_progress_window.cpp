// The readjustment's progress window, from readjust_progress_window.ui.
#include "registers/ui/readjust_progress_window.h"

#include "platform/dates/time_slice.h"
#include "shell/ui/control_names.h"
#include "ui_readjust_progress_window.h"

#include <QTimer>

namespace registers {

using State = ReadjustPricesProcess::State;

// The dialog is modal; a 10 ms timer drives onTick, and the Cancel button goes through reject.
ReadjustProgressWindow::ReadjustProgressWindow(ReadjustPricesProcess& process, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::ReadjustProgressWindow>()), m_process(process)
{
    m_ui->setupUi(this);
    shell::applyControlNames(this);
    setModal(true);
    m_timer = new QTimer(this);
    m_timer->setInterval(10);
    connect(m_timer, &QTimer::timeout, this, &ReadjustProgressWindow::onTick);
    connect(m_ui->PROGRESS_CANCEL, &QPushButton::clicked, this, &ReadjustProgressWindow::reject);
}

ReadjustProgressWindow::~ReadjustProgressWindow() = default;

QLabel* ReadjustProgressWindow::percentText() const
{
    return m_ui->PROGRESS_PCTTEXT;
}

QPushButton* ReadjustProgressWindow::cancelButton() const
{
    return m_ui->PROGRESS_CANCEL;
}

State ReadjustProgressWindow::run()
{
    // The window shows before the transaction begins: no window opens while it is open.
    show();
    // Colours and the 0 to 100 range are set only if the bar was created over the thermometer
    // control.
    if (m_bar.ProgressBarCreateOver(m_ui->PROGRESS_THERMOMETER)) {
        m_bar.ProgressBarSetBarColor(0x00FF00);
        m_bar.ProgressBarSetBackColor(0x000000);
        m_bar.ProgressBarSetRange(0, 100);
    }
    // The dialog loops in exec only when start reports Running; otherwise run goes straight to the
    // closing steps.
    if (m_process.start() == State::Running) {
        showProgress();
        m_timer->start();
        exec();
    }
    m_timer->stop();
    // Only a completed process is finished; a cancelled or failed one is left as it is.
    if (m_process.state() == State::Completed)
        m_process.finish();
    // The last state is shown once more before the bar is destroyed; the caller receives the final
    // state.
    showProgress();
    m_bar.ProgressBarDestroy();
    hide();
    return m_process.state();
}

void ReadjustProgressWindow::onTick()
{
    // Ticks that arrive after the process has stopped do nothing.
    if (m_process.state() != State::Running)
        return;
    // As many rows as fit in a slice: the window answers between ticks.
    const platform::TimeSlice slice;
    // The do-while makes at least one step happen per tick, even when the slice is already over.
    do
        m_process.step();
    while (m_process.state() == State::Running && !slice.over());
    showProgress();
    // end accepts the dialog, which makes exec in run return.
    if (m_process.state() != State::Running)
        end();
}

void ReadjustProgressWindow::showProgress()
{
    m_bar.ProgressBarSetPosition(m_process.percentShown());
    // The text is set only when it changes.
    if (m_ui->PROGRESS_PCTTEXT->text() != m_process.progressText())
        m_ui->PROGRESS_PCTTEXT->setText(m_process.progressText());
}

void ReadjustProgressWindow::end()
{
    m_timer->stop();
    QDialog::accept();
}

// "Cancela", Esc and the close box: the readjustment is rolled back whole.
void ReadjustProgressWindow::reject()
{
    // The timer stops first, so no tick can step during the cancel; only a running process is
    // cancelled.
    m_timer->stop();
    if (m_process.state() == State::Running)
        m_process.cancel();
    QDialog::reject();
}

} // namespace registers
