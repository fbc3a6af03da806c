// Commands a clerk at the keyboard reaches, in the program itself on an X server with a window
// manager, the clerk's keys sent through the server. "Muda Entregador" left with "Não" leaves
// the current deliverer as it was before it opened, whatever its code entry or its lookup took
// meanwhile. The client form saves on Enter in its entries as the other forms do, by Alt+O
// ("&OK") too, and Tab from its fields goes on to "OK" before anything else. The frame's own
// toolbar commands open by the letters of "&F-Saída" › "&5-Ferramentas". A window closed gives
// the keys back to the window the clerk was in: the browse under it, or, with no window of the
// clerk's left, the quick-access panel; never the status panel, which takes none. An Enter that
// picks a remembered text from a field's list of earlier texts saves nothing: the client form
// and a fabric's form stay open with the text, and the clerk's own Enter next saves it. In the
// frame's windows that are no forms, Enter in the field typed presses the default button they
// show ("OK", "&Sim"). "Temas", maximized, keeps the clerk's keys on its button when "3-Ativa"
// puts the first style of the run on, and when "2-Desativa" takes it off.
#include "orders/ui/muda_entregador.h"
#include "orders/ui/pesquisa_servico.h"
#include "registers/ui/cadastra_clientes.h"
#include "registers/ui/lookup_entregador.h"
#include "shell/mainframe/ui/menu_acesso_rapido.h"
#include "shell/mainframe/ui/meu_papel_parede.h"
#include "shell/mainframe/ui/temas.h"
#include "tests/program/x11_clerk.h"
#include "tests/support/qt_test_classes.h"

#include "platform/ini/ini_file.h"
#include "platform/picture/picture.h"
#include "shell/auto_complete.h"
#include "shell/reporting/report_range.h"
#include "shell/style_choice.h"
#include "startup/tables/clientes.h"
#include "startup/tables/preco.h"
#include "startup/tables/tecido.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

#include <cstring>
#include <vector>

namespace {

using orders::MudaEntregador;
using orders::PesquisaServico;
using registers::CadastraClientes;
using registers::LookupEntregador;
using x11_clerk::Clerk;
using x11_clerk::storedCity;

// The current deliverer, as the order browse's program holds it.
int currentDeliverer()
{
    auto* browse = Clerk::open<PesquisaServico>();
    return browse ? browse->app().currentDeliverer : -1;
}

MudaEntregador* delivererWindow()
{
    return Clerk::open<MudaEntregador>();
}

QString delivererShown()
{
    return delivererWindow() ? delivererWindow()->nameDisplay()->text().trimmed() : QString();
}

// The client form's entry of `field`, while the form is open.
QLineEdit* entryOf(const char* field)
{
    auto* form = Clerk::open<CadastraClientes>();
    return form ? form->entry(QString::fromLatin1(field)) : nullptr;
}

// The order browse's sub-window shows its title lit, the frame active, nothing over it: the
// keys typed now reach it.
bool orderBrowseUp()
{
    auto* browse = Clerk::open<PesquisaServico>();
    auto* sub = browse ? qobject_cast<QMdiSubWindow*>(browse->parentWidget()) : nullptr;
    return sub && (sub->windowState() & Qt::WindowActive) && Clerk::hasTheKeys(browse)
        && Clerk::frameUp();
}

constexpr std::uint32_t Ana = 262;   // the first client of the browse, by name

// The program's state, as the quick-access panel, always open, holds it.
shell::AppState* programState()
{
    auto* panel = Clerk::notEnded<shell::MenuAcessoRapido>(false);
    return panel ? &panel->app() : nullptr;
}

// The fabrics stored, read as another station reads them.
QStringList storedFabrics(const QString& data)
{
    platform::tables::TableSet set(data);
    auto& tecido = set.table(startup::tecidoTable());
    QStringList names;
    if (!tecido.open())
        return {QStringLiteral("TECIDO unreadable")};
    tecido.setPhysical();
    while (tecido.next())
        names << tecido.rec.tecido.trimmed();
    return names;
}

// The counter price of the first price row, read as another station reads it.
QString storedPrice(const QString& data)
{
    platform::tables::TableSet set(data);
    auto& preco = set.table(startup::precoTable());
    if (!preco.open())
        return QStringLiteral("PRECO unreadable");
    preco.setPhysical();
    return preco.next() ? platform::formatPicture(u"@n9.2", preco.rec.precoBalcao).trimmed()
                        : QStringLiteral("no price");
}

// The list of earlier texts of the entry with the focus, showing, and its highlighted row.
QAbstractItemView* historyList()
{
    auto* entry = qobject_cast<QLineEdit*>(Clerk::focus());
    QAbstractItemView* list = entry && entry->completer() ? entry->completer()->popup() : nullptr;
    return list && list->isVisible() ? list : nullptr;
}

} // namespace

