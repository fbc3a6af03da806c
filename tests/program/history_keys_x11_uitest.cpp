// The order form opened read only from the settled orders' browse ("&A-Cadastros",
// "&B-Histórico", F10 Consulta, the order's number shown and closed), in the program itself on an X server with a window manager, the
// clerk's keys sent through the server: the keys are on "&Saída" for a cancelled order, which
// the clerk only looks at and leaves (a key there stores and prints nothing), and on "F10 2ª
// Via" for an order handed over, whose copy the clerk came for.
#include "orders/ui/pesquisa_baixas.h"
#include "printing/ui/mostra_recibo.h"
#include "startup/order_marks.h"
#include "tests/program/x11_clerk.h"
#include "tests/support/qt_test_classes.h"

#include <QTableView>

namespace {

using orders::CadastraServico;
using x11_clerk::Clerk;

const platform::DayNumber Yesterday{platform::today().value - 1};

} // namespace

class HistoryKeysX11Test : public x11_clerk::ScreenTest {
    Q_OBJECT
private slots:
    void theReadOnlyFormPutsTheKeysWhereTheClerkGoesNext();
};

void HistoryKeysX11Test::theReadOnlyFormPutsTheKeysWhereTheClerkGoesNext()
{
    struct Case {
        const char* name;
        int row;               // of the history's list, in number order
        const char* button;    // the button with the keys
    };
    const Case cases[] = {
        {"order 170, cancelled", 0, "Saida"},
        {"order 171, handed over and paid", 1, "OK:2"},
    };
    x11_clerk::Shop shop([](test_support::ShopData& data) {
        x11_clerk::camisaOrder(data, Yesterday, "0")
            .delivered(Yesterday)
            .settled()
            .remarks(startup::cancelRemark(QStringLiteral("Bia")));
        data.order(1, 171)
            .client(7, x11_clerk::ClientName)
            .entered(Yesterday)
            .item({QStringLiteral("CAMISA"), {}, {}}, "1", "10")
            .payment(QStringLiteral("Dinheiro"), "10", Yesterday)
            .amounts("10", "10")
            .delivered(Yesterday)
            .settled();
    });
    QVERIFY(shop.written);
    const QStringList failures = x11_clerk::runLoggedIn(shop, [&](Clerk& clerk,
                                                                  QStringList& wrong) {
        clerk.waitUntil(QStringLiteral("the main frame with the keyboard"), &Clerk::frameUp);
        clerk.input.altKey("a");
        clerk.input.key("b");
        const auto listed = [] {
            auto* history = Clerk::open<orders::PesquisaBaixas>();
            return history && history->listWidget()->model()->rowCount() == 2
                && Clerk::focus() == history->listWidget();
        };
        for (const Case& c : cases) {
            const QString name = QString::fromUtf8(c.name);
            clerk.waitUntil(name + QStringLiteral(": the history's list with the keys"), listed);
            clerk.input.key("Home");
            for (int i = 0; i < c.row; ++i)
                clerk.input.key("Down");
            clerk.waitUntil(name + QStringLiteral(": its row highlighted"), [&c] {
                auto* history = Clerk::open<orders::PesquisaBaixas>();
                return history && history->listWidget()->currentIndex().row() == c.row;
            });
            clerk.input.key("F10");
            // The order's number shows first, over its form: "&Sim" closes it.
            clerk.waitUntil(name + QStringLiteral(": the order's number up"), [] {
                auto* number = Clerk::open<printing::MostraRecibo>();
                return number && Clerk::hasTheKeys(number);
            });
            clerk.input.altKey("s");
            clerk.waitUntil(name + QStringLiteral(": its form, the keys on a button"), [] {
                auto* form = Clerk::open<CadastraServico>();
                return form && Clerk::ended<printing::MostraRecibo>() && Clerk::hasTheKeys(form)
                    && qobject_cast<QPushButton*>(Clerk::focus()) && !Clerk::question();
            });
            const QString focused = clerk.gui([] { return Clerk::focus()->objectName(); });
            if (focused != QLatin1String(c.button))
                wrong << name + QStringLiteral(": the keys on ") + focused;
            // The cancelled order is left by the key on "&Saída"; the other by Escape.
            clerk.input.key(focused == QLatin1String("Saida") ? "space" : "Escape");
            clerk.waitUntil(name + QStringLiteral(": the form left, nothing asked"), [] {
                return Clerk::ended<CadastraServico>() && !Clerk::shownQuestion();
            });
        }
    });
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral("\n"))));
}

UI_TEST_CLASS(HistoryKeysX11Test)
#include "history_keys_x11_uitest.moc"
