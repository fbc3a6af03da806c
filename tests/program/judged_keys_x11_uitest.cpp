// Keys and clicks judged once, as the X server sends them, in the program itself on an X server
// with a window manager: double digits and letters typed in one burst, faster than a hand types
// (as a program typing for the clerk gives them), all reach the entry, also past a field's
// question; a key let go in another program's window is pressed again at home, and a key already
// down in another program's window when the keyboard comes is held: its repeats answer nothing;
// and a mark of the time that never comes back, on one window, blinds no other: the client lookup
// then takes an Enter given 300 ms after it was up.
#include "orders/ui/cadastra_servico.h"
#include "registers/ui/cadastra_entregador.h"
#include "registers/ui/pesquisa_clientes.h"
#include "registers/ui/pesquisa_entregador.h"
#include "reports/grids/ui/crosstab_settings_window.h"
#include "shell/ui/input_judge.h"
#include "shell/ui/type_ahead.h"
#include "tests/program/x11_clerk.h"
#include "tests/support/qt_test_classes.h"

#include <QAbstractNativeEventFilter>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QWindow>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <utility>

#include <xcb/xcb.h>

namespace {

using orders::CadastraServico;
using registers::CadastraEntregador;
using registers::PesquisaClientes;
using registers::PesquisaEntregador;
using reports::grids::CrosstabSettingsWindow;
using x11_clerk::Clerk;
using x11_clerk::letPass;

const QString UnknownPhone = QStringLiteral("5559876");

QString clientShown()
{
    return Clerk::labelText(Clerk::open<CadastraServico>(), QStringLiteral("CLI:NOME"));
}

// A click on the order form's "F11 Finalizar Recebimento".
void clickF11(Clerk& clerk)
{
    clerk.clickOn([] {
        auto* form = Clerk::open<CadastraServico>();
        return form ? static_cast<QWidget*>(form->button(QStringLiteral("OK:1"))) : nullptr;
    });
}

} // namespace

class TypedBurstX11Test : public x11_clerk::ScreenTest {
    Q_OBJECT
private slots:
    void doubleKeysTypedInOneBurstAllReachTheEntry();
};

class KeyLetGoElsewhereX11Test : public x11_clerk::ScreenTest {
    Q_OBJECT
private slots:
    void aKeyLetGoInAnotherProgramsWindowIsPressedAgainAtHome();
};

class KeyDownAsTheKeyboardComesX11Test : public x11_clerk::ScreenTest {
    Q_OBJECT
private slots:
    void aKeyAlreadyDownWhenTheKeyboardComesAnswersNothing();
};

class LostMarkX11Test : public x11_clerk::ScreenTest {
    Q_OBJECT
private slots:
    void aMarkThatNeverComesBackBlindsNoOtherWindow();
};

namespace {

// Where a row's text is typed in one burst.
enum class Into {
    // The login's "Login:" entry: a "." typed a person's time later tells that the burst has been
    // handled.
    Login,
    // Past a field's question: a new deliverer's first receipt number, Tab and the text in one
    // burst; leaving the number asks "Vai acrescentar mais 50 a este nº", and the keys typed
    // ahead of it go on into the next entry, the book's last number; the question answered
    // "Não" once it is up.
    PastAQuestion,
};

// The deliverer browse from the menu ("&A-Cadastros", "&6-Entregadores"), and F2 there: a new
// deliverer's form; a click into its first receipt number.
void openNewDeliverer(Clerk& clerk)
{
    clerk.input.altKey("a");
    clerk.input.key("6");
    clerk.waitUntil(QStringLiteral("the deliverer browse"),
                    [] { return Clerk::hasTheKeys(Clerk::open<PesquisaEntregador>()); });
    clerk.input.key("F2");
    clerk.waitUntil(QStringLiteral("a new deliverer's form"),
                    [] { return Clerk::hasTheKeys(Clerk::open<CadastraEntregador>()); });
    clerk.clickOn([] {
        auto* form = Clerk::open<CadastraEntregador>();
        return form ? static_cast<QWidget*>(form->entry(QStringLiteral("NUMEROTALAO"))) : nullptr;
    });
    clerk.waitUntil(QStringLiteral("the focus in the first receipt number"), [] {
        auto* form = Clerk::open<CadastraEntregador>();
        return form && Clerk::focus() == form->entry(QStringLiteral("NUMEROTALAO"));
    });
}

// What the book's last number holds once `text` has been typed past the question, answered
// "Não"; the form cancelled after.
QString typedPastTheBookQuestion(Clerk& clerk, const QString& text)
{
    openNewDeliverer(clerk);
    clerk.input.ctrlKey("a");
    clerk.input.typeInOneBurst(QStringLiteral("101\t") + text);
    clerk.waitUntil(text + QStringLiteral(": the question up"),
                    [] { return Clerk::questionButton(QStringLiteral("Não")); });
    clerk.clickOn(
        [] { return static_cast<QWidget*>(Clerk::questionButton(QStringLiteral("Não"))); });
    clerk.waitUntil(text + QStringLiteral(": the question answered"),
                    [] { return !Clerk::shownQuestion(); });
    const QString typed = clerk.gui([] {
        auto* form = Clerk::open<CadastraEntregador>();
        return form ? form->entry(QStringLiteral("NUMEROTALAO1"))->text() : QString();
    });
    clerk.input.key("Escape");
    clerk.waitUntil(text + QStringLiteral(": the form left"), [] {
        return Clerk::ended<CadastraEntregador>() || Clerk::question();
    });
    if (clerk.gui([] { return Clerk::question() != nullptr; })) {
        clerk.input.altKey("s");
        clerk.waitUntil(text + QStringLiteral(": the form left"),
                        [] { return Clerk::ended<CadastraEntregador>() && !Clerk::question(); });
    }
    return typed;
}

} // namespace

