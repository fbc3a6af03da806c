// The keyboard as windows come and go, in the program itself on an X server with a window
// manager, the clerk's keys and clicks sent through the server. A window that comes back when
// the one over it closes takes the keys at once: the order browse after the settings browse, a
// register's browse or a report run to paper (which closes by itself), and the order form after
// the client chosen in its lookup with "F5 Este" (not run by CTest yet: the frame's status panel
// still takes the activation when the settings browse closes). An Alt+letter that no button of the window
// marks does nothing: the entry with the focus keeps its text.
#include "orders/ui/cadastra_itens_servico.h"
#include "registers/ui/pesquisa_clientes.h"
#include "shell/ui/type_ahead.h"
#include "tests/program/x11_clerk.h"
#include "tests/support/qt_test_classes.h"

#include <QMdiArea>

#include <string>

namespace {

using orders::CadastraItensServico;
using orders::CadastraServico;
using orders::PesquisaServico;
using registers::PesquisaClientes;
using x11_clerk::Clerk;

const QString UnknownPhone = QStringLiteral("5559876");

// The procedure's window, open and shown.
shell::ProcedureWindow* procedureWindow(const QString& name)
{
    for (QWidget* w : QApplication::allWidgets())
        if (auto* window = qobject_cast<shell::ProcedureWindow*>(w); window
            && window->procedureName() == name && !window->isClosed() && window->isVisible())
            return window;
    return nullptr;
}

bool hasTheKeys(const QWidget* window)
{
    return window && Clerk::focus() && window->isAncestorOf(Clerk::focus());
}

// The button of `window` whose caption reads `caption` (its "&" aside).
QWidget* buttonOf(QWidget* window, const QString& caption)
{
    for (auto* b : window ? window->findChildren<QAbstractButton*>() : QList<QAbstractButton*>())
        if (b->isVisible() && b->text().remove(u'&') == caption)
            return b;
    return nullptr;
}

// The order browse's sub-window shows its title lit, the frame active, nothing over it.
bool orderBrowseActive()
{
    auto* browse = Clerk::open<PesquisaServico>();
    auto* sub = browse ? qobject_cast<QMdiSubWindow*>(browse->parentWidget()) : nullptr;
    return sub && (sub->windowState() & Qt::WindowActive) && Clerk::frameUp();
}

void goToOrderBrowse(Clerk& clerk)
{
    if (clerk.gui([] { return hasTheKeys(Clerk::open<PesquisaServico>()); }))
        return;
    clerk.input.altKey("a");
    clerk.input.key("9");
    clerk.waitUntil(QStringLiteral("the order browse"),
                    [] { return hasTheKeys(Clerk::open<PesquisaServico>()); });
}

// What has the keyboard, for a failure's text.
QString focusText()
{
    QWidget* f = Clerk::focus();
    return f ? QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(f->metaObject()->className()),
                                               f->objectName())
             : QStringLiteral("nothing");
}

// Counts the key presses the program received from the window system, as they reach a window
// of the program (before any control or filter may drop them).
class KeyCount final : public QObject {
public:
    KeyCount() { qApp->installEventFilter(this); }
    int count() const { return m_count; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && watched->isWindowType())
            ++m_count;
        return false;
    }

private:
    int m_count = 0;
};

// The key `name` pressed, once the program has received it and run what it posted meanwhile.
void pressKey(Clerk& clerk, KeyCount* keys, const char* name)
{
    const int before = clerk.gui([keys] { return keys->count(); });
    clerk.input.key(name);
    clerk.waitUntil(QStringLiteral("%1 reached the program").arg(QString::fromLatin1(name)),
                    [keys, before] { return keys->count() > before; });
    clerk.gui([] {});
    clerk.gui([] {});
}

// A window over the order browse, opened from the menu and left with "Saída".
struct Over {
    const char* name;        // the row
    const char* procedure;   // its procedure
    const char* menu;        // the keys after Alt+<bar>
    const char* bar;         // the menu bar's letter
    bool toPaper;            // a report run to paper: "Papel", then "&Sim"; it closes by itself
};

void openOver(Clerk& clerk, const Over& o, const QString& name)
{
    const QString procedure = QString::fromLatin1(o.procedure);
    clerk.input.altKey(o.bar);
    for (const char* k = o.menu; *k; ++k)
        clerk.input.key(std::string(1, *k).c_str());
    const auto up = [procedure] { return hasTheKeys(procedureWindow(procedure)); };
    clerk.waitUntil(name + QStringLiteral(": the window"), [&up] {
        return up()
            || (QApplication::activeWindow()
                && !qobject_cast<shell::Main*>(QApplication::activeWindow()));
    });
    if (!clerk.gui(up)) {
        // "Selecione uma Saída": "Papel", as it stands.
        clerk.clickOn([] { return buttonOf(QApplication::activeWindow(), QStringLiteral("OK")); });
        clerk.waitUntil(name + QStringLiteral(": the window"), up);
    }
}

