// The ways out of the payment form of a new order, in the program itself on an X server with a
// window manager, the clerk's keys and clicks sent through the server. A short cash payment
// typed ("5" of 10,00): "&Saída", Esc and the window's close box leave the form at once, write
// nothing and ask nothing; Tab, a click on another field and OK ask whether it is a deposit
// ("SINAL"), and OK with "Sim" writes it. The first row is the clerk's own report: "&Saída"
// after the deposit question, then again after "5" and "Sim", which ended the program.
#include "orders/ui/cadastra_itens_pagamento.h"
#include "startup/tables/pagamento.h"
#include "tests/program/x11_clerk.h"
#include "tests/support/qt_test_classes.h"

namespace {

using orders::CadastraItensPagamento;
using x11_clerk::Clerk;

enum class Way { Saida, Esc, CloseBox, Tab, OtherField, Ok };

QString depositQuestionText()
{
    return QStringLiteral("O total pago está menor que o total a receber.");
}

bool depositQuestion()
{
    auto* message = Clerk::question();
    return message && message->textLabel()->text().startsWith(depositQuestionText());
}

QLineEdit* valueEntry()
{
    auto* form = Clerk::open<CadastraItensPagamento>();
    return form ? form->valueEntry() : nullptr;
}

bool formGoneOrAsking()
{
    return Clerk::ended<CadastraItensPagamento>() || Clerk::question();
}

void clickSaida(Clerk& clerk)
{
    clerk.clickOn([] {
        auto* form = Clerk::open<CadastraItensPagamento>();
        return form ? static_cast<QWidget*>(form->cancelButton()) : nullptr;
    });
}

void clickAnswer(Clerk& clerk, const char* answer)
{
    clerk.clickOn([answer] {
        return static_cast<QWidget*>(Clerk::questionButton(QString::fromUtf8(answer)));
    });
}

} // namespace

class PaymentExitsX11Test : public x11_clerk::ScreenTest {
    Q_OBJECT
private slots:
    void theWaysOutOfAShortPaymentCancelOrAskAsTheClerkMeans();
};

void PaymentExitsX11Test::theWaysOutOfAShortPaymentCancelOrAskAsTheClerkMeans()
{
    struct Case {
        const char* name;
        Way way;
        bool asks;              // the deposit question comes
        QStringList stored;     // the order's payments afterwards
    };
    const Case cases[] = {
        {"\"Saída\", as the clerk reported it", Way::Saida, false, {}},
        {"Esc", Way::Esc, false, {}},
        {"the window's close box", Way::CloseBox, false, {}},
        {"Tab", Way::Tab, true, {}},
        {"a click on \"Banco\"", Way::OtherField, true, {}},
        {"OK", Way::Ok, true, {QStringLiteral("500/S")}},
    };
    x11_clerk::Shop shop;
    QVERIFY(shop.written);
    QStringList wrong;
    const QStringList failures = x11_clerk::runProgram(shop, [&](Clerk& clerk) {
        clerk.logIn();
        clerk.newOrder();
        // One garment of 10,00: CAMISA, ALGODAO, PRETO, quantity 1.
        clerk.addGarment();
        const std::int64_t order = clerk.gui(
            [] { return Clerk::open<orders::CadastraServico>()->order().numeroServico.raw(); });
        // "2-Pagamento".
        clerk.input.altKey("2");
        clerk.waitUntil(QStringLiteral("the payment list"), [] {
            auto* form = Clerk::open<orders::CadastraServico>();
            return form && form->sheet()->currentIndex() == 1;
        });

        for (const Case& c : cases) {
            const QString name = QString::fromUtf8(c.name);
            clerk.typeCashPayment(QStringLiteral("5"));
            switch (c.way) {
            case Way::Saida: clickSaida(clerk); break;
            case Way::Esc: clerk.input.key("Escape"); break;
            case Way::CloseBox:
                clerk.click([] { return Clerk::closeBoxOf(Clerk::open<CadastraItensPagamento>()); });
                break;
            case Way::Tab: clerk.input.key("Tab"); break;
            case Way::OtherField:
                clerk.clickOn([] {
                    auto* form = Clerk::open<CadastraItensPagamento>();
                    return form ? static_cast<QWidget*>(form->bankEntry(QStringLiteral("BANCO")))
                                : nullptr;
                });
                break;
            case Way::Ok:
                clerk.clickOn([] {
                    auto* form = Clerk::open<CadastraItensPagamento>();
                    return form ? static_cast<QWidget*>(form->okButton()) : nullptr;
                });
                break;
            }
            clerk.waitUntil(name + QStringLiteral(": the form left or a question"),
                            formGoneOrAsking);
            const bool asked = clerk.gui(depositQuestion);
            if (asked != c.asks)
                wrong << name + (asked ? QStringLiteral(": the deposit question came")
                                       : QStringLiteral(": no deposit question"));
            if (asked && c.way == Way::Ok) {
                clerk.input.altKey("s");
            } else if (asked) {
                // "Não": the value goes back to 0,00 and keeps the focus; the clerk types 5
                // again and leaves by "&Saída", answering "Sim" if asked once more.
                clickAnswer(clerk, "Não");
                clerk.waitUntil(name + QStringLiteral(": Valor back to 0,00"), [] {
                    return !Clerk::question() && valueEntry() && valueEntry()->hasFocus()
                        && valueEntry()->text() == QLatin1String("0,00");
                });
                clerk.input.type(QStringLiteral("5"));
                clickSaida(clerk);
                clerk.waitUntil(name + QStringLiteral(": the form left or asking again"),
                                formGoneOrAsking);
                if (clerk.gui(depositQuestion)) {
                    wrong << name + QStringLiteral(": asked again on \"Saída\"");
                    clerk.input.altKey("s");
                }
            }
            clerk.waitUntil(name + QStringLiteral(": the payment form closed"), [] {
                return Clerk::ended<CadastraItensPagamento>() && !Clerk::question();
            });
            const QStringList stored =
                clerk.gui([&] { return x11_clerk::storedPayments(shop.data, order); });
            if (stored != c.stored)
                wrong << name + QStringLiteral(": stored ") + stored.join(u',');
        }
        clerk.cancelOrderAndQuit();
    });
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral("\n"))));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("\n"))));
}

UI_TEST_CLASS(PaymentExitsX11Test)
#include "payment_exits_x11_uitest.moc"