// Texts typed in one burst with no round trip between the keys (a key's release and its next
// press may share a millisecond, as a program typing for the clerk sends them): the entry holds
// each whole.
void TypedBurstX11Test::doubleKeysTypedInOneBurstAllReachTheEntry()
{
    struct Case {
        const char* text;
        Into into;
    };
    const Case cases[] = {
        {"11223344", Into::Login},
        {"aa11bb22", Into::Login},
        {"1111", Into::Login},
        {"zz", Into::Login},
        {"11223344", Into::PastAQuestion},
    };
    const QStringList problems = x11_clerk::runAtTheCounter([&](Clerk& clerk, QStringList& wrong) {
        clerk.waitUntil(QStringLiteral("the login window"), [] { return Clerk::loginEntry(); },
                        120000);
        clerk.clickOn([] { return static_cast<QWidget*>(Clerk::loginEntry()); });
        clerk.waitUntil(QStringLiteral("the focus in the login"),
                        [] { return Clerk::loginEntry() && Clerk::loginEntry()->hasFocus(); });
        const auto blankLogin = [&clerk](const QString& what) {
            clerk.input.ctrlKey("a");
            clerk.input.key("BackSpace");
            clerk.waitUntil(what + QStringLiteral(": the login blank"),
                            [] { return Clerk::loginEntry()->text().isEmpty(); });
        };
        bool loggedIn = false;
        for (const Case& c : cases) {
            const QString text = QString::fromLatin1(c.text);
            QString typed;
            if (c.into == Into::Login) {
                blankLogin(text);
                clerk.input.typeInOneBurst(text);
                clerk.input.setPace(300);
                clerk.input.type(QStringLiteral("."));
                clerk.input.setPace(0);
                clerk.waitUntil(text + QStringLiteral(": the burst handled"),
                                [] { return Clerk::loginEntry()->text().endsWith(u'.'); });
                typed = clerk.gui([] { return Clerk::loginEntry()->text(); }).chopped(1);
            } else {
                if (!std::exchange(loggedIn, true)) {
                    blankLogin(QStringLiteral("the login"));
                    clerk.logInFromTheEntry();
                }
                typed = typedPastTheBookQuestion(clerk, text);
            }
            if (typed != text)
                wrong << text
                        + (c.into == Into::Login ? QStringLiteral(" in the login")
                                                 : QStringLiteral(" past the question"))
                        + QStringLiteral(": the entry holds ") + typed;
        }
        if (!loggedIn) {
            blankLogin(QStringLiteral("the login"));
            clerk.logInFromTheEntry();
        }
        clerk.quit();
    });
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
}