class KeyboardGapsX11Test : public x11_clerk::ScreenTest {
    Q_OBJECT
private slots:
    void naoLeavesTheCurrentDelivererAsItWas();
    void theClientFormSavesByEnterAndItsOk();
    void theToolbarsOwnCommandsOpenByTheMenusLetters();
    void aClosedWindowGivesTheKeysBackToTheWindowTheClerkWasIn();
    void anEnterPickingARememberedTextSavesNothing();
    void enterPressesTheDefaultButtonOfTheFramesWindows();
    void temasTakesTheKeysOnceTheFirstStyleIsOn();
};

// F11 on the order browse opens "Muda Entregador". "Sim" after deliverer 1 typed makes it the
// current one; then a deliverer taken by the code typed and Tab, or chosen in the F7 lookup with
// F5, is dropped by Alt+N ("&Não"): deliverer 1 is current again.
void KeyboardGapsX11Test::naoLeavesTheCurrentDelivererAsItWas()
{
    enum class Take { TypedSim, TypedNao, LookupNao };
    struct Case {
        const char* name;
        Take take;
        int current;   // after the window closed
    };
    const Case cases[] = {
        {"1 typed, Sim", Take::TypedSim, 1},
        {"2 typed and Tab, Não", Take::TypedNao, 1},
        {"Ana chosen in the F7 lookup, Não", Take::LookupNao, 1},
    };
    x11_clerk::Shop shop([](test_support::ShopData& data) {
        data.deliverer(2, QStringLiteral("Ana Souza"), 1001, 1999);
    });
    QVERIFY(shop.written);
    const QStringList wrong = x11_clerk::runLoggedIn(shop, [&](Clerk& clerk, QStringList& wrong) {
        for (const Case& c : cases) {
            const QString name = QString::fromUtf8(c.name);
            clerk.goToOrderBrowse();
            clerk.waitUntil(name + QStringLiteral(": the order browse up"), orderBrowseUp);
            clerk.input.key("F11");
            clerk.waitUntil(name + QStringLiteral(": \"Muda Entregador\""), [] {
                return delivererWindow() && delivererWindow()->codeEntry()->hasFocus()
                    && Clerk::hasTheKeys(delivererWindow());
            });
            if (c.take == Take::LookupNao) {
                clerk.input.key("F7");
                clerk.waitUntil(name + QStringLiteral(": the deliverer lookup"), [] {
                    return Clerk::hasTheKeys(Clerk::open<LookupEntregador>());
                });
                clerk.input.key("F5");
            } else {
                clerk.input.ctrlKey("a");
                clerk.input.type(QString::fromLatin1(c.take == Take::TypedSim ? "1" : "2"));
                clerk.input.key("Tab");
            }
            const QString wanted = c.take == Take::TypedSim ? QStringLiteral("Balcão")
                                                            : QStringLiteral("Ana Souza");
            clerk.waitUntil(name + QStringLiteral(": the deliverer taken"), [wanted] {
                return Clerk::ended<LookupEntregador>() && delivererShown() == wanted
                    && Clerk::hasTheKeys(delivererWindow());
            });
            clerk.input.altKey(c.take == Take::TypedSim ? "s" : "n");
            clerk.waitUntil(name + QStringLiteral(": the window left"), [] {
                return Clerk::ended<MudaEntregador>()
                    && Clerk::hasTheKeys(Clerk::open<PesquisaServico>());
            });
            if (const int current = clerk.gui(currentDeliverer); current != c.current)
                wrong << name + QStringLiteral(": the current deliverer is %1, not %2")
                                    .arg(current)
                                    .arg(c.current);
        }
    });
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("\n"))));
}

