// The conversion progress window.
#include "shell/ui/reorganiza_arquivos_dc.h"

#include "ui_reorganiza_arquivos_dc.h"

#include <QApplication>
#include <QCloseEvent>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace shell {

using startup::CopyRunner;
using startup::LayoutCopy;

// The window only reads and advances `copy`, which the caller owns and must keep alive until
// `run()` returns; the timer is a child of the window, so it goes with it.
ReorganizaArquivosDC::ReorganizaArquivosDC(LayoutCopy& copy, const QString& messageName,
                                           QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::ReorganizaArquivosDC>()), m_copy(copy),
      m_timer(new QTimer(this))
{
    m_ui->setupUi(this);
    setWindowTitle(windowTitle() + QStringLiteral(" - ") + messageName);
    // With no close button, and with `closeEvent()` and `reject()` refusing while the copy runs,
    // the timer is the only way this window ends during a copy.
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    // The bar takes an `int` range, so a larger total is capped at `INT_MAX`; the floor of 1 keeps
    // an empty copy's range at 0..1 rather than 0..0, which Qt draws as a busy bar.
    const auto high = std::min<std::int64_t>(m_copy.total(), std::numeric_limits<int>::max());
    m_ui->RecordProcessed->setRange(0, static_cast<int>(std::max<std::int64_t>(high, 1)));
    showProgress();
    m_timer->setInterval(10);
    connect(m_timer, &QTimer::timeout, this, &ReorganizaArquivosDC::onTick);
}

ReorganizaArquivosDC::~ReorganizaArquivosDC()
{
    if (m_waitCursor)
        QApplication::restoreOverrideCursor();
}

void ReorganizaArquivosDC::run(LayoutCopy& copy, const QString& messageName, QWidget* parent)
{
    ReorganizaArquivosDC window(copy, messageName, parent);
    window.exec();
}

void ReorganizaArquivosDC::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The flag pairs the single override with a single restore, made either in `onTick()` or in
    // the destructor.
    if (!m_waitCursor) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_waitCursor = true;
    }
    // A copy that has already stopped is accepted through a zero-delay timer, so the window closes
    // just after it finishes showing.
    if (m_copy.progress() == LayoutCopy::Progress::Copying)
        m_timer->start();
    else
        QTimer::singleShot(0, this, &QDialog::accept);
}

void ReorganizaArquivosDC::closeEvent(QCloseEvent* event)
{
    if (m_copy.progress() == LayoutCopy::Progress::Copying)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

// Escape reaches this method, so it is ignored while the copy runs, just as closing is.
void ReorganizaArquivosDC::reject()
{
    if (m_copy.progress() != LayoutCopy::Progress::Copying)
        QDialog::reject();
}

void ReorganizaArquivosDC::onTick()
{
    // The progress is drawn before closing, so the last count is shown when the window accepts.
    const auto progress = m_copy.stepFor();
    showProgress();
    if (progress != LayoutCopy::Progress::Copying) {
        m_timer->stop();
        if (m_waitCursor) {
            QApplication::restoreOverrideCursor();
            m_waitCursor = false;
        }
        accept();
    }
}

void ReorganizaArquivosDC::showProgress()
{
    // Clamps to the capped maximum: with 3,000,000,000 records, the value stops at 2147483647.
    const auto value = std::min<std::int64_t>(m_copy.copied(), m_ui->RecordProcessed->maximum());
    // Setting the value and text only when they change avoids a repaint on every 10 ms tick.
    if (m_ui->RecordProcessed->value() != value)
        m_ui->RecordProcessed->setValue(static_cast<int>(value));
    const QString text = m_copy.progressText();
    if (m_ui->InfoString->text() != text)
        m_ui->InfoString->setText(text);
}

CopyRunner conversionWindowRunner(QWidget* parent)
{
    return [parent](LayoutCopy& copy, const QString& messageName) {
        ReorganizaArquivosDC::run(copy, messageName, parent);
    };
}

} // namespace shell
