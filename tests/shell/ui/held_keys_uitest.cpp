// A held key is one press: its repeats reach the window its press went to, until another window
// comes up; never that one, nor the window under it once it has gone.
#include "shell/ui/held_keys.h"
#include "shell/ui/input_judge.h"
#include "tests/support/qt_test_classes.h"

#include <QApplication>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// A control that counts the keys it takes.
class KeyCount final : public QWidget {
public:
    explicit KeyCount(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::StrongFocus); }
    int taken = 0;

protected:
    void keyPressEvent(QKeyEvent*) override { ++taken; }
};

// A window with one such control.
struct CountingWindow {
    QWidget window;
    KeyCount* control;
    explicit CountingWindow(const QString& title) : control(new KeyCount(&window))
    {
        window.setWindowTitle(title);
        (new QVBoxLayout(&window))->addWidget(control);
        window.resize(120, 80);
    }
};

// The key as the window system gives it, judged as it came: its shortcut check, then the press,
// stamped `time`; a press of its own, or the repeat of the press stamped `press`.
void give(QWidget* control, std::uint32_t time, std::uint32_t press)
{
    const shell::CarriedJudgement judged({time, press, press, time != press});
    QKeyEvent check(QEvent::ShortcutOverride, Qt::Key_Down, Qt::NoModifier, QString());
    check.setTimestamp(time);
    check.ignore();
    QApplication::sendEvent(control, &check);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString());
    key.setTimestamp(time);
    QApplication::sendEvent(control, &key);
}

} // namespace

class HeldKeysUiTest final : public QObject {
    Q_OBJECT
private slots:
    void aRepeatReachesOnlyTheWindowItsPressWentToUntilAnotherComesUp();
};

void HeldKeysUiTest::aRepeatReachesOnlyTheWindowItsPressWentToUntilAnotherComesUp()
{
    shell::keepRepeatsWithTheirPress();
    CountingWindow a(QStringLiteral("A"));
    CountingWindow b(QStringLiteral("B"));
    a.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&a.window));
    enum class Act { PressA, RepeatA, RepeatB, PressB, ShowB, HideB };
    struct Row {
        const char* name;
        Act act;
        int takenA;   // what each window's control has taken after the row
        int takenB;
    };
    const Row rows[] = {
        {"a press in A", Act::PressA, 1, 0},
        {"its repeat in A: a key held in its window repeats there", Act::RepeatA, 2, 0},
        {"another repeat in A", Act::RepeatA, 3, 0},
        {"B comes up", Act::ShowB, 3, 0},
        {"the repeat of A's press in B, which came up since", Act::RepeatB, 3, 0},
        {"a press in B", Act::PressB, 3, 1},
        {"its repeat in B", Act::RepeatB, 3, 2},
        {"B goes", Act::HideB, 3, 2},
        {"the repeat of B's press in A, the window under it", Act::RepeatA, 3, 2},
        {"a new press in A", Act::PressA, 4, 2},
        {"its repeat in A", Act::RepeatA, 5, 2},
    };
    std::uint32_t time = 1000;
    std::uint32_t held = 0;   // the stamp of the key's last press
    for (const Row& row : rows) {
        time += 40;
        switch (row.act) {
        case Act::PressA:
            give(a.control, time, held = time);
            break;
        case Act::RepeatA:
            give(a.control, time, held);
            break;
        case Act::PressB:
            give(b.control, time, held = time);
            break;
        case Act::RepeatB:
            give(b.control, time, held);
            break;
        case Act::ShowB:
            b.window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&b.window));
            break;
        case Act::HideB:
            b.window.hide();
            break;
        }
        QVERIFY2(a.control->taken == row.takenA && b.control->taken == row.takenB,
                 qPrintable(QStringLiteral("%1: A took %2, B took %3")
                                .arg(QString::fromUtf8(row.name))
                                .arg(a.control->taken)
                                .arg(b.control->taken)));
    }
}

UI_TEST_CLASS(HeldKeysUiTest)
#include "held_keys_uitest.moc"