// "A-Cadastros" › "1-Clientes" by their letters, Enter on the first client (Ana), a city typed
// over hers, then the row's keys: the form closes and Ana is stored with the city typed.
void KeyboardGapsX11Test::theClientFormSavesByEnterAndItsOk()
{
    enum class Keys { Enter, AltO, TabToOk };
    struct Case {
        const char* name;
        Keys keys;
        const char* city;
    };
    const Case cases[] = {
        {"Enter in Cidade", Keys::Enter, "Campinas"},
        {"Alt+O", Keys::AltO, "Santos"},
        {"Tab from Cidade to OK, Space", Keys::TabToOk, "Sorocaba"},
    };
    x11_clerk::Shop shop;
    QVERIFY(shop.written);
    const QStringList wrong = x11_clerk::runLoggedIn(shop, [&](Clerk& clerk, QStringList& wrong) {
        clerk.input.altKey("a");
        clerk.input.key("1");
        for (const Case& c : cases) {
            const QString name = QString::fromUtf8(c.name);
            clerk.waitUntil(name + QStringLiteral(": the client browse"), [] {
                return Clerk::hasTheKeys(
                           Clerk::procedureWindow(QStringLiteral("PesquisaClientes")))
                    && Clerk::frameUp();
            });
            clerk.input.key("Return");
            clerk.waitUntil(name + QStringLiteral(": the client form on Ana"), [] {
                return Clerk::hasTheKeys(Clerk::open<CadastraClientes>())
                    && entryOf("NOME")->text().trimmed() == x11_clerk::OtherClientName;
            });
            clerk.clickOn([] { return static_cast<QWidget*>(entryOf("CIDADE")); });
            clerk.waitUntil(name + QStringLiteral(": the focus in Cidade"),
                            [] { return Clerk::focus() == entryOf("CIDADE"); });
            clerk.input.ctrlKey("a");
            const QString city = QString::fromLatin1(c.city);
            clerk.input.type(city);
            clerk.waitUntil(name + QStringLiteral(": the city typed"),
                            [city] { return entryOf("CIDADE")->text().trimmed() == city; });
            switch (c.keys) {
            case Keys::Enter: clerk.input.key("Return"); break;
            case Keys::AltO: clerk.input.altKey("o"); break;
            case Keys::TabToOk: {
                // Every stop on the way is one of the client's fields.
                const auto onOk = [] {
                    auto* form = Clerk::open<CadastraClientes>();
                    return form && Clerk::focus() == form->okButton();
                };
                for (int tabs = 0; !clerk.gui(onOk); ++tabs) {
                    const auto [inFields, what] = clerk.gui([] {
                        auto* form = Clerk::open<CadastraClientes>();
                        QWidget* f = Clerk::focus();
                        return std::pair(form && f && form->sheet()->isAncestorOf(f),
                                         f ? f->objectName() : QString());
                    });
                    if (!inFields || tabs == 30) {
                        wrong << name + QStringLiteral(": Tab reached \"%1\" before OK").arg(what);
                        break;
                    }
                    QWidget* before = clerk.gui([] { return Clerk::focus(); });
                    clerk.input.key("Tab");
                    clerk.waitUntil(name + QStringLiteral(": the focus moved by Tab"),
                                    [before] { return Clerk::focus() != before; });
                }
                if (!clerk.gui(onOk))
                    clerk.clickOn([] {
                        auto* form = Clerk::open<CadastraClientes>();
                        return form ? static_cast<QWidget*>(form->okButton()) : nullptr;
                    });
                else
                    clerk.input.key("space");
                break;
            }
            }
            clerk.waitUntil(name + QStringLiteral(": the client form closed"),
                            [] { return Clerk::ended<CadastraClientes>(); });
            if (const QString stored = clerk.gui([&shop] { return storedCity(shop.data, Ana); });
                stored != city)
                wrong << name + QStringLiteral(": Ana stored with the city \"%1\"").arg(stored);
        }
        clerk.input.ctrlKey("F4");
        clerk.waitUntil(QStringLiteral("the client browse left"), [] {
            return !Clerk::procedureWindow(QStringLiteral("PesquisaClientes"));
        });
    });
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("\n"))));
}

