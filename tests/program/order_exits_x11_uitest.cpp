// The ways out of a new order's form with a telephone typed and not on file, in the program
// itself on an X server with a window manager, the clerk's keys and clicks sent through the
// server. "&Saída" leaves the form at once, and "Cancela" asks its own question and nothing
// else: neither looks the telephone up. Tab still looks it up (the client lookup opens).
#include "registers/ui/pesquisa_clientes.h"
#include "shell/ui/input_judge.h"
#include "tests/program/x11_clerk.h"
#include "tests/support/qt_test_classes.h"

namespace {

using orders::CadastraServico;
using registers::PesquisaClientes;
using x11_clerk::Clerk;

enum class Way { Saida, Cancela, Tab };

const QString UnknownPhone = QStringLiteral("5559876");

QWidget* formButton(const char* name)
{
    auto* form = Clerk::open<CadastraServico>();
    return form ? static_cast<QWidget*>(form->button(QString::fromLatin1(name))) : nullptr;
}

} // namespace

class OrderExitsX11Test : public x11_clerk::ScreenTest {
    Q_OBJECT
private slots:
    void aTelephoneTypedIsLookedUpOnlyWhenTheClerkMovesOn();
};

void OrderExitsX11Test::aTelephoneTypedIsLookedUpOnlyWhenTheClerkMovesOn()
{
    struct Case {
        const char* name;
        Way way;
        bool lookedUp;   // the client lookup opens for the telephone
    };
    const Case cases[] = {
        {"a click on \"Saída\"", Way::Saida, false},
        {"a click on \"Cancela\"", Way::Cancela, false},
        {"Tab", Way::Tab, true},
    };
    x11_clerk::Shop shop;
    QVERIFY(shop.written);
    QStringList wrong;
    const QStringList failures = x11_clerk::runProgram(shop, [&](Clerk& clerk) {
        clerk.logIn();
        for (const Case& c : cases) {
            const QString name = QString::fromUtf8(c.name);
            clerk.openNewOrder();
            clerk.input.type(UnknownPhone);
            clerk.waitUntil(name + QStringLiteral(": the telephone typed"), [] {
                auto* entry = qobject_cast<QLineEdit*>(Clerk::focus());
                return entry && entry->text() == UnknownPhone;
            });
            switch (c.way) {
            case Way::Saida: clerk.clickOn([] { return formButton("Saida"); }); break;
            case Way::Cancela: clerk.clickOn([] { return formButton("Cancela"); }); break;
            case Way::Tab: clerk.input.key("Tab"); break;
            }
            // What the clerk's step brought: the form gone, a question, or the client lookup.
            clerk.waitUntil(name + QStringLiteral(": the form left, a question or the lookup"),
                            [] {
                                return Clerk::ended<CadastraServico>() || Clerk::question()
                                    || Clerk::open<PesquisaClientes>();
                            });
            const bool lookedUp = clerk.gui([] { return Clerk::open<PesquisaClientes>(); });
            if (lookedUp != c.lookedUp)
                wrong << name + (lookedUp ? QStringLiteral(": the client lookup opened")
                                          : QStringLiteral(": no client lookup"));
            if (lookedUp) {
                // Once the clerk has seen it (a click given blind is not for it).
                clerk.waitUntil(name + QStringLiteral(": the lookup up"), [] {
                    auto* lookup = Clerk::open<PesquisaClientes>();
                    return lookup && x11_clerk::isUp(*lookup);
                });
                clerk.clickOn([] {
                    auto* lookup = Clerk::open<PesquisaClientes>();
                    return lookup ? static_cast<QWidget*>(lookup->closeButton()) : nullptr;
                });
                clerk.waitUntil(name + QStringLiteral(": the lookup left"), [] {
                    return Clerk::ended<PesquisaClientes>()
                        && Clerk::focusIs(QStringLiteral("SER:Telefone"));
                });
            }
            if (c.way == Way::Cancela && clerk.gui([] { return Clerk::question(); })) {
                clerk.input.altKey("s");
            } else if (!clerk.gui([] { return Clerk::ended<CadastraServico>(); })) {
                if (c.way == Way::Saida)
                    wrong << name + QStringLiteral(": the form stayed");
                clerk.cancelOrder();
            }
            clerk.waitUntil(name + QStringLiteral(": the order form closed"), [] {
                return Clerk::ended<CadastraServico>() && !Clerk::question();
            });
        }
        clerk.quit();
    });
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral("\n"))));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("\n"))));
}

UI_TEST_CLASS(OrderExitsX11Test)
#include "order_exits_x11_uitest.moc"