// The window left: "Saída" clicked; a report's "Sim" clicked, the question of a printer not
// there answered "Não".
void leaveOver(Clerk& clerk, const Over& o, const QString& name)
{
    const QString procedure = QString::fromLatin1(o.procedure);
    const QString caption = o.toPaper ? QStringLiteral("Sim") : QStringLiteral("Saída");
    clerk.clickOn([procedure, caption] { return buttonOf(procedureWindow(procedure), caption); });
    clerk.waitUntil(name + QStringLiteral(": the window closed"), [procedure] {
        return !procedureWindow(procedure) || QApplication::activeModalWidget();
    });
    while (clerk.gui([] { return QApplication::activeModalWidget() != nullptr; })) {
        clerk.clickOn([] {
            QWidget* modal = QApplication::activeModalWidget();
            QWidget* no = buttonOf(modal, QStringLiteral("Não"));
            return no ? no : buttonOf(modal, QStringLiteral("OK"));
        });
        clerk.waitUntil(name + QStringLiteral(": the window closed"), [procedure] {
            return !procedureWindow(procedure) || QApplication::activeModalWidget();
        });
    }
}

} // namespace

class WindowComesBackX11Test : public x11_clerk::ScreenTest {
    Q_OBJECT
private slots:
    void theWindowUnderAClosedOneTakesTheKeys();
};

class AltLettersX11Test : public x11_clerk::ScreenTest {
    Q_OBJECT
private slots:
    void anAltLetterNoButtonMarksTypesNothing();
};

// The order browse, a window over it left, and at once F2: a new order's form. Its "&Saída":
// the browse again, and again F2 at once. Then the client lookup a telephone not on file opens,
// its client chosen with F5, and F2 at once: the item form.
void WindowComesBackX11Test::theWindowUnderAClosedOneTakesTheKeys()
{
    const Over overs[] = {
        {"the settings browse", "Pesquisa_usuarios", "0", "a", false},
        {"the client browse", "PesquisaClientes", "1", "a", false},
        {"the garment browse", "PesquisaRoupas", "2", "a", false},
        {"\"Notas Pagas\" run to paper", "NotasPagas", "b4", "c", true},
    };
    constexpr int LookupRounds = 5;
    x11_clerk::Shop shop;
    QVERIFY(shop.written);
    QStringList wrong;
    const QStringList failures = x11_clerk::runProgram(shop, [&](Clerk& clerk) {
        KeyCount* keys = clerk.gui([] { return new KeyCount; });
        clerk.logIn();
        // F2 given once `window` shows active again: the new order's form, the focus in its
        // telephone; else the fault, the form opened late by a click on the list.
        const auto f2OnTheBrowse = [&](const QString& name) {
            clerk.waitUntil(name + QStringLiteral(": the order browse active"), orderBrowseActive);
            clerk.gui([] {});
            const QString before = clerk.gui(focusText);
            pressKey(clerk, keys, "F2");
            const auto formUp = [] { return Clerk::focusIs(QStringLiteral("SER:Telefone")); };
            if (!clerk.gui([] { return Clerk::notEnded<CadastraServico>(false) != nullptr; })) {
                wrong << name + QStringLiteral(": F2 opened nothing; the keys were with ")
                        + before;
                clerk.clickOn([] {
                    auto* browse = Clerk::open<PesquisaServico>();
                    return browse ? browse->findChild<QWidget*>(QStringLiteral("Browse:1"))
                                  : nullptr;
                });
                clerk.input.key("F2");
            }
            clerk.waitUntil(name + QStringLiteral(": the new order's form"), formUp);
            clerk.clickOn([] {
                auto* form = Clerk::open<CadastraServico>();
                return form ? static_cast<QWidget*>(form->button(QStringLiteral("Saida")))
                            : nullptr;
            });
            clerk.waitUntil(name + QStringLiteral(": the form left"),
                            [] { return Clerk::ended<CadastraServico>(); });
        };
        for (const Over& o : overs) {
            const QString name = QString::fromUtf8(o.name);
            goToOrderBrowse(clerk);
            openOver(clerk, o, name);
            leaveOver(clerk, o, name);
            f2OnTheBrowse(name);
            f2OnTheBrowse(name + QStringLiteral(", after the order form"));
        }
        for (int round = 1; round <= LookupRounds; ++round) {
            const QString name = QStringLiteral("the client chosen with F5, round %1").arg(round);
            clerk.openNewOrder();
            clerk.input.type(UnknownPhone);
            clerk.input.key("Tab");
            clerk.waitUntil(name + QStringLiteral(": the lookup up"), [] {
                auto* lookup = Clerk::open<PesquisaClientes>();
                return lookup && x11_clerk::isUp(*lookup) && hasTheKeys(lookup);
            });
            clerk.input.key("F5");
            clerk.waitUntil(name + QStringLiteral(": the client chosen"), [] {
                return Clerk::ended<PesquisaClientes>()
                    && !Clerk::labelText(Clerk::open<CadastraServico>(),
                                         QStringLiteral("CLI:NOME"))
                            .isEmpty();
            });
            clerk.waitUntil(name + QStringLiteral(": the order form active"), [] {
                auto* form = Clerk::open<CadastraServico>();
                auto* sub = form ? qobject_cast<QMdiSubWindow*>(form->parentWidget()) : nullptr;
                return sub && sub->isEnabled() && (sub->windowState() & Qt::WindowActive)
                    && Clerk::frameUp();
            });
            clerk.gui([] {});
            const QString before = clerk.gui(focusText);
            pressKey(clerk, keys, "F2");
            if (!clerk.gui([] { return Clerk::notEnded<CadastraItensServico>(false); })) {
                wrong << name + QStringLiteral(": F2 opened nothing; the keys were with ")
                        + before;
                clerk.cancelOrder();
                continue;
            }
            clerk.waitUntil(name + QStringLiteral(": the item form"), [] {
                return Clerk::open<CadastraItensServico>()
                    && Clerk::focusIs(QStringLiteral("List"));
            });
            clerk.input.key("Escape");
            clerk.waitUntil(name + QStringLiteral(": the item form left"), [] {
                return Clerk::ended<CadastraItensServico>() && !Clerk::question();
            });
            clerk.cancelOrder();
        }
        clerk.gui([keys] { delete keys; });
        clerk.quit();
    });
    QVERIFY2(failures.isEmpty() && wrong.isEmpty(),
             qPrintable((wrong + failures).join(QStringLiteral("\n"))));
}