// Alt+F, 5 and the entry's digit: the command of the toolbar button opens its window, or says
// what is missing to start its outside program (none is configured).
void KeyboardGapsX11Test::theToolbarsOwnCommandsOpenByTheMenusLetters()
{
    struct Case {
        const char* name;
        const char* digit;
        const char* procedure;   // the window it opens; nullptr: a message says what is missing
    };
    const Case cases[] = {
        {"Calculadora", "0", nullptr},
        {"Agenda", "1", nullptr},
        {"Temas", "2", "Temas"},
        {"Seleciona Fonte das Telas do Sistema", "3", "Fontes"},
        {"Parâmetros dos Dados", "4", "ProgramSetup"},
    };
    x11_clerk::Shop shop;
    QVERIFY(shop.written);
    const QStringList wrong = x11_clerk::runLoggedIn(shop, [&](Clerk& clerk, QStringList&) {
        for (const Case& c : cases) {
            const QString name = QString::fromUtf8(c.name);
            clerk.goToOrderBrowse();
            clerk.waitUntil(name + QStringLiteral(": the order browse up"), orderBrowseUp);
            clerk.input.altKey("f");
            clerk.waitUntil(name + QStringLiteral(": \"F-Saída\" open"), [] {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                return menu && menu->title() == QStringLiteral("&F-Saída");
            });
            clerk.input.key("5");
            clerk.input.key(c.digit);
            if (!c.procedure) {
                clerk.waitUntil(name + QStringLiteral(": the message"), [name] {
                    shell::NeatMessageWindow* message = Clerk::question();
                    return message && message->textLabel()->text().contains(name);
                });
                clerk.input.key("Return");
                clerk.waitUntil(name + QStringLiteral(": the message answered"),
                                [] { return !Clerk::question() && Clerk::frameUp(); });
                continue;
            }
            const QString procedure = QString::fromLatin1(c.procedure);
            clerk.waitUntil(name + QStringLiteral(": its window"), [procedure] {
                shell::ProcedureWindow* window = Clerk::procedureWindow(procedure);
                return window && Clerk::hasTheKeys(window);
            });
            clerk.input.ctrlKey("F4");
            clerk.waitUntil(name + QStringLiteral(": its window left"), [procedure] {
                return !Clerk::procedureWindow(procedure) && Clerk::frameUp();
            });
        }
    });
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("\n"))));
}

