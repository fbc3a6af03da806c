// The keyboard as windows come and go, in the program itself on an X server with a window
// manager, the clerk's keys and clicks sent through the server. A window that comes back when
// the one over it closes takes the keys at once: the order browse after the settings browse or
// a register's browse left with "Saída", "Notas Pagas" run to paper (it closes by itself) or
// previewed (the preview left with Escape), and the order form after the client chosen in its
// lookup with F5 or "F5 Este"; a frame panel the clerk clicks keeps the activation. The keys
// typed after the client browse, opened over the order browse by the menu's letters, closes go
// back to the order browse's search field, close after close (Alt+A opens the menu each time,
// though the browse's "Ajuda" marks the letter too). An Alt+letter that no button of the window
// marks does nothing: the entry with the focus keeps its text. In a window of its own (the login
// window, "Altera Senha"), where "&Sim" and "&Saída" both mark S, Alt+S presses "Sim" and the
// letter "Saída" shows instead presses it.
#include "orders/ui/cadastra_itens_servico.h"
#include "registers/ui/pesquisa_clientes.h"
#include "shell/frames/ui/browse_window.h"
#include "shell/mainframe/ui/menu_acesso_rapido.h"
#include "shell/reporting/ui/it_previewer1.h"
#include "tests/program/x11_clerk.h"
#include "tests/support/qt_test_classes.h"

#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>

#include <iterator>
#include <string>

namespace {

using orders::CadastraItensServico;
using orders::CadastraServico;
using orders::PesquisaServico;
using registers::PesquisaClientes;
using x11_clerk::Clerk;
using x11_clerk::DeliveredKeys;
using x11_clerk::ServerKeys;

const QString UnknownPhone = QStringLiteral("5559876");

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

// The sub-window of the frame's quick-access panel.
QMdiSubWindow* quickAccessPanel()
{
    auto* panel = Clerk::notEnded<shell::MenuAcessoRapido>(true);
    return panel ? qobject_cast<QMdiSubWindow*>(panel->parentWidget()) : nullptr;
}

// What has the keyboard, for a failure's text.
QString focusText()
{
    QWidget* f = Clerk::focus();
    return f ? QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(f->metaObject()->className()),
                                               f->objectName())
             : QStringLiteral("nothing");
}

// How a window over the order browse is left.
enum class Leave {
    Exit,            // its "Saída" clicked
    ToPaper,         // a report's "Sim", no preview: printed, the window closes by itself
    PreviewEscape,   // a report's "Sim", its preview left with Escape
};

// A window over the order browse, opened from the menu.
struct Over {
    const char* name;        // the row
    const char* procedure;   // its procedure
    const char* menu;        // the keys after Alt+<bar>
    const char* bar;         // the menu bar's letter
    Leave leave;
};

void openOver(Clerk& clerk, const Over& o, const QString& name)
{
    const QString procedure = QString::fromLatin1(o.procedure);
    clerk.input.altKey(o.bar);
    for (const char* k = o.menu; *k; ++k)
        clerk.input.key(std::string(1, *k).c_str());
    const auto up = [procedure] { return Clerk::hasTheKeys(Clerk::procedureWindow(procedure)); };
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

// The report's preview, on the screen with the keyboard.
shell::reporting::ITPreviewer1* previewUp()
{
    auto* preview = qobject_cast<shell::reporting::ITPreviewer1*>(QApplication::activeWindow());
    return preview && preview->windowHandle()->isExposed() && Clerk::hasTheKeys(preview)
        ? preview
        : nullptr;
}

// The button that answers the question up now: "Sim" to the preview's when the row previews,
// else "Não" ("OK" or "Ok" where that is all it offers); a message only once a person sees it up.
QWidget* answerOf(bool preview)
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || qobject_cast<shell::reporting::ITPreviewer1*>(modal))
        return nullptr;
    shell::NeatMessageWindow* message = Clerk::question();
    if (qobject_cast<shell::NeatMessageWindow*>(modal) && !message)
        return nullptr;
    if (preview && message && message->textLabel()->text().contains(QStringLiteral("PREVISÃO")))
        return buttonOf(modal, QStringLiteral("Sim"));
    for (const char* answer : {"Não", "OK", "Ok"})
        if (QWidget* b = buttonOf(modal, QString::fromUtf8(answer)))
            return b;
    return nullptr;
}

