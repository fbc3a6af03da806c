#pragma once
// Answering the program's message window in a window test as a person does: a click on one of
// its buttons once it shows. The window system then gives the activation back to the window
// the message came over, as a desktop does (the offscreen platform leaves no window active).

#include "shell/ui/neat_message.h"
#include "tests/support/qt_waits.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QTest>
#include <QTimer>

#include <cstddef>

namespace frame_test {

// Clicks the button captioned `button` (without its "&") of the next message window, which
// shows over `over`; `said` receives the message's text.
inline void answerWithAClick(QWidget* over, const QString& button, QString* said)
{
    const QPointer<QWidget> top = over->window();
    test_support::whenShown<shell::NeatMessageWindow>(
        [top, button, said](shell::NeatMessageWindow& window) {
            *said = window.textLabel()->text();
            for (std::size_t i = 0; i < window.buttonCount(); ++i) {
                if (window.button(i)->text().remove(u'&') != button)
                    continue;
                QTest::mouseClick(window.button(i), Qt::LeftButton);
                QTimer::singleShot(0, [top] {
                    if (top)
                        QApplication::setActiveWindow(top);
                });
                return;
            }
        });
}

} // namespace frame_test