// Each row opens a window as the clerk does and closes it with Ctrl+F4; the keys then go to the
// window the row names. The rows run in turn: the order browse is the last window of the
// clerk's when the second row closes it.
void KeyboardGapsX11Test::aClosedWindowGivesTheKeysBackToTheWindowTheClerkWasIn()
{
    enum class Open { ClientsByLetters, OrderBrowseAlone, GarmentsByQuickAccess };
    enum class Back { OrderBrowse, QuickAccess };
    struct Case {
        const char* name;
        Open open;
        const char* procedure;   // the window closed
        Back back;
    };
    const Case cases[] = {
        {"the client browse over the order browse", Open::ClientsByLetters, "PesquisaClientes",
         Back::OrderBrowse},
        {"the order browse, the last window", Open::OrderBrowseAlone, "PesquisaServico",
         Back::QuickAccess},
        {"the garment browse from the quick-access panel", Open::GarmentsByQuickAccess,
         "PesquisaRoupas", Back::QuickAccess},
    };
    x11_clerk::Shop shop;
    QVERIFY(shop.written);
    const QStringList wrong = x11_clerk::runLoggedIn(shop, [&](Clerk& clerk, QStringList&) {
        for (const Case& c : cases) {
            const QString name = QString::fromUtf8(c.name);
            const QString procedure = QString::fromLatin1(c.procedure);
            switch (c.open) {
            case Open::ClientsByLetters:
                clerk.goToOrderBrowse();
                clerk.waitUntil(name + QStringLiteral(": the order browse up"), orderBrowseUp);
                clerk.input.altKey("a");
                clerk.input.key("1");
                break;
            case Open::OrderBrowseAlone:
                clerk.goToOrderBrowse();
                clerk.waitUntil(name + QStringLiteral(": the order browse up"), orderBrowseUp);
                break;
            case Open::GarmentsByQuickAccess:
                clerk.clickOn([] {
                    auto* panel = Clerk::notEnded<shell::MenuAcessoRapido>(true);
                    return panel ? panel->findChild<QWidget*>(QStringLiteral("BUTTON_A:2"))
                                 : nullptr;
                });
                break;
            }
            clerk.waitUntil(name + QStringLiteral(": the window with the keys"), [procedure] {
                return Clerk::hasTheKeys(Clerk::procedureWindow(procedure)) && Clerk::frameUp();
            });
            clerk.input.ctrlKey("F4");
            clerk.waitUntil(name + QStringLiteral(": closed, the keys where the clerk was"),
                            [procedure, back = c.back] {
                                if (Clerk::procedureWindow(procedure) || !Clerk::frameUp())
                                    return false;
                                return back == Back::OrderBrowse
                                    ? Clerk::hasTheKeys(Clerk::open<PesquisaServico>())
                                    : Clerk::hasTheKeys(
                                          Clerk::notEnded<shell::MenuAcessoRapido>(true));
                            });
        }
    });
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("\n"))));
}