// The window left as the row says, each question that comes answered, the preview left with
// Escape; done once the window has closed.
void leaveOver(Clerk& clerk, const Over& o, const QString& name)
{
    const QString procedure = QString::fromLatin1(o.procedure);
    const bool preview = o.leave == Leave::PreviewEscape;
    const QString caption = o.leave == Leave::Exit ? QStringLiteral("Saída") : QStringLiteral("Sim");
    clerk.clickOn([procedure, caption] {
        return buttonOf(Clerk::procedureWindow(procedure), caption);
    });
    const auto closedOrAsked = [procedure] {
        return !Clerk::procedureWindow(procedure) || QApplication::activeModalWidget();
    };
    clerk.waitUntil(name + QStringLiteral(": the window closed"), closedOrAsked);
    while (const QPointer<QWidget> modal = clerk.gui(
               [] { return QPointer<QWidget>(QApplication::activeModalWidget()); })) {
        clerk.waitUntil(name + QStringLiteral(": a question or the preview up"), [preview] {
            return !QApplication::activeModalWidget() || previewUp() || answerOf(preview);
        });
        if (clerk.gui([] { return previewUp() != nullptr; }))
            clerk.input.key("Escape");
        else
            clerk.clickOn([preview] { return answerOf(preview); });
        clerk.waitUntil(name + QStringLiteral(": answered"),
                        [modal] { return !modal || !modal->isVisible(); });
        clerk.waitUntil(name + QStringLiteral(": the window closed"), closedOrAsked);
    }
}

} // namespace

class WindowComesBackX11Test : public x11_clerk::ScreenTest {
    Q_OBJECT
private slots:
    void theWindowUnderAClosedOneTakesTheKeys();
    void theKeysComeBackToTheControlThatHadThem();
};

class AltLettersX11Test : public x11_clerk::ScreenTest {
    Q_OBJECT
private slots:
    void anAltLetterNoButtonMarksTypesNothing();
    void theLettersAWindowInTheFrameShowsReachItsControls();
    void theLettersAWindowOfItsOwnShowsPressItsButtons();
};

// The order browse, a window over it left, and at once F2: a new order's form. Its "&Saída":
// the browse again, and again F2 at once. Then the client lookup a telephone not on file opens,
// its client chosen with F5, and F2 at once: the item form.
void WindowComesBackX11Test::theWindowUnderAClosedOneTakesTheKeys()
{
    const Over overs[] = {
        {"the settings browse", "Pesquisa_usuarios", "0", "a", Leave::Exit},
        {"the client browse", "PesquisaClientes", "1", "a", Leave::Exit},
        {"the garment browse", "PesquisaRoupas", "2", "a", Leave::Exit},
        {"\"Notas Pagas\" run to paper", "NotasPagas", "b4", "c", Leave::ToPaper},
        {"\"Notas Pagas\" previewed", "NotasPagas", "b4", "c", Leave::PreviewEscape},
    };
    // How the client is chosen in the lookup a telephone not on file opens.
    struct Choice {
        const char* name;
        bool click;   // "F5 Este" clicked, else the F5 key
    };
    const Choice choices[] = {{"the client chosen with F5", false},
                              {"the client chosen with \"F5 Este\" clicked", true}};
    constexpr std::size_t LookupRounds = 3;
    // An order paid today: "Notas Pagas" has a page to print.
    const platform::DayNumber today = platform::today();
    x11_clerk::Shop shop([today](test_support::ShopData& data) {
        x11_clerk::camisaOrder(data, today, "10").payment(QStringLiteral("Dinheiro"), "10", today);
    });
    QVERIFY(shop.written);
    const QStringList wrong = x11_clerk::runLoggedIn(shop, [&](Clerk& clerk, QStringList& wrong) {
        ServerKeys* server = clerk.gui([] { return new ServerKeys; });
        DeliveredKeys* delivered = clerk.gui([] { return new DeliveredKeys; });
        // F2 given once the order browse shows active again: the new order's form, the focus in
        // its telephone; else the fault, the form opened late by a click on the list.
        const auto f2OnTheBrowse = [&](const QString& name) {
            if (!qEnvironmentVariableIsSet("IMMEDIATE"))
            clerk.waitUntil(name + QStringLiteral(": the order browse active"), orderBrowseActive);
            else qDebug("IMM active=%d focus %s", clerk.gui(orderBrowseActive), qPrintable(clerk.gui(focusText)));
            const QString before = clerk.gui(focusText);
            clerk.keyGiven("F2", server, delivered);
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
            clerk.waitUntil(name + QStringLiteral(": the new order's form"),
                            [] { return Clerk::focusIs(QStringLiteral("SER:Telefone")); });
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
            clerk.goToOrderBrowse();
            openOver(clerk, o, name);
            leaveOver(clerk, o, name);
            f2OnTheBrowse(name);
            f2OnTheBrowse(name + QStringLiteral(", after the order form"));
        }
        for (std::size_t i = 0; i < LookupRounds * std::size(choices); ++i) {
            const Choice& c = choices[i % std::size(choices)];
            const QString name = QStringLiteral("%1, round %2")
                                     .arg(QString::fromUtf8(c.name))
                                     .arg(i / std::size(choices) + 1);
            clerk.openNewOrder();
            clerk.input.type(UnknownPhone);
            clerk.input.key("Tab");
            clerk.waitUntil(name + QStringLiteral(": the lookup up"), [] {
                auto* lookup = Clerk::open<PesquisaClientes>();
                return lookup && x11_clerk::isUp(*lookup) && Clerk::hasTheKeys(lookup);
            });
            if (c.click)
                clerk.clickOn([] {
                    auto* lookup = Clerk::open<PesquisaClientes>();
                    return lookup ? lookup->findChild<QWidget*>(QStringLiteral("Select"))
                              : nullptr;
                });
            else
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
            const QString before = clerk.gui(focusText);
            clerk.keyGiven("F2", server, delivered);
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
            clerk.clickOn([] {
                auto* form = Clerk::open<CadastraItensServico>();
                return form ? form->findChild<QWidget*>(QStringLiteral("Cancel")) : nullptr;
            });
            clerk.waitUntil(name + QStringLiteral(": the item form left"), [] {
                return Clerk::ended<CadastraItensServico>() && !Clerk::question();
            });
            clerk.cancelOrder();
        }
        // The quick-access panel clicked while the order browse is open: the panel is made
        // active, and stays so.
        clerk.goToOrderBrowse();
        clerk.click([] {
            QMdiSubWindow* sub = quickAccessPanel();
            return sub ? Clerk::onScreen(sub, QPoint(sub->width() / 2, 6)) : QPoint();
        });
        const auto panelActive = [] {
            QMdiSubWindow* sub = quickAccessPanel();
            return sub && (sub->windowState() & Qt::WindowActive) && Clerk::frameUp();
        };
        clerk.waitUntil(QStringLiteral("the quick-access panel clicked: its title lit"),
                        panelActive);
        clerk.gui([] {});
        if (!clerk.gui(panelActive))
            wrong << QStringLiteral("the quick-access panel clicked: the order browse took the "
                                    "activation back");
        clerk.gui([server, delivered] {
            delete server;
            delete delivered;
        });
    });
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("\n"))));
}

