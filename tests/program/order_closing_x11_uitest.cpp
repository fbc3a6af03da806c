// A new order's form at the program's closing and at its own "&Saída", in the program itself on
// an X server with a window manager, the clerk's keys and clicks sent through the server:
// - "Não" to the order's typing, then "Cancelar" to another form's: the order is still stored
//   under its number, its form open, and the keys are back in the field the clerk was in;
// - "Sim" to the order's typing while its client lookup is open: the frame says why nothing
//   was stored, and everything stays open;
// - the item form of the first garment answered "Não": no empty order stays under the number;
// - "&Saída" and the closing after a payment: refused as without one, until F11.
#include "registers/ui/pesquisa_clientes.h"
#include "startup/tables/servico.h"
#include "tests/program/x11_clerk.h"
#include "tests/support/qt_test_classes.h"

#include <QPointer>

namespace {

using orders::CadastraServico;
using registers::PesquisaClientes;
using x11_clerk::Clerk;
using x11_clerk::mainFrame;

enum class Case { NaoThenCancelar, SimWithTheLookupOpen, FirstGarmentNao, SaidaAfterAPayment };

const QString TypingQuestion = QStringLiteral("Você deseja gravar as alteraçãoes deste registro?");
const QString Unfinished =
    QStringLiteral("Você não pode sair enquanto não Finalizar o Recebimento");
const QString LookupOpen =
    QStringLiteral("O registro não foi gravado: feche antes a janela \"%1\", aberta por este "
                   "recebimento.");

// The numbers of the orders stored in SERVICO, read as another station reads them.
QList<std::int64_t> storedOrders(const QString& data)
{
    platform::tables::TableSet set(data);
    auto& servico = set.table(startup::servicoTable());
    QList<std::int64_t> numbers;
    if (!servico.open())
        return {-1};
    servico.setPhysical();
    while (servico.next())
        numbers << servico.rec.numeroServico.raw();
    return numbers;
}

QString questionText()
{
    auto* message = Clerk::question();
    return message ? message->textLabel()->text() : QString();
}

// The question up, answered by a click on `answer`; its text.
QString answer(Clerk& clerk, const QString& what, const QString& answer)
{
    clerk.waitUntil(what, [] { return Clerk::question() != nullptr; });
    const QString text = clerk.gui(&questionText);
    const QPointer<QWidget> question =
        clerk.gui([] { return QPointer<QWidget>(Clerk::question()); });
    clerk.clickOn([answer] { return static_cast<QWidget*>(Clerk::questionButton(answer)); });
    clerk.waitUntil(what + QStringLiteral(" answered"),
                    [question] { return !question || !question->isVisible(); });
    return text;
}

// A notice up, read and closed by Return; its text.
QString readNotice(Clerk& clerk, const QString& what)
{
    clerk.waitUntil(what, [] { return Clerk::question() != nullptr; });
    const QString text = clerk.gui(&questionText);
    clerk.input.key("Return");
    clerk.waitUntil(what + QStringLiteral(" closed"), &Clerk::frameUp);
    return text;
}

bool frameClosed()
{
    shell::Main* main = mainFrame();
    return !main || main->isClosed();
}

// Alt+F4, and "Não" to each question until the frame has closed; the texts answered.
QStringList closeAnsweringNao(Clerk& clerk)
{
    clerk.waitUntil(QStringLiteral("the frame with the keyboard"), &Clerk::frameUp);
    clerk.input.altKey("F4");
    QStringList asked;
    for (;;) {
        clerk.waitUntil(QStringLiteral("a question, or the frame closed"),
                        [] { return frameClosed() || Clerk::questionButton(QStringLiteral("Não")); });
        if (clerk.gui(&frameClosed))
            return asked;
        asked << answer(clerk, QStringLiteral("the closing's question"), QStringLiteral("Não"));
    }
}

QWidget* orderButton(const char* name)
{
    auto* form = Clerk::open<CadastraServico>();
    return form ? static_cast<QWidget*>(form->button(QString::fromLatin1(name))) : nullptr;
}

std::int64_t numberedOrder(Clerk& clerk)
{
    clerk.waitUntil(QStringLiteral("the order numbered"), [] {
        auto* form = Clerk::open<CadastraServico>();
        return form && form->isNumbered();
    });
    return clerk.gui([] { return Clerk::open<CadastraServico>()->order().numeroServico.raw(); });
}

// "&A-Cadastros", "&1-Clientes", F2: a new client's form, "Joana" typed in its first entry.
void typeANewClient(Clerk& clerk)
{
    clerk.waitUntil(QStringLiteral("the frame with the keyboard"), &Clerk::frameUp);
    clerk.input.altKey("a");
    clerk.input.key("1");
    clerk.waitUntil(QStringLiteral("the client browse"), [] {
        return Clerk::hasTheKeys(Clerk::procedureWindow(QStringLiteral("PesquisaClientes")));
    });
    clerk.input.key("F2");
    clerk.waitUntil(QStringLiteral("the client form, the keys in an entry"), [] {
        return Clerk::hasTheKeys(Clerk::procedureWindow(QStringLiteral("CadastraClientes")))
            && qobject_cast<QLineEdit*>(Clerk::focus());
    });
    clerk.input.type(QStringLiteral("Joana"));
    clerk.waitForTyping(QStringLiteral("Joana"));
}

} // namespace