// In the client form (Ana's, by "A-Cadastros" › "1-Clientes" and Enter) the city, and in a new
// fabric's form (by "A-Cadastros" › "3-Tecidos" and F2) the name: the first letters of a text of
// the field's history typed, Down to it in the list and Enter: the field shows the text, the
// form is still open and nothing is stored. The clerk's Enter then saves the text and the form
// closes.
void KeyboardGapsX11Test::anEnterPickingARememberedTextSavesNothing()
{
    struct Case {
        const char* name;
        const char* menuKey;   // after Alt+A
        bool insert;           // F2 on the browse, else Enter on its first row
        const char* procedure;
        const char* control;
        const char* field;     // the form's entry
        const char* remembered;
        std::function<QString(const QString& data)> stored;
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        {"the client form's city", "1", false, "CadastraClientes", "?CLI:CIDADE", "CLI:CIDADE",
         "Campinas", [](const QString& data) { return storedCity(data, Ana); }, "",
         "Campinas"},
        {"a new fabric's name", "3", true, "CadastraTecido", "?TEC:Tecido", "TEC:Tecido", "SEDA",
         [](const QString& data) { return storedFabrics(data).join(u','); }, "ALGODAO",
         "ALGODAO,SEDA"},
    };
    x11_clerk::Shop shop;
    QVERIFY(shop.written);
    const shell::AutoCompleteHistory history(shop.program);
    for (const Case& c : cases)
        QVERIFY(history.remember(QString::fromLatin1(c.procedure),
                                 QString::fromLatin1(c.control),
                                 QString::fromLatin1(c.remembered)));
    const QStringList wrong = x11_clerk::runLoggedIn(shop, [&](Clerk& clerk, QStringList& wrong) {
        for (const Case& c : cases) {
            const QString name = QString::fromUtf8(c.name);
            const QString field = QString::fromLatin1(c.field);
            const QString remembered = QString::fromLatin1(c.remembered);
            clerk.waitUntil(name + QStringLiteral(": the frame with the keys"), &Clerk::frameUp);
            clerk.input.altKey("a");
            clerk.input.key(c.menuKey);
            const QString browse =
                QString::fromLatin1(c.insert ? "PesquisaTecido" : "PesquisaClientes");
            clerk.waitUntil(name + QStringLiteral(": the browse"), [browse] {
                return Clerk::hasTheKeys(Clerk::procedureWindow(browse)) && Clerk::frameUp();
            });
            clerk.input.key(c.insert ? "F2" : "Return");
            const QString procedure = QString::fromLatin1(c.procedure);
            const auto entry = [procedure, field] {
                shell::ProcedureWindow* form = Clerk::procedureWindow(procedure);
                return form ? form->findChild<QLineEdit*>(field) : nullptr;
            };
            clerk.waitUntil(name + QStringLiteral(": the form"), [procedure] {
                return Clerk::hasTheKeys(Clerk::procedureWindow(procedure));
            });
            clerk.clickOn([entry] { return static_cast<QWidget*>(entry()); });
            clerk.waitUntil(name + QStringLiteral(": the focus in the field"),
                            [entry] { return entry() && Clerk::focus() == entry(); });
            clerk.input.ctrlKey("a");
            clerk.input.type(remembered.left(2));
            clerk.waitUntil(name + QStringLiteral(": the list of earlier texts"),
                            [] { return historyList() != nullptr; });
            clerk.input.key("Down");
            clerk.waitUntil(name + QStringLiteral(": the text highlighted"), [] {
                return historyList() && historyList()->currentIndex().isValid();
            });
            clerk.keyHandled("Return");
            const auto [shown, open] = clerk.gui([entry] {
                return std::pair(entry() ? entry()->text().trimmed() : QString(),
                                 entry() != nullptr);
            });
            const QString data = shop.data;
            if (!open || shown != remembered)
                wrong << name + QStringLiteral(": after the pick the form is %1, showing \"%2\"")
                                    .arg(open ? QStringLiteral("open") : QStringLiteral("gone"),
                                         shown);
            if (const QString stored = c.stored(data); stored != QLatin1String(c.before))
                wrong << name + QStringLiteral(": the pick stored \"%1\"").arg(stored);
            if (open) {
                clerk.input.key("Return");
                clerk.waitUntil(name + QStringLiteral(": the form closed by Enter"), [procedure] {
                    return !Clerk::procedureWindow(procedure);
                });
            }
            if (const QString stored = c.stored(data); stored != QLatin1String(c.after))
                wrong << name + QStringLiteral(": Enter stored \"%1\"").arg(stored);
            clerk.waitUntil(name + QStringLiteral(": the browse again"), [browse] {
                return Clerk::hasTheKeys(Clerk::procedureWindow(browse));
            });
            clerk.input.ctrlKey("F4");
            clerk.waitUntil(name + QStringLiteral(": the browse left"), [browse] {
                return !Clerk::procedureWindow(browse) && Clerk::frameUp();
            });
        }
    });
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("\n"))));
}

