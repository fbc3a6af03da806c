// A quantity typed over the one shown, in the program itself on an X server with a window
// manager, the clerk's keys and clicks sent through the server: the item form of a new order,
// "Qtde" reached by Tab, after the message "A Quantidade deve ser maior que zero", or straight
// from another field, then a click at its left edge, its middle or its right edge and "2". The
// quantity becomes 2 on every path, and the order's total follows.
#include "orders/ui/cadastra_itens_servico.h"
#include "tests/program/x11_clerk.h"
#include "tests/support/entry_clicks.h"
#include "tests/support/qt_test_classes.h"

namespace {

using x11_clerk::Clerk;
using orders::CadastraItensServico;

// How the focus reaches "Qtde" before the click.
enum class Arrival { Tab, Message, OtherField };

// Looks the "Qtde" entry up afresh on each call, on whichever item form is open now, so each
// garment's new form is found and never an earlier one; null when no item form is open.
QLineEdit* quantity()
{
    auto* form = Clerk::open<CadastraItensServico>();
    return form ? form->findChild<QLineEdit*>(QStringLiteral("ITE:Quantidade")) : nullptr;
}

// "Qtde" has the focus, shows 0,00 whole selected, and the line is priced.
bool quantityReadyToTypeOver()
{
    auto* form = Clerk::open<CadastraItensServico>();
    QLineEdit* entry = quantity();
    auto* price = form ? form->findChild<QLineEdit*>(QStringLiteral("ITE:PrecoUnitario")) : nullptr;
    // Every condition must hold at once: focus on Qtde, "0,00" selected whole, the unit price
    // already "10,00" and no question up, so the click that follows meets the field in the state
    // the test means to type over.
    return entry && entry->hasFocus() && entry->text() == QLatin1String("0,00")
        && entry->selectedText() == entry->text() && price
        && price->text() == QLatin1String("10,00") && !Clerk::question();
}

void reachQuantity(Clerk& clerk, Arrival arrival)
{
    // Leaves the focus wherever startGarment put it, so the click alone brings it to Qtde.
    if (arrival == Arrival::OtherField)
        return;
    // Two Tabs from where startGarment leaves the focus, then a wait until Qtde holds it with 0,00
    // selected.
    clerk.input.key("Tab");
    clerk.input.key("Tab");
    clerk.waitUntil(QStringLiteral("Qtde with 0,00 selected"), quantityReadyToTypeOver);
    if (arrival != Arrival::Message)
        return;
    // F2 with a quantity of 0,00 raises the message; Return dismisses it, and the wait checks that
    // Qtde has the focus back with 0,00 still selected.
    clerk.input.key("F2");
    clerk.waitUntil(QStringLiteral("\"A Quantidade deve ser maior que zero\""), [] {
        auto* message = Clerk::question();
        // Only "Quantidade" in the label is matched, not the whole message.
        return message && message->textLabel()->text().contains(QStringLiteral("Quantidade"));
    });
    clerk.input.key("Return");
    clerk.waitUntil(QStringLiteral("Qtde with 0,00 selected after the message"),
                    quantityReadyToTypeOver);
}

} // namespace

class TypedQuantityX11Test : public x11_clerk::ScreenTest {
    Q_OBJECT
private slots:
    void aQuantityTypedAfterAClickReplacesTheOneShown();
};

void TypedQuantityX11Test::aQuantityTypedAfterAClickReplacesTheOneShown()
{
    using test_support::ClickPlace;
    struct Path {
        const char* name;
        Arrival arrival;
        ClickPlace place;
    };
    const Path paths[] = {
        {"Tab, a click at the left edge", Arrival::Tab, test_support::LeftEdge},
        {"Tab, a click in the middle", Arrival::Tab, test_support::Middle},
        {"Tab, a click at the right edge", Arrival::Tab, test_support::RightEdge},
        {"the message, a click at the left edge", Arrival::Message, test_support::LeftEdge},
        {"the message, a click in the middle", Arrival::Message, test_support::Middle},
        {"the message, a click at the right edge", Arrival::Message, test_support::RightEdge},
        {"a click from the colour at the left edge", Arrival::OtherField, test_support::LeftEdge},
        {"a click from the colour in the middle", Arrival::OtherField, test_support::Middle},
        {"a click from the colour at the right edge", Arrival::OtherField,
         test_support::RightEdge},
    };
    x11_clerk::Shop shop;
    QVERIFY(shop.written);
    // Paths where the 2 did not stick are collected here rather than failing at once, so every
    // path still runs.
    QStringList lost;
    const QStringList failures = x11_clerk::runProgram(shop, [&](Clerk& clerk) {
        clerk.logIn();
        clerk.newOrder();
        // Counts garments stored on the order; each adds 10,00 times 2, so after the third stored
        // one the expected total is "60,00".
        int taken = 0;
        for (const Path& path : paths) {
            clerk.startGarment();
            reachQuantity(clerk, path.arrival);
            // The point is worked out when the click happens, because each garment has a new form;
            // with no entry it is a null point.
            clerk.click([place = path.place] {
                QLineEdit* entry = quantity();
                return entry ? Clerk::onScreen(entry, test_support::clickPoint(entry, place))
                             : QPoint();
            });
            clerk.input.type(QStringLiteral("2"));
            clerk.input.key("Tab");
            // Tab must take the focus off Qtde with no question up before the value is read.
            clerk.waitUntil(QStringLiteral("Qtde left"), [] {
                return !Clerk::focusIs(QStringLiteral("ITE:Quantidade")) && !Clerk::question();
            });
            const QString shown = clerk.gui([] { return quantity()->text(); });
            // The field shows two decimals with a comma, so a kept 2 reads "2,00".
            if (shown != QLatin1String("2,00")) {
                lost << QStringLiteral("%1: Qtde %2").arg(QLatin1String(path.name), shown);
                // A lost 2 cancels the garment form instead of storing it, so taken and the
                // expected total stay in step with what the order holds.
                clerk.clickOn([] {
                    auto* form = Clerk::open<CadastraItensServico>();
                    return form ? static_cast<QWidget*>(form->cancelButton()) : nullptr;
                });
                clerk.waitUntil(QStringLiteral("the item form left"),
                                [] { return Clerk::ended<CadastraItensServico>(); });
                continue;
            }
            // F2 stores the garment; only then is taken raised.
            clerk.input.key("F2");
            ++taken;
            const QString total = QStringLiteral("%1,00").arg(20 * taken);
            clerk.waitUntil(QStringLiteral("the garment on the order, total ") + total, [total] {
                return Clerk::ended<CadastraItensServico>() && !Clerk::question()
                    && Clerk::labelText(Clerk::open<orders::CadastraServico>(),
                                        QStringLiteral("GLO:TotalItem"))
                    == total;
            });
        }
        // After all nine paths the order is cancelled and the program quit.
        clerk.cancelOrderAndQuit();
    });
    // Failed steps are reported before any lost quantity.
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral("\n"))));
    QVERIFY2(lost.isEmpty(),
             qPrintable(QStringLiteral("the 2 typed was lost:\n") + lost.join(QStringLiteral("\n"))));
}

UI_TEST_CLASS(TypedQuantityX11Test)
#include "typed_quantity_x11_uitest.moc"