// The order browse with the clerk in its search field; "A-Cadastros" › "1-Clientes" by their
// letters (Alt+A, 1), the client browse over it left with "Saída", six times in a row, only
// letters typed between: each time Alt+A opens the menu (the browse's "&Ajuda" marks the same
// letter), and "abc" typed once the order browse shows active again goes into its search field.
void WindowComesBackX11Test::theKeysComeBackToTheControlThatHadThem()
{
    constexpr int Rounds = 6;
    const Over clients{"the client browse", "PesquisaClientes", "1", "a", Leave::Exit};
    // An order on file: the search field takes keys only over a list with rows.
    const platform::DayNumber today = platform::today();
    x11_clerk::Shop shop([today](test_support::ShopData& data) {
        x11_clerk::camisaOrder(data, today, "10");
    });
    QVERIFY(shop.written);
    const QStringList wrong = x11_clerk::runLoggedIn(shop, [&](Clerk& clerk, QStringList& wrong) {
        ServerKeys* server = clerk.gui([] { return new ServerKeys; });
        DeliveredKeys* delivered = clerk.gui([] { return new DeliveredKeys; });
        const auto searchField = [] {
            auto* browse = Clerk::open<PesquisaServico>();
            return browse ? browse->findChild<QLineEdit*>(QStringLiteral("Locator")) : nullptr;
        };
        const auto inTheSearchField = [searchField] {
            return searchField() && searchField()->hasFocus();
        };
        const auto cadastrosOpen = [] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            return menu && menu->title() == QLatin1String("&A-Cadastros");
        };
        // The clerk clicks into the search field and clears it.
        const auto intoTheSearchField = [&](const QString& name) {
            clerk.clickOn([searchField] { return static_cast<QWidget*>(searchField()); });
            clerk.waitUntil(name + QStringLiteral(": the focus in the search field"),
                            inTheSearchField);
            clerk.input.ctrlKey("a");
            clerk.input.key("BackSpace");
            clerk.waitUntil(name + QStringLiteral(": the search field cleared"),
                            [searchField] { return searchField()->text().isEmpty(); });
        };
        clerk.goToOrderBrowse();
        intoTheSearchField(QStringLiteral("the start"));
        for (int round = 1; round <= Rounds; ++round) {
            const QString name = QStringLiteral("close %1").arg(round);
            clerk.altKeyGiven("a", server, delivered);
            if (!clerk.gui(cadastrosOpen)) {
                // The fault: the browse's "Ajuda" took the letter. The menu opened by a click.
                wrong << name + QStringLiteral(": Alt+A opened no menu; the keys went to ")
                        + clerk.gui(focusText);
                clerk.click([] {
                    auto* frame = qobject_cast<shell::Main*>(QApplication::activeWindow());
                    QMenuBar* bar = frame ? frame->menuBar() : nullptr;
                    QAction* cadastros = bar ? bar->actions().value(0) : nullptr;
                    return cadastros
                        ? Clerk::onScreen(bar, bar->actionGeometry(cadastros).center())
                        : QPoint();
                });
                clerk.waitUntil(name + QStringLiteral(": the menu open"), cadastrosOpen);
            }
            clerk.input.key("1");
            clerk.waitUntil(name + QStringLiteral(": the client browse"), [] {
                return Clerk::hasTheKeys(
                    Clerk::procedureWindow(QStringLiteral("PesquisaClientes")));
            });
            leaveOver(clerk, clients, name);
            clerk.waitUntil(name + QStringLiteral(": the order browse active"), orderBrowseActive);
            const QString before = clerk.gui([searchField] { return searchField()->text(); });
            for (const char* letter : {"a", "b", "c"})
                clerk.keyGiven(letter, server, delivered);
            const auto [text, keys] = clerk.gui([searchField] {
                return std::pair(searchField()->text(), focusText());
            });
            if (text != before + QStringLiteral("abc")) {
                wrong << name
                        + QStringLiteral(": the search field holds \"%1\", the keys went to %2")
                              .arg(text, keys);
                intoTheSearchField(name);
                continue;
            }
            // The search field cleared as the clerk does it, the focus staying there.
            clerk.input.ctrlKey("a");
            clerk.input.key("BackSpace");
            clerk.waitUntil(name + QStringLiteral(": the search field cleared"),
                            [searchField] { return searchField()->text().isEmpty(); });
        }
        clerk.gui([server, delivered] {
            delete server;
            delete delivered;
        });
    });
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("\n"))));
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
    const QStringList wrong = x11_clerk::runLoggedIn(shop, [&](Clerk& clerk, QStringList& wrong) {
        ServerKeys* server = clerk.gui([] { return new ServerKeys; });
        DeliveredKeys* delivered = clerk.gui([] { return new DeliveredKeys; });
        for (const Row& r : rows) {
            const QString name = QString::fromUtf8(r.name);
            const QString procedure = QString::fromLatin1(r.procedure);
            const QString typed = QString::fromLatin1(r.typed);
            const auto entry = [procedure, field = QString::fromLatin1(r.entry)] {
                shell::ProcedureWindow* window = Clerk::procedureWindow(procedure);
                return window ? window->findChild<QLineEdit*>(field) : nullptr;
            };
            if (procedure == QLatin1String("CadastraServico")) {
                clerk.openNewOrder();
            } else {
                openOver(clerk, {r.name, r.procedure, "b2", "c", Leave::Exit}, name);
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
            const int before = clerk.gui([server] { return server->count(); });
            for (const char* letter : {"p", "i", "x"})
                clerk.input.altKey(letter);
            // Alt and the letter, three times, handed to the program.
            clerk.waitUntil(name + QStringLiteral(": the Alt keys received"),
                            [server, delivered, before] {
                                return server->count() >= before + 6
                                    && delivered->has(server->last());
                            });
            clerk.gui([] {});
            if (const QString held = clerk.gui([entry] { return entry()->text().trimmed(); });
                held != typed)
                wrong << name + QStringLiteral(": the entry holds ") + held;
            clerk.input.altKey(r.closeKey);
            clerk.waitUntil(name + QStringLiteral(": closed by its Alt key"),
                            [procedure] { return !Clerk::procedureWindow(procedure); });
        }
        clerk.gui([server, delivered] {
            delete server;
            delete delivered;
        });
    });
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("\n"))));
}