// Each window opened by its keys, a value typed over its first field and Enter there: its
// default button is pressed, what it does is done (the path kept, the wallpaper written and
// its notice shown, the report started with the range typed, the deliverer made current, the
// prices raised) and the window is gone.
void KeyboardGapsX11Test::enterPressesTheDefaultButtonOfTheFramesWindows()
{
    struct Case {
        const char* name;
        std::vector<const char*> keys;   // from the frame, or (F11) from the order browse
        const char* procedure;
        const char* typed;
        enum class Then { Nothing, Notice, Report } then;
        std::function<QString(const QString& data)> held;
        const char* wanted;
    };
    const Case cases[] = {
        {"Parâmetros de acesso", {"Alt+f", "5", "4"}, "ProgramSetup", "/srv/loja",
         Case::Then::Nothing,
         [](const QString&) { return programState() ? programState()->defaultPath : QString(); },
         "/srv/loja"},
        {"Meu Papel de Parede", {"Alt+d", "6"}, "MeuPapelParede", "/tmp/foto.png",
         Case::Then::Notice,
         [](const QString&) {
             shell::AppState* app = programState();
             return app ? platform::ini::IniFile(shell::MeuPapelParede::wallpaperIniPath(
                                                     app->folders.userConfig))
                              .value(QStringLiteral("WallPaper"), QStringLiteral("Vesk"),
                                     QString())
                        : QString();
         },
         "/tmp/foto.png"},
        {"Itens a serem entregues", {"Alt+c", "b", "0"}, "ItensASeremEntregues", "1",
         Case::Then::Report,
         [](const QString&) {
             shell::AppState* app = programState();
             return app ? QString::number(shell::reportRange(*app).numero1) : QString();
         },
         "1"},
        {"Muda Entregador", {"F11"}, "MudaEntregador", "1", Case::Then::Nothing,
         [](const QString&) {
             return programState() ? QString::number(programState()->currentDeliverer)
                                   : QString();
         },
         "1"},
        {"Reajuste de Preços", {"Alt+d", "1"}, "ReajustaPrecos", "10", Case::Then::Nothing,
         [](const QString& data) { return storedPrice(data); }, "11,00"},
    };
    x11_clerk::Shop shop;
    QVERIFY(shop.written);
    const QString data = shop.data;
    const QStringList wrong = x11_clerk::runLoggedIn(shop, [&](Clerk& clerk, QStringList& wrong) {
        for (const Case& c : cases) {
            const QString name = QString::fromUtf8(c.name);
            const QString procedure = QString::fromLatin1(c.procedure);
            if (QLatin1String(c.keys.front()) == QLatin1String("F11")) {
                clerk.goToOrderBrowse();
                clerk.waitUntil(name + QStringLiteral(": the order browse up"), orderBrowseUp);
            } else {
                clerk.waitUntil(name + QStringLiteral(": the frame with the keys"),
                                &Clerk::frameUp);
            }
            for (const char* key : c.keys) {
                if (std::strncmp(key, "Alt+", 4) == 0)
                    clerk.input.altKey(key + 4);
                else
                    clerk.input.key(key);
            }
            const auto firstField = [procedure] {
                shell::ProcedureWindow* w = Clerk::procedureWindow(procedure);
                auto* entry = qobject_cast<QLineEdit*>(Clerk::focus());
                return w && entry && w->isAncestorOf(entry) && Clerk::frameUp() ? entry
                                                                                  : nullptr;
            };
            clerk.waitUntil(name + QStringLiteral(": the window, the keys in its first field"),
                            [firstField] { return firstField() != nullptr; });
            const QString typed = QString::fromUtf8(c.typed);
            clerk.input.ctrlKey("a");
            clerk.input.type(typed);
            clerk.waitUntil(name + QStringLiteral(": \"%1\" typed").arg(typed),
                            [firstField, typed] {
                                return firstField() && firstField()->text().trimmed() == typed;
                            });
            clerk.input.key("Return");
            if (c.then == Case::Then::Notice) {
                clerk.waitUntil(name + QStringLiteral(": the notice"), [] {
                    shell::NeatMessageWindow* notice = Clerk::question();
                    return notice
                        && notice->textLabel()->text().startsWith(
                            QStringLiteral("Para que a seleção tenha efeito"));
                });
                clerk.input.key("Return");
            } else if (c.then == Case::Then::Report) {
                // The report asks whether to preview it; "Cancela" ends it there.
                clerk.waitUntil(name + QStringLiteral(": the report's question"), [] {
                    shell::NeatMessageWindow* question = Clerk::question();
                    return question
                        && question->textLabel()->text().contains(QStringLiteral("PREVISÃO"));
                });
                clerk.input.altKey("c");
            }
            clerk.waitUntil(name + QStringLiteral(": the window gone"), [procedure] {
                return !Clerk::procedureWindow(procedure) && !Clerk::shownQuestion();
            });
            if (const QString held = clerk.gui([&c, data] { return c.held(data); });
                held != QString::fromUtf8(c.wanted))
                wrong << name + QStringLiteral(": \"%1\" after Enter").arg(held);
        }
    });
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("\n"))));
}

