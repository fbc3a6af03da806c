// Keys the windows name, in the program itself on an X server with a window manager, the clerk's
// keys sent through the server. The client form's navigation bar names Ctrl+Home, Ctrl+End,
// Ctrl+Left and Ctrl+Right in its tips: F4 on the client browse opens the form with the focus in
// an entry, where the form puts it, and each key moves the form to the client it names (in the
// browse's order of names) from there, the focus staying in the entry. F10, which has no job in
// a new order's form ("2a Via" is not offered there), lights the frame's menu bar, as it does
// wherever it has none.
#include "tests/program/x11_clerk.h"
#include "tests/support/qt_test_classes.h"

#include <QLineEdit>
#include <QMenuBar>

namespace {

using x11_clerk::Clerk;

const QString ClientBrowse = QStringLiteral("PesquisaClientes");
const QString ClientForm = QStringLiteral("CadastraClientes");
const QString LastClient = QStringLiteral("Zilda Souza");

// The name the client form shows.
QString shownName()
{
    shell::ProcedureWindow* form = Clerk::procedureWindow(ClientForm);
    auto* name = form ? form->findChild<QLineEdit*>(QStringLiteral("CLI:NOME")) : nullptr;
    return name ? name->text().trimmed() : QString();
}

// The focus in an entry of the client form.
bool inAnEntryOfTheForm()
{
    return Clerk::hasTheKeys(Clerk::procedureWindow(ClientForm))
        && qobject_cast<QLineEdit*>(Clerk::focus());
}

} // namespace

class NamedKeysX11Test : public x11_clerk::ScreenTest {
    Q_OBJECT
private slots:
    void theBarsKeysMoveTheRecordFromAnEntry();
    void f10InANewOrderLightsTheMenuBar();
};

void NamedKeysX11Test::theBarsKeysMoveTheRecordFromAnEntry()
{
    x11_clerk::Shop shop([](test_support::ShopData& data) {
        data.client(300, LastClient).telefones = QStringLiteral("5550300");
    });
    QVERIFY(shop.written);
    const QStringList wrong = x11_clerk::runLoggedIn(shop, [&](Clerk& clerk, QStringList& wrong) {
        clerk.waitUntil(QStringLiteral("the main frame with the keyboard"), &Clerk::frameUp);
        clerk.input.altKey("a");
        clerk.input.key("1");
        clerk.waitUntil(ClientBrowse,
                        [] { return Clerk::hasTheKeys(Clerk::procedureWindow(ClientBrowse)); });
        clerk.input.key("F4");
        clerk.waitUntil(QStringLiteral("the client's form, the focus in an entry"), [] {
            return inAnEntryOfTheForm() && !shownName().isEmpty();
        });
        const QString first = clerk.gui(&shownName);
        if (first != x11_clerk::OtherClientName) {
            wrong << QStringLiteral("the form opened on \"%1\"").arg(first);
            return;
        }
        // By name: Ana Almeida 262, Maria da Silva, Zilda Souza.
        const std::pair<const char*, QString> steps[] = {
            {"End", LastClient},
            {"Left", x11_clerk::ClientName},
            {"Home", x11_clerk::OtherClientName},
            {"Right", x11_clerk::ClientName},
        };
        for (const auto& [key, name] : steps) {
            const QString what = QStringLiteral("Ctrl+%1").arg(QString::fromLatin1(key));
            clerk.input.ctrlKey(key);
            clerk.waitUntil(
                what + QStringLiteral(": \"%1\" shown, the focus in an entry").arg(name),
                [name] { return shownName() == name && inAnEntryOfTheForm(); });
        }
        clerk.gui([] {
            Clerk::procedureWindow(ClientForm)->finish(shell::Response::Cancelled);
        });
        clerk.waitUntil(QStringLiteral("the form ended"),
                        [] { return !Clerk::procedureWindow(ClientForm); });
        clerk.gui([] {
            Clerk::procedureWindow(ClientBrowse)->finish(shell::Response::Cancelled);
        });
        clerk.waitUntil(QStringLiteral("the browse ended"),
                        [] { return !Clerk::procedureWindow(ClientBrowse); });
    });
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
}

void NamedKeysX11Test::f10InANewOrderLightsTheMenuBar()
{
    x11_clerk::Shop shop;
    QVERIFY(shop.written);
    const QStringList wrong = x11_clerk::runLoggedIn(shop, [&](Clerk& clerk, QStringList&) {
        clerk.openNewOrder();
        clerk.input.key("F10");
        clerk.waitUntil(QStringLiteral("F10: the frame's menu bar lit, with the keys"), [] {
            QMenuBar* bar = x11_clerk::mainFrame() ? x11_clerk::mainFrame()->menuBar() : nullptr;
            return bar && bar->hasFocus() && bar->activeAction();
        });
        clerk.input.key("Escape");
        clerk.waitUntil(QStringLiteral("Escape: the form's telephone with the keys again"),
                        [] { return Clerk::focusIs(QStringLiteral("SER:Telefone")); });
        clerk.cancelOrder();
    });
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
}

UI_TEST_CLASS(NamedKeysX11Test)
#include "named_keys_x11_uitest.moc"