// The label definitions browse ("C-Relatórios" › "8-Modelos de Etiquetas"): Alt with each
// number chooses its sort tab, "Matricial" too (its "C" was the menu's); its help, shown as
// "Aj&uda" (the "A" is "A-Cadastros"), is pressed by Alt+U; "&Saída" closes it.
void AltLettersX11Test::theLettersAWindowInTheFrameShowsReachItsControls()
{
    x11_clerk::Shop shop;
    QVERIFY(shop.written);
    const QStringList wrong = x11_clerk::runLoggedIn(shop, [&](Clerk& clerk, QStringList& wrong) {
        const QString name = QStringLiteral("the label browse");
        openOver(clerk, {"the label browse", "BrowseDynaLbls", "8", "c", Leave::Exit}, name);
        const auto browse = [] {
            return qobject_cast<shell::frames::BrowseWindow*>(
                Clerk::procedureWindow(QStringLiteral("BrowseDynaLbls")));
        };
        for (const int tab : {1, 2, 0}) {
            clerk.input.altKey(std::to_string(tab + 1).c_str());
            clerk.waitUntil(name + QStringLiteral(": tab %1 by its number").arg(tab + 1),
                            [browse, tab] {
                                return browse() && browse()->tabBar()->currentIndex() == tab;
                            });
        }
        auto* helped = clerk.gui([browse] {
            auto* count = new int(0);
            QPushButton* help = browse()->findChild<QPushButton*>(QStringLiteral("Help"));
            QObject::connect(help, &QPushButton::clicked, help, [count] { ++*count; });
            return count;
        });
        if (const QString shown = clerk.gui([browse] {
                return browse()->findChild<QPushButton*>(QStringLiteral("Help"))->text();
            });
            shown != QLatin1String("Aj&uda"))
            wrong << name + QStringLiteral(": its help shows ") + shown;
        clerk.input.altKey("u");
        clerk.waitUntil(name + QStringLiteral(": its help pressed by Alt+U"),
                        [helped] { return *helped == 1; });
        clerk.gui([] {
            if (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
        });
        clerk.input.altKey("s");
        clerk.waitUntil(name + QStringLiteral(": closed by its Alt key"), [browse] {
            return !browse();
        });
        delete helped;
    });
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("\n"))));
}