// A style sheet in the styles folder, chosen and off as the run starts. "Temas" by "F-Saída" ›
// "5-Ferramentas" › "2", maximized by its title bar's button, as the windows of a counter often
// are. Each row: Tab to its button and Space; the style is on or off as the button says, the
// focus is still on the button, and the next Tab goes on to the next control of "Temas". Last,
// Alt+I ("S&im") closes the window.
void KeyboardGapsX11Test::temasTakesTheKeysOnceTheFirstStyleIsOn()
{
    struct Case {
        const char* name;
        const char* button;
        bool styled;          // after the press
        const char* next;     // the control Tab then reaches
    };
    const Case cases[] = {
        {"3-Ativa, the first style of the run", "Tema3", true, "OkButton"},
        {"2-Desativa", "Tema2", false, "Tema3"},
        {"3-Ativa again", "Tema3", true, "OkButton"},
    };
    x11_clerk::Shop shop;
    QVERIFY(shop.written);
    const QString styles = shell::stylesFolderPath(shop.program);
    QVERIFY(QDir().mkpath(styles));
    const QString sheet = QDir(styles).filePath(QStringLiteral("azul.qss"));
    {
        QFile file(sheet);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("QPushButton { color: navy; }");
    }
    platform::ini::IniFile kit(shell::stylesIniPath(shop.program));
    QVERIFY(kit.setValue(shell::StylesKitSection, QStringLiteral("Theme"), sheet));
    QVERIFY(kit.setValue(shell::StylesKitSection, QStringLiteral("Enabled"), QStringLiteral("0")));
    const QStringList wrong = x11_clerk::runLoggedIn(shop, [&](Clerk& clerk, QStringList& wrong) {
        clerk.waitUntil(QStringLiteral("the frame with the keys"), &Clerk::frameUp);
        clerk.input.altKey("f");
        clerk.input.key("5");
        clerk.input.key("2");
        const auto temas = [] { return Clerk::open<shell::Temas>(); };
        clerk.waitUntil(QStringLiteral("Temas with the keys"), [temas] {
            return Clerk::hasTheKeys(temas()) && Clerk::frameUp();
        });
        clerk.click([temas] { return Clerk::titleButtonOf(temas(), QStyle::SC_TitleBarMaxButton); });
        clerk.waitUntil(QStringLiteral("Temas maximized, with the keys"), [temas] {
            auto* sub = temas() ? qobject_cast<QMdiSubWindow*>(temas()->parentWidget()) : nullptr;
            return sub && sub->isMaximized() && Clerk::hasTheKeys(temas()) && Clerk::frameUp();
        });
        const auto focusName = [] {
            return Clerk::focus() ? Clerk::focus()->objectName() : QStringLiteral("nothing");
        };
        for (const Case& c : cases) {
            const QString name = QString::fromUtf8(c.name);
            const QString button = QString::fromLatin1(c.button);
            for (int tabs = 0; clerk.gui(focusName) != button; ++tabs) {
                if (tabs == 6) {
                    clerk.waitUntil(name + QStringLiteral(": its button reached by Tab"),
                                    [focusName, button] { return focusName() == button; }, 0);
                    break;
                }
                const QString before = clerk.gui(focusName);
                clerk.input.key("Tab");
                clerk.waitUntil(name + QStringLiteral(": the focus moved by Tab"),
                                [focusName, before] { return focusName() != before; });
            }
            clerk.keyHandled("space");
            clerk.waitUntil(name + QStringLiteral(": the style as the button says"), [&c] {
                return qApp->styleSheet().isEmpty() != c.styled;
            });
            if (const QString focus = clerk.gui(focusName); focus != button)
                wrong << name + QStringLiteral(": the focus went to %1").arg(focus);
            clerk.keyHandled("Tab");
            const QString next = QString::fromLatin1(c.next);
            if (const auto [focus, keys] = clerk.gui([focusName, temas] {
                    return std::pair(focusName(), Clerk::hasTheKeys(temas()));
                });
                focus != next || !keys)
                wrong << name + QStringLiteral(": Tab then went to %1, not %2").arg(focus, next);
        }
        clerk.input.altKey("i");
        clerk.waitUntil(QStringLiteral("Temas closed by Alt+I"), [] {
            return Clerk::ended<shell::Temas>() && Clerk::frameUp();
        });
    });
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("\n"))));
}

UI_TEST_CLASS(KeyboardGapsX11Test)
#include "keyboard_gaps_x11_uitest.moc"