// Alt+P, Alt+I and Alt+X, which no button of the window marks, after a text typed in an entry
// of a report's range window and of a new order's form: the entry keeps the text as typed. The
// window's own Alt key then still clicks its button ("&Não", "&Saída"): the window closes.
void AltLettersX11Test::anAltLetterNoButtonMarksTypesNothing()
{
    struct Row {
        const char* name;
        const char* procedure;   // the window's procedure
        const char* entry;       // the entry typed in
        const char* typed;
        const char* closeKey;    // the Alt key of the button that closes the window
    };
    const Row rows[] = {
        {"the client of \"Notas não pagas - Cliente\"", "ItensNaoEntregues", "Cliente1", "Mooca",
         "n"},
        {"the telephone of a new order", "CadastraServico", "SER:Telefone", "5551", "s"},
    };
    x11_clerk::Shop shop;
    QVERIFY(shop.written);
    QStringList wrong;
    const QStringList failures = x11_clerk::runProgram(shop, [&](Clerk& clerk) {
        KeyCount* keys = clerk.gui([] { return new KeyCount; });
        clerk.logIn();
        for (const Row& r : rows) {
            const QString name = QString::fromUtf8(r.name);
            const QString procedure = QString::fromLatin1(r.procedure);
            const QString typed = QString::fromLatin1(r.typed);
            const auto entry = [procedure, field = QString::fromLatin1(r.entry)] {
                shell::ProcedureWindow* window = procedureWindow(procedure);
                return window ? window->findChild<QLineEdit*>(field) : nullptr;
            };
            if (procedure == QLatin1String("CadastraServico")) {
                clerk.openNewOrder();
            } else {
                openOver(clerk, {r.name, r.procedure, "b2", "c", false}, name);
                clerk.clickOn([entry] { return static_cast<QWidget*>(entry()); });
                clerk.waitUntil(name + QStringLiteral(": the focus in the entry"),
                                [entry] { return entry() && entry()->hasFocus(); });
                clerk.input.ctrlKey("a");
                clerk.input.key("BackSpace");
            }
            clerk.input.type(typed);
            clerk.waitUntil(name + QStringLiteral(": typed"), [entry, typed] {
                return entry() && entry()->hasFocus() && entry()->text().trimmed() == typed;
            });
            const int before = clerk.gui([keys] { return keys->count(); });
            for (const char* letter : {"p", "i", "x"})
                clerk.input.altKey(letter);
            // Alt and the letter, three times.
            clerk.waitUntil(name + QStringLiteral(": the Alt keys received"),
                            [keys, before] { return keys->count() >= before + 6; });
            clerk.gui([] {});
            if (const QString held = clerk.gui([entry] { return entry()->text().trimmed(); });
                held != typed)
                wrong << name + QStringLiteral(": the entry holds ") + held;
            clerk.input.altKey(r.closeKey);
            clerk.waitUntil(name + QStringLiteral(": closed by its Alt key"),
                            [procedure] { return !procedureWindow(procedure); });
        }
        clerk.gui([keys] { delete keys; });
        clerk.quit();
    });
    QVERIFY2(failures.isEmpty() && wrong.isEmpty(),
             qPrintable((wrong + failures).join(QStringLiteral("\n"))));
}

UI_TEST_CLASS(WindowComesBackX11Test)
UI_TEST_CLASS(AltLettersX11Test)
#include "window_keys_x11_uitest.moc"