// The login typed, then Alt+S: "Sim" lets the clerk in. "&H-Segurança", "&1-Altera Senha": its
// "Saída" shows another letter than "Sim"'s, and that letter closes the window.
void AltLettersX11Test::theLettersAWindowOfItsOwnShowsPressItsButtons()
{
    x11_clerk::Shop shop;
    QVERIFY(shop.written);
    const auto windowUp = [](const char* kind) {
        return [kind] {
            QWidget* modal = QApplication::activeModalWidget();
            return modal && modal->isActiveWindow()
                && QLatin1String(modal->metaObject()->className()) == QLatin1String(kind);
        };
    };
    const auto exitText = [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            for (QPushButton* b : modal->findChildren<QPushButton*>())
                if (QString(b->text()).remove(QLatin1Char('&')) == QString::fromUtf8("Saída"))
                    return b->text();
        return QString();
    };
    const auto work = [&](Clerk& clerk, QStringList& wrong) {
        clerk.waitUntil(QStringLiteral("the login window"), windowUp("shell::SplashLogin"),
                        120000);
        clerk.clickOn([] { return static_cast<QWidget*>(Clerk::loginEntry()); });
        clerk.waitUntil(QStringLiteral("the focus in the login"),
                        [] { return Clerk::focusIs(QStringLiteral("GLO:Login")); });
        clerk.typeLoginAndPassword();
        clerk.input.altKey("s");
        clerk.waitUntil(QStringLiteral("the clerk let in by Alt+S"), &Clerk::frameUp, 30000);

        clerk.input.altKey("h");
        clerk.input.key("1");
        clerk.waitUntil(QStringLiteral("\"Altera Senha\""), windowUp("shell::AlteraSenha"));
        const QString exit = clerk.gui(exitText);
        const QKeySequence letter = QKeySequence::mnemonic(exit);
        if (letter.isEmpty() || letter == QKeySequence(Qt::ALT | Qt::Key_S)) {
            wrong << QStringLiteral("\"Altera Senha\": its exit shows \"%1\"").arg(exit);
            clerk.input.key("Escape");
        } else {
            clerk.input.altKey(
                QKeySequence(letter[0].key()).toString().toLower().toLatin1().constData());
        }
        clerk.waitUntil(QStringLiteral("\"Altera Senha\" closed by its exit's letter"),
                        &Clerk::frameUp);
        clerk.quit();
    };
    const QStringList wrong = x11_clerk::runNotingFaults(shop, work);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("\n"))));
}

UI_TEST_CLASS(WindowComesBackX11Test)
UI_TEST_CLASS(AltLettersX11Test)
#include "window_keys_x11_uitest.moc"
