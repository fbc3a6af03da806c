// The progress bar with its caption, and the window that drives a long process behind it.
#include "shell/ui/progress_bar.h"

#include "platform/codepage/text_clip.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace shell {

namespace {

// Captions are cut to this many characters by ProgressBarSetText before they reach the control.
constexpr int CaptionSize = 127;
// Pixels left empty between two blocks when the bar is not smooth.
constexpr int BlockGap = 2;

// Reads a 0x00BBGGRR value with red in the low byte, so 0x00FF00 gives green and 0x0000FF gives
// red.
QColor fromBgr(std::uint32_t bgr)
{
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

using platform::clipped;

} // namespace

// ProgressBarControl ----------------------------------------------------------------------------

ProgressBarControl::ProgressBarControl(QWidget* parent) : QWidget(parent)
{
    // paintEvent fills every pixel with the back colour first, so Qt need not erase the widget
    // before each repaint.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Each setter only stores its value and schedules a repaint; nothing is drawn until paintEvent
// runs.
void ProgressBarControl::setVertical(bool vertical)
{
    m_vertical = vertical;
    update();
}

void ProgressBarControl::setSmooth(bool smooth)
{
    m_smooth = smooth;
    update();
}

void ProgressBarControl::setRange(int low, int high)
{
    m_low = low;
    m_high = high;
    update();
}

void ProgressBarControl::setPosition(int position)
{
    m_position = position;
    update();
}

void ProgressBarControl::setBarColor(const QColor& colour)
{
    m_bar = colour;
    update();
}

void ProgressBarControl::setBackColor(const QColor& colour)
{
    m_back = colour;
    update();
}

void ProgressBarControl::setCaption(const QString& caption)
{
    m_caption = caption;
    update();
}

double ProgressBarControl::filled() const
{
    // With an empty or inverted range (high not above low) nothing is filled. With a range of 0 to
    // 100, position 25 gives 0.25, and position 150 is clamped to 100 and gives 1.
    if (m_high <= m_low)
        return 0.0;
    const double share = double(std::clamp(m_position, m_low, m_high) - m_low) / (m_high - m_low);
    return std::clamp(share, 0.0, 1.0);
}

void ProgressBarControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect all = rect();
    painter.fillRect(all, m_back);

    QRect bar = all;
    // A vertical bar grows up from the bottom: a height of 40 filled to 0.25 gives h 10 and a top
    // of 30, so rows 30 to 39 are filled.
    if (m_vertical) {
        const int h = static_cast<int>(all.height() * filled());
        bar.setTop(all.bottom() - h + 1);
    } else {
        // A horizontal bar grows from the left: a width of 200 filled to 0.25 gives 50 pixels.
        bar.setWidth(static_cast<int>(all.width() * filled()));
    }
    if (m_smooth) {
        painter.fillRect(bar, m_bar);
    } else {
        // Blocks as wide as two thirds of the bar's thickness, two pixels apart.
        const int block = std::max(2, (m_vertical ? all.width() : all.height()) * 2 / 3);
        // Blocks are laid from the start of the filled part, one every block plus gap. A thickness
        // of 18 gives blocks of 12 every 14 pixels, and min trims the last block to the filled
        // length.
        for (int at = 0; at < (m_vertical ? bar.height() : bar.width()); at += block + BlockGap) {
            if (m_vertical)
                painter.fillRect(QRect(bar.left(), bar.bottom() - at - block + 1, bar.width(),
                                       std::min(block, bar.height() - at)),
                                 m_bar);
            else
                painter.fillRect(QRect(bar.left() + at, bar.top(),
                                       std::min(block, bar.width() - at), bar.height()),
                                 m_bar);
        }
    }

    if (m_caption.isEmpty())
        return;
    // The caption reads over both parts: white over the bar, and over the empty part the
    // complement of the two colours mixed, as an inverting copy would show it.
    const QRgb mixed = ~(m_bar.rgb() ^ m_back.rgb());
    // With a green bar on black, the xor is 00FF00 and its complement FF00FF, so the caption over
    // the empty part is magenta.
    const QColor overEmpty(qRed(mixed), qGreen(mixed), qBlue(mixed));
    const int flags = Qt::AlignCenter | Qt::TextSingleLine;
    // The text is drawn twice over the same rectangle: first clipped to the filled part in white,
    // then clipped to the rest. A letter that straddles the edge changes colour partway through,
    // and restore drops the first clip before the second is set.
    painter.save();
    painter.setClipRect(bar);
    painter.setPen(Qt::white);
    painter.drawText(all, flags, m_caption);
    painter.restore();
    const QRegion empty = QRegion(all).subtracted(QRegion(bar));
    painter.setClipRegion(empty);
    painter.setPen(overEmpty);
    painter.drawText(all, flags, m_caption);
}

// ProgressBar ------------------------------------------------------------------------------------

ProgressBar::~ProgressBar()
{
    // Destroying the object also destroys its control, unless the control's parent has already
    // deleted it.
    ProgressBarDestroy();
}

bool ProgressBar::ProgressBarCreate(QWidget* window, int x, int y, int barWidth, int barHeight)
{
    if (!window)
        return false;
    // Creating again first destroys any earlier control, so each ProgressBar has at most one
    // control.
    ProgressBarDestroy();
    m_control = new ProgressBarControl(window);
    // Fields set before creation (orientation, range, colours, caption) are copied into the new
    // control; the position starts at the control's own 0.
    m_control->setVertical(vertical);
    m_control->setSmooth(smooth);
    m_control->setRange(rangeLow, rangeHigh);
    m_control->setBarColor(fromBgr(barColor));
    m_control->setBackColor(fromBgr(backColor));
    m_control->setCaption(caption);
    m_control->setGeometry(x, y, barWidth, barHeight);
    m_control->show();
    width = barWidth;
    height = barHeight;
    return true;
}

bool ProgressBar::ProgressBarCreateOver(QWidget* control)
{
    // The bar takes the control's parent as its own, because geometry is in parent coordinates;
    // only then does it land exactly over the control.
    if (!control || !control->parentWidget())
        return false;
    const QRect place = control->geometry();
    if (!ProgressBarCreate(control->parentWidget(), place.x(), place.y(), place.width(),
                           place.height()))
        return false;
    // The covered control is hidden only after creation succeeded; on failure it stays visible.
    control->hide();
    return true;
}

void ProgressBar::ProgressBarSetRange(int low, int high)
{
    // The fields are kept even without a control, so a later ProgressBarCreate uses them.
    rangeLow = low;
    rangeHigh = high;
    if (m_control)
        m_control->setRange(low, high);
}

void ProgressBar::ProgressBarSetBarColor(std::uint32_t colour)
{
    barColor = colour;
    if (m_control)
        m_control->setBarColor(fromBgr(colour));
}

void ProgressBar::ProgressBarSetBackColor(std::uint32_t colour)
{
    backColor = colour;
    if (m_control)
        m_control->setBackColor(fromBgr(colour));
}

void ProgressBar::ProgressBarSetPosition(int position)
{
    // The position is not kept in a field: before the control exists or after it is destroyed,
    // this call has no effect.
    if (m_control)
        m_control->setPosition(position);
}

void ProgressBar::ProgressBarSetText(const QString& text, bool replace)
{
    // With replace, a caption equal to the current one after clipping returns with no repaint;
    // without replace it is always stored and redrawn.
    const QString next = clipped(text).left(CaptionSize);
    if (replace && next == clipped(caption))
        return;
    caption = next;
    if (m_control)
        m_control->setCaption(caption);
}

void ProgressBar::ProgressBarDestroy()
{
    // QPointer turns null when the parent deletes the control, so this never deletes twice and a
    // second call finds null.
    if (m_control)
        delete m_control.data();
    m_control = nullptr;
}

// ProgressWindow ---------------------------------------------------------------------------------

ProgressWindow::ProgressWindow(const QString& title, Step step, QWidget* parent)
    : QDialog(parent), m_step(std::move(step))
{
    setWindowTitle(title);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    m_userText = new QLabel(this);
    m_userText->setObjectName(QStringLiteral("UserString"));
    m_userText->setTextFormat(Qt::PlainText);
    // The user text line stays hidden until setUserText gives it text.
    m_userText->hide();
    layout->addWidget(m_userText);
    m_caption = new QLabel(this);
    m_caption->setTextFormat(Qt::PlainText);
    layout->addWidget(m_caption);
    m_place = new QWidget(this);
    // The place reserves room for the bar, one text line plus 8 pixels high and about 50 average
    // characters wide; the bar itself is made in run.
    m_place->setFixedHeight(fontMetrics().height() + 8);
    m_place->setMinimumWidth(fontMetrics().averageCharWidth() * 50);
    layout->addWidget(m_place);
    m_cancel = new QPushButton(QStringLiteral("&Cancela"), this);
    layout->addWidget(m_cancel, 0, Qt::AlignHCenter);
    // Cancel goes through the overridden reject, as Escape does, so both mark the process
    // cancelled.
    connect(m_cancel, &QPushButton::clicked, this, &ProgressWindow::reject);

    // Green on black over the whole width, 0 to 100.
    m_bar.ProgressBarSetBarColor(0x00FF00);
    m_bar.ProgressBarSetBackColor(0x000000);
    m_bar.ProgressBarSetRange(0, 100);

    m_timer = new QTimer(this);
    // An interval of 0 fires whenever the event loop is idle. Steps run back to back, while paints
    // and clicks are still handled between them.
    m_timer->setInterval(0);
    connect(m_timer, &QTimer::timeout, this, &ProgressWindow::onTick);
}

ProgressWindow::~ProgressWindow() = default;

void ProgressWindow::setUserText(const QString& text)
{
    m_userText->setText(text);
    m_userText->setVisible(!text.isEmpty());
}

bool ProgressWindow::run()
{
    // Laying the window out first gives m_place its final size before the bar is created at that
    // size.
    adjustSize();
    // The bar lies over its place and follows it when the window is resized.
    if (!m_bar.control()
        && m_bar.ProgressBarCreate(m_place, 0, 0, m_place->width(), m_place->height())) {
        // The bar is created only on the first run; from then on the layout keeps it filling the
        // place when the window is resized.
        auto* placeLayout = new QVBoxLayout(m_place);
        placeLayout->setContentsMargins(0, 0, 0, 0);
        placeLayout->addWidget(m_bar.control());
    }
    m_timer->start();
    // exec blocks until onTick accepts at the end or reject is called.
    exec();
    m_timer->stop();
    // True only when the last step reported done and no cancel came first.
    return m_done && !m_cancelled;
}

void ProgressWindow::reject()
{
    // Once the process has ended, closing is a plain reject and m_cancelled stays false.
    if (m_done)
        return QDialog::reject();
    m_cancelled = true;
    m_timer->stop();
    QDialog::reject();
}

void ProgressWindow::onTick()
{
    // A tick that comes after a cancel or after the end does nothing.
    if (m_cancelled || m_done)
        return;
    const ProgressStep s = m_step();
    // Percentages outside 0 to 100 are clamped, so 130 shows full and -5 empty.
    m_bar.ProgressBarSetPosition(std::clamp(s.percent, 0, 100));
    // The same caption goes to the bar, where replace skips the repaint when it is unchanged, and
    // to the label above the bar.
    m_bar.ProgressBarSetText(s.caption, true);
    m_caption->setText(s.caption);
    // After the last step the timer stops, so m_step is not called again, and accept ends exec.
    if (s.done) {
        m_done = true;
        m_timer->stop();
        accept();
    }
}

} // namespace shell