// Enter pressed in the main frame, the keyboard taken by another program's window while it is
// held, and let go there; the main frame given the keyboard back. The message F11 brings up on an
// order with no garment is answered with one Enter.
void KeyLetGoElsewhereX11Test::aKeyLetGoInAnotherProgramsWindowIsPressedAgainAtHome()
{
    const QStringList problems = x11_clerk::runAtTheCounter([&](Clerk& clerk, QStringList& wrong) {
        clerk.logIn();
        clerk.input.keyDown("Return");
        const unsigned long other = clerk.input.focusOwnWindow();
        if (other == 0) {
            clerk.failures << QStringLiteral("the other program's window did not show");
            clerk.input.keyUp("Return");
            throw x11_clerk::GaveUp{};
        }
        clerk.waitUntil(QStringLiteral("the keyboard gone from the program"),
                        [] { return QGuiApplication::focusWindow() == nullptr; });
        clerk.input.keyUp("Return");
        clerk.input.closeOwnWindow(other);
        // The clerk comes back to the program with a click on its frame.
        clerk.clickOn([] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* frame = qobject_cast<shell::Main*>(w); frame && frame->isVisible())
                    return static_cast<QWidget*>(frame);
            return static_cast<QWidget*>(nullptr);
        });
        clerk.waitUntil(QStringLiteral("the main frame with the keyboard"), &Clerk::frameUp);
        clerk.newOrder();
        clickF11(clerk);
        clerk.waitUntil(QStringLiteral("the message up"), [] { return Clerk::question(); });
        clerk.keyHandled("Return");
        if (clerk.gui([] { return Clerk::shownQuestion() != nullptr; })) {
            wrong << QStringLiteral("one Enter left the message up; ")
                    + clerk.gui(&Clerk::pictureOfTheScreen);
            clerk.input.key("Return");
            clerk.waitUntil(QStringLiteral("the message answered"),
                            [] { return !Clerk::shownQuestion(); });
        }
        clerk.cancelOrderAndQuit();
    });
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
}

namespace {

// The window a row answers: a message, or the client lookup.
enum class Answered {
    // "F11 Finalizar Recebimento" on an order with no garment: "Você precisa pelo menos incluir
    // um item".
    Message,
    // A telephone not on file and a click on "F11 Finalizar Recebimento": the client lookup.
    Lookup,
};

// The window of the row up a person's time, with the keyboard.
bool answeredUp(Answered answered)
{
    if (answered == Answered::Message)
        return Clerk::question() != nullptr;
    auto* lookup = Clerk::open<PesquisaClientes>();
    return lookup && x11_clerk::isUp(*lookup) && Clerk::hasTheKeys(lookup);
}

// The window of the row answered: the message closed, or a client chosen in the lookup.
bool answered(Answered answered)
{
    if (answered == Answered::Message)
        return !Clerk::shownQuestion();
    return Clerk::ended<PesquisaClientes>() && !clientShown().isEmpty();
}

// A new order, a telephone not on file and a click on "F11 Finalizar Recebimento": the client
// lookup comes.
void lookUpUnknownPhone(Clerk& clerk)
{
    clerk.openNewOrder();
    clerk.input.type(UnknownPhone);
    clerk.waitForTyping(UnknownPhone);
    clickF11(clerk);
}

// The window of the row opened, up a person's time.
void openAnswered(Clerk& clerk, Answered answered)
{
    if (answered == Answered::Message) {
        clerk.newOrder();
        clickF11(clerk);
    } else {
        lookUpUnknownPhone(clerk);
    }
    clerk.waitUntil(QStringLiteral("the window up"), [answered] { return answeredUp(answered); });
}

} // namespace