Q_DECLARE_METATYPE(Case)

class OrderClosingX11Test : public x11_clerk::ScreenTest {
    Q_OBJECT
private slots:
    void aNewOrderLeftAsTheClerkMeansIt_data();
    void aNewOrderLeftAsTheClerkMeansIt();
};

void OrderClosingX11Test::aNewOrderLeftAsTheClerkMeansIt_data()
{
    QTest::addColumn<Case>("way");
    QTest::newRow("Não to the order, Cancelar to the client form") << Case::NaoThenCancelar;
    QTest::newRow("Sim with the client lookup open") << Case::SimWithTheLookupOpen;
    QTest::newRow("the first garment's form answered Não") << Case::FirstGarmentNao;
    QTest::newRow("Saída and the closing after a payment") << Case::SaidaAfterAPayment;
}

void OrderClosingX11Test::aNewOrderLeftAsTheClerkMeansIt()
{
    QFETCH(Case, way);
    x11_clerk::Shop shop;
    QVERIFY(shop.written);
    std::int64_t number = 0;
    const QStringList wrong = x11_clerk::runNotingFaults(shop, [&](Clerk& clerk,
                                                                   QStringList& wrong) {
        clerk.logIn();
        switch (way) {
        case Case::NaoThenCancelar: {
            typeANewClient(clerk);
            clerk.openNewOrder();
            clerk.input.type(x11_clerk::Phone);
            clerk.waitForTyping(x11_clerk::Phone);
            number = numberedOrder(clerk);
            clerk.input.altKey("F4");
            const QString first =
                answer(clerk, QStringLiteral("the order's question"), QStringLiteral("Não"));
            const QString second = answer(clerk, QStringLiteral("the client form's question"),
                                          QStringLiteral("Cancela"));
            if (first != TypingQuestion || second != TypingQuestion)
                wrong << QStringLiteral("asked \"%1\", then \"%2\"").arg(first, second);
            clerk.waitUntil(QStringLiteral("the frame back with the keyboard"),
                            [] { return Clerk::frameUp() && Clerk::focus(); });
            if (!clerk.gui([] { return Clerk::focusIs(QStringLiteral("SER:Telefone")); }))
                wrong << QStringLiteral("the keys went to %1").arg(clerk.gui([] {
                    QWidget* focus = Clerk::focus();
                    auto* window = qobject_cast<shell::ProcedureWindow*>(focus->window());
                    for (QWidget* w = focus; w && !window; w = w->parentWidget())
                        window = qobject_cast<shell::ProcedureWindow*>(w);
                    return QString::fromLatin1(focus->metaObject()->className()) + u' '
                        + focus->objectName() + QStringLiteral(" in ")
                        + (window ? window->procedureName() : QStringLiteral("no window"));
                }));
            if (!storedOrders(shop.data).contains(number))
                wrong << QStringLiteral("order %1 gone while its form is open").arg(number);
            if (!clerk.gui([] {
                    auto* form = Clerk::open<CadastraServico>();
                    return form && form->isNumbered();
                }))
                wrong << QStringLiteral("the order form closed or lost its number");
            clerk.cancelOrder();
            break;
        }
        case Case::SimWithTheLookupOpen: {
            clerk.openNewOrder();
            clerk.input.type(QStringLiteral("5559876"));
            number = numberedOrder(clerk);
            clerk.input.key("Tab");
            clerk.waitUntil(QStringLiteral("the client lookup up"), [] {
                auto* lookup = Clerk::open<PesquisaClientes>();
                return lookup && x11_clerk::isUp(*lookup);
            });
            const QString title =
                clerk.gui([] { return Clerk::open<PesquisaClientes>()->windowTitle(); });
            clerk.input.altKey("F4");
            const QString asked =
                answer(clerk, QStringLiteral("the order's question"), QStringLiteral("Sim"));
            const QString told = readNotice(clerk, QStringLiteral("why nothing was stored"));
            if (asked != TypingQuestion || told != LookupOpen.arg(title))
                wrong << QStringLiteral("asked \"%1\", told \"%2\"").arg(asked, told);
            if (!clerk.gui([] { return Clerk::open<PesquisaClientes>() != nullptr; }))
                wrong << QStringLiteral("the lookup closed");
            clerk.clickOn([] {
                auto* lookup = Clerk::open<PesquisaClientes>();
                return lookup ? static_cast<QWidget*>(lookup->closeButton()) : nullptr;
            });
            clerk.waitUntil(QStringLiteral("the lookup left"), [] {
                return Clerk::ended<PesquisaClientes>()
                    && Clerk::focusIs(QStringLiteral("SER:Telefone"));
            });
            clerk.cancelOrder();
            break;
        }
        case Case::FirstGarmentNao: {
            clerk.newOrder();
            number = numberedOrder(clerk);
            clerk.startGarment();
            const QStringList asked = closeAnsweringNao(clerk);
            if (asked != QStringList{TypingQuestion})
                wrong << QStringLiteral("asked: ") + asked.join(QStringLiteral(" / "));
            return;
        }
        case Case::SaidaAfterAPayment: {
            clerk.newOrder();
            number = numberedOrder(clerk);
            clerk.addGarment();
            clerk.input.altKey("2");
            clerk.waitUntil(QStringLiteral("the payment list"), [] {
                auto* form = Clerk::open<CadastraServico>();
                return form && form->sheet()->currentIndex() == 1;
            });
            clerk.typeCashPayment(QStringLiteral("10,00"));
            clerk.input.key("F2");
            clerk.waitUntil(QStringLiteral("the payment taken"), [] {
                return Clerk::ended<orders::CadastraItensPagamento>() && !Clerk::question();
            });
            clerk.clickOn([] { return orderButton("Saida"); });
            const QString saida = readNotice(clerk, QStringLiteral("Saída refused"));
            clerk.input.altKey("F4");
            const QString closing = readNotice(clerk, QStringLiteral("the closing refused"));
            if (saida != Unfinished || closing != Unfinished)
                wrong << QStringLiteral("told \"%1\", then \"%2\"").arg(saida, closing);
            if (!clerk.gui([] { return Clerk::open<CadastraServico>() != nullptr; }))
                wrong << QStringLiteral("the order form closed unfinished");
            clerk.cancelOrder();
            break;
        }
        }
        const QStringList asked = closeAnsweringNao(clerk);
        Q_UNUSED(asked);
    });
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    if (way == Case::FirstGarmentNao)
        QVERIFY2(!storedOrders(shop.data).contains(number),
                 qPrintable(QStringLiteral("order %1 left empty").arg(number)));
}

UI_TEST_CLASS(OrderClosingX11Test)
#include "order_closing_x11_uitest.moc"
