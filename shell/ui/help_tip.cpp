#include "shell/ui/help_tip.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>

namespace shell {

namespace {

QPointer<HelpTip>& current()
{
    static QPointer<HelpTip> tip;
    return tip;
}

} // namespace

// A tool-tip window: it takes neither the focus nor the mouse, so the window under it stays
// active and the click that closes it still reaches its control.
HelpTip::HelpTip(QWidget* control)
    : QLabel(control, Qt::ToolTip | Qt::FramelessWindowHint | Qt::BypassGraphicsProxyWidget)
{
    setObjectName(QStringLiteral("helpTip"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setTextFormat(Qt::AutoText);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setMargin(3);
    setStyleSheet(QStringLiteral(
        "shell--HelpTip { background: #FFFFFF; color: #000000; border: 1px solid #000000; }"));
    qApp->installEventFilter(this);
}

HelpTip::~HelpTip()
{
    qApp->removeEventFilter(this);
}

void HelpTip::showUnder(QWidget* control, const QString& text, const QString& caption)
{
    if (current())
        current()->close();
    auto* tip = new HelpTip(control);
    current() = tip;
    tip->setWindowTitle(caption);
    tip->setFont(control->font());
    tip->setText(text);
    tip->fitWidth(*control);
    tip->placeUnder(*control);
    tip->QLabel::show();
    tip->raise();
}

HelpTip* HelpTip::shown()
{
    return current();
}

// As wide as its longest line, up to half the screen, where longer lines wrap.
void HelpTip::fitWidth(const QWidget& control)
{
    adjustSize();
    const QScreen* screen = control.screen();
    const int widest = screen ? screen->availableGeometry().width() / 2 : 600;
    if (width() <= widest)
        return;
    setWordWrap(true);
    resize(widest, heightForWidth(widest));
}

// Under the control; above it where the screen ends below, over its middle where it ends
// above too (a list as tall as the screen), and never past the screen's sides.
void HelpTip::placeUnder(const QWidget& control)
{
    const QRect field(control.mapToGlobal(QPoint(0, 0)), control.size());
    const QScreen* screen = control.screen();
    const QRect room = screen ? screen->availableGeometry() : QRect(field.topLeft(), size());
    QPoint at(field.left(), field.bottom() + 2);
    if (at.y() + height() > room.bottom()) {
        at.setY(field.top() - height() - 2);
        if (at.y() < room.top())
            at.setY(field.center().y());
    }
    at.setX(qBound(room.left(), at.x(), qMax(room.left(), room.right() - width())));
    move(at);
}

// The next click, turn of the wheel or key anywhere closes the tip and goes on, but for Esc,
// which only closes it. The tip goes too when its control or the control's window hides.
bool HelpTip::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape
            && (isVisible() || m_escTaken)) {
            m_escTaken = true;
            close();
            return true;
        }
        close();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::Wheel:
        close();
        break;
    case QEvent::Hide:
        if (watched == parentWidget() || watched == parentWidget()->window())
            close();
        break;
    default:
        break;
    }
    return false;
}

} // namespace shell