// A message up, and the client lookup up: the clerk in another program's window presses Enter
// there and holds it; that window closes on the press (as another program's dialog does) and the
// keyboard comes back to vestrina while the key is still down, its repeats arriving. They answer
// nothing: the message stays up, no client is chosen. The key let go, a new Enter answers the
// window.
void KeyDownAsTheKeyboardComesX11Test::aKeyAlreadyDownWhenTheKeyboardComesAnswersNothing()
{
    const std::pair<const char*, Answered> rows[] = {
        {"the message", Answered::Message},
        {"the client lookup", Answered::Lookup},
    };
    const QStringList problems = x11_clerk::runAtTheCounter([&](Clerk& clerk, QStringList& wrong) {
        clerk.logIn();
        for (const auto& [rowName, row] : rows) {
            const QString name = QString::fromLatin1(rowName);
            openAnswered(clerk, row);
            x11_clerk::ServerKeys* keys = clerk.gui([] { return new x11_clerk::ServerKeys; });
            x11_clerk::DeliveredKeys* delivered =
                clerk.gui([] { return new x11_clerk::DeliveredKeys; });
            const unsigned long other = clerk.input.focusOwnWindow();
            if (other == 0) {
                clerk.failures << QStringLiteral("the other program's window did not show");
                throw x11_clerk::GaveUp{};
            }
            clerk.waitUntil(name + QStringLiteral(": the keyboard gone from the program"),
                            [] { return QGuiApplication::focusWindow() == nullptr; });
            clerk.input.keyDown("Return");
            clerk.input.closeOwnWindow(other);
            clerk.waitUntil(name + QStringLiteral(": the keyboard back in the program"),
                            [] { return QGuiApplication::focusWindow() != nullptr; });
            const int before = clerk.gui([keys] { return keys->count(); });
            clerk.waitUntil(name + QStringLiteral(": five repeats of the held Enter"),
                            [keys, before] { return keys->count() >= before + 5; });
            clerk.input.keyUp("Return");
            const std::uint32_t lastRepeat = clerk.gui([keys] { return keys->last(); });
            clerk.waitUntil(name + QStringLiteral(": the last repeat handed to the program"),
                            [delivered, lastRepeat] { return delivered->has(lastRepeat); });
            clerk.gui([] {});
            const int repeats = clerk.gui([keys, before] { return keys->count() - before; });
            clerk.gui([keys, delivered] {
                delete keys;
                delete delivered;
            });
            if (clerk.gui([row] { return answered(row); })) {
                wrong << name + QStringLiteral(": answered by the repeats of an Enter pressed "
                                               "in another program (%1 repeats); ")
                                    .arg(repeats)
                        + clerk.gui(&Clerk::pictureOfTheScreen);
            } else {
                // The clerk's own Enter, once he has let the key go.
                clerk.waitUntil(name + QStringLiteral(": the window up"),
                                [row] { return answeredUp(row); });
                clerk.keyHandled("Return");
                clerk.waitUntil(name + QStringLiteral(": answered by a new Enter"),
                                [row] { return answered(row); });
            }
            clerk.cancelOrder();
        }
        clerk.quit();
    });
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
}

namespace {

// Closes a window as the notice of its mark of the time reaches the program, before the program
// reads it (a native filter installed after the program's goes first), as its close box closes
// it: the window goes before its up mark came back. Made, read and deleted on the program's
// thread.
class CloseAtItsMark final : public QAbstractNativeEventFilter {
public:
    explicit CloseAtItsMark(std::function<QWidget*()> window) : m_window(std::move(window))
    {
        qApp->installNativeEventFilter(this);
    }
    ~CloseAtItsMark() override { qApp->removeNativeEventFilter(this); }
    bool closed() const { return m_closed; }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (m_closed || type != "xcb_generic_event_t"
            || (static_cast<const xcb_generic_event_t*>(message)->response_type & 0x7F)
                != XCB_PROPERTY_NOTIFY)
            return false;
        const auto& notice = *static_cast<const xcb_property_notify_event_t*>(message);
        QWidget* window = m_window();
        if (notice.atom != x11_clerk::UpMarks::get()->markAtom() || !window
            || !window->isVisible() || window->window()->internalWinId() != notice.window)
            return false;
        m_closed = true;
        window->close();
        return false;
    }

private:
    std::function<QWidget*()> m_window;
    bool m_closed = false;
};

// The grid's settings window, shown.
CrosstabSettingsWindow* gridSettings()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* settings = qobject_cast<CrosstabSettingsWindow*>(w); settings && settings->isVisible())
            return settings;
    return nullptr;
}

} // namespace

// Windows that take no key given before they are up (dropInputBeforeUp), opened and closed one
// after another: bare windows, one of which gets a notice of a mark it never asked for (as a mark
// whose window went before it came back leaves its notice behind) and one closed before its up
// mark came back; then the grid's settings window ("Configuração da Grade", after "&Sim" in
// "4-Grade Notas em Aberto"), closed before its up mark came back too. Then a telephone not on
// file and a click on "F11 Finalizar Recebimento": the client lookup, and an Enter 300 ms after its
// up mark chooses its client.
void LostMarkX11Test::aMarkThatNeverComesBackBlindsNoOtherWindow()
{
    const QStringList problems = x11_clerk::runAtTheCounter([&](Clerk& clerk, QStringList& wrong) {
        clerk.logIn();
        for (int i = 0; i < 6; ++i) {
            const bool closedBeforeItsMark = i == 4;
            auto window = std::make_shared<QPointer<QWidget>>();
            CloseAtItsMark* closer = closedBeforeItsMark
                ? clerk.gui([window] { return new CloseAtItsMark([window] { return window->data(); }); })
                : nullptr;
            clerk.gui([window] {
                auto* w = new QWidget;
                w->setAttribute(Qt::WA_DeleteOnClose);
                w->resize(200, 100);
                shell::dropInputBeforeUp(*w);
                *window = w;
                w->show();
            });
            if (closedBeforeItsMark) {
                clerk.waitUntil(QStringLiteral("window %1 closed as its mark came").arg(i),
                                [closer, window] { return closer->closed() && !*window; });
                clerk.gui([closer] { delete closer; });
                continue;
            }
            clerk.waitUntil(QStringLiteral("window %1 up").arg(i), [window] {
                return *window && x11_clerk::upTime(**window).has_value();
            });
            if (i == 2) {
                const auto native =
                    clerk.gui([window] { return static_cast<unsigned long>((*window)->winId()); });
                const std::size_t before =
                    clerk.gui([] { return x11_clerk::UpMarks::get()->noticeCount(); });
                clerk.input.appendEmptyProperty(native, "_VESTRINA_TIME_MARK");
                clerk.waitUntil(QStringLiteral("the stray notice read"), [before] {
                    return x11_clerk::UpMarks::get()->noticeCount() > before;
                });
            }
            clerk.gui([window] {
                if (*window)
                    (*window)->close();
            });
            clerk.waitUntil(QStringLiteral("window %1 closed").arg(i),
                            [window] { return !*window; });
        }
        // The grid's settings, closed as its mark comes.
        x11_clerk::fillOpenOrdersGrid(clerk);
        CloseAtItsMark* closer = clerk.gui([] {
            return new CloseAtItsMark([] { return static_cast<QWidget*>(gridSettings()); });
        });
        clerk.input.altKey("s");
        clerk.waitUntil(QStringLiteral("the grid's settings closed as its mark came"),
                        [closer] { return closer->closed() && !gridSettings(); });
        clerk.gui([closer] { delete closer; });
        clerk.waitUntil(QStringLiteral("the grid's window gone"), [] {
            return !Clerk::procedureWindow(QString::fromLatin1(x11_clerk::OpenOrdersGrid.name));
        });
        lookUpUnknownPhone(clerk);
        clerk.waitUntil(QStringLiteral("the lookup's up mark"), [] {
            auto* lookup = Clerk::open<PesquisaClientes>();
            return lookup && x11_clerk::upTime(*lookup).has_value();
        });
        QElapsedTimer sinceUp;
        sinceUp.start();
        letPass(sinceUp, 300);
        const std::uint32_t given = clerk.keyHandled("Return");
        const std::uint32_t up = clerk.gui([] {
            auto* lookup = Clerk::open<PesquisaClientes>();
            return lookup ? x11_clerk::upTime(*lookup).value_or(0) : 0;
        });
        if (clerk.gui([] { return Clerk::open<PesquisaClientes>() != nullptr; })) {
            wrong << QStringLiteral("an Enter %1 ms after the lookup's mark chose nothing")
                         .arg(static_cast<std::int32_t>(given - up));
            clerk.clickOn([] {
                auto* lookup = Clerk::open<PesquisaClientes>();
                return lookup ? static_cast<QWidget*>(lookup->closeButton()) : nullptr;
            });
            clerk.waitUntil(QStringLiteral("the lookup left"),
                            [] { return Clerk::ended<PesquisaClientes>(); });
        } else if (clerk.gui(clientShown).isEmpty()) {
            wrong << QStringLiteral("no client shown");
        }
        clerk.cancelOrderAndQuit();
    }, x11_clerk::openOrderToday);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
}

UI_TEST_CLASS(TypedBurstX11Test)
UI_TEST_CLASS(KeyLetGoElsewhereX11Test)
UI_TEST_CLASS(KeyDownAsTheKeyboardComesX11Test)
UI_TEST_CLASS(LostMarkX11Test)
#include "judged_keys_x11_uitest.moc"
