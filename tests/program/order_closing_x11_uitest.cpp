// A new order's form at the program's closing and at its own "&Saída", in the program itself on
// an X server with a window manager, the clerk's keys and clicks sent through the server:
// - "Não" to the order's typing, then "Cancelar" to another form's: the order is still stored
//   under its number, its form open, and the keys are back in the field the clerk was in;
// - "Sim" to the order's typing while its client lookup is open: the frame says why nothing
//   was stored, and everything stays open; "Sim" to the garment form's typing while its brand
//   picker is open: the same, in the garment's words;
// - the item form of the first garment answered "Não", and a header alone stored by "Sim": the
//   closing refuses the empty order as "&Saída" does, the program stays, the keys where they were;
// - the first garment's form answered "Sim": the garment stored, the closing refuses the order
//   unfinished, the program stays;
// - "&Saída" and the closing after a payment: refused as without one, until F11;
// - a clerk of each set of rights on the order form at the form's close box, Alt+F4 and the
//   window manager's close: refused in words the clerk can follow, or (neither "Finaliza" nor
//   "Cancela") left stored and incomplete, the clerk told who finishes it.
#include "orders/ui/order_rows_pane.h"
#include "orders/ui/tag_picker.h"
#include "registers/ui/pesquisa_clientes.h"
#include "startup/tables/itens.h"
#include "startup/tables/servico.h"
#include "tests/program/new_order_exit_texts.h"
#include "tests/program/x11_clerk.h"
#include "tests/support/qt_test_classes.h"

#include "platform/access/access_store.h"

#include <QElapsedTimer>
#include <QListWidget>
#include <QPointer>
#include <QTableView>
#include <QThread>

namespace {

using orders::CadastraServico;
using registers::PesquisaClientes;
using x11_clerk::Clerk;
using x11_clerk::mainFrame;
using namespace new_order_exit_texts;

enum class Case {
    NaoThenCancelar,
    SimWithTheLookupOpen,
    SimWithTheBrandPickerOpen,
    FirstGarmentNao,
    FirstGarmentSim,
    HeaderAloneSim,
    SaidaAfterAPayment
};

const QString LookupOpen =
    QStringLiteral("O registro não foi gravado: feche antes a janela \"%1\", aberta por este "
                   "recebimento.");
const QString PickerOpen =
    QStringLiteral("O registro não foi gravado: feche antes a janela \"%1\", aberta por esta "
                   "peça.");

// A clerk of the shop's counter who is no administrator: every right of the frame and of the
// order browse, and `orderForm` of the order form's "Access|2a Via|Finaliza|Cancela".
const QString ClerkLogin = QStringLiteral("balcao");
const QString ClerkPassword = QStringLiteral("Balcao#2025");

bool addCounterClerk(const x11_clerk::Shop& shop, std::uint32_t orderForm)
{
    platform::access::AccessStore access(shop.data);
    const auto admin = access.login(x11_clerk::Login, x11_clerk::Password);
    std::int32_t clerk = 0;
    return admin
        && access.addOperator(admin.session,
                              {ClerkLogin, QStringLiteral("Balcão da Loja"), false, ClerkPassword,
                               ClerkPassword},
                              &clerk)
        && access.grant(admin.session, clerk, QStringLiteral("Main"), ~0u)
        && access.grant(admin.session, clerk, QStringLiteral("PesquisaServico"), ~0u)
        && access.grant(admin.session, clerk, QStringLiteral("CadastraServico"), orderForm);
}

// The order `number` as stored, read as another station reads it: "incomplete/settled", then how
// many garments and payments it holds; empty when it is not stored.
QString storedOrder(const QString& data, std::int64_t number)
{
    platform::tables::TableSet set(data);
    auto& servico = set.table(startup::servicoTable());
    auto& itens = set.table(startup::itensTable());
    if (!servico.open() || !itens.open())
        return QStringLiteral("unreadable");
    servico.setPhysical();
    QString order;
    while (servico.next())
        if (servico.rec.numeroServico.raw() == number)
            order = QStringLiteral("%1/%2").arg(servico.rec.incompleto).arg(servico.rec.baixaServico);
    if (order.isEmpty())
        return {};
    int garments = 0;
    itens.setPhysical();
    while (itens.next())
        garments += itens.rec.numeroServico.raw() == number ? 1 : 0;
    return order + QStringLiteral(" %1 garment(s), %2 payment(s)")
                       .arg(garments)
                       .arg(x11_clerk::storedPayments(data, number).size());
}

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

// The text of the message up, its line breaks written "|" as the program's texts write them.
QString questionText()
{
    auto* message = Clerk::question();
    return message ? message->textLabel()
                         ->text()
                         .replace(QStringLiteral("\r\n"), QStringLiteral("|"))
                         .replace(u'\n', u'|')
                   : QString();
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

// The notice the program's closing ends with, read and closed by Return; its text, once the
// program's frame has closed.
QString readLastNotice(Clerk& clerk, const QString& what)
{
    clerk.waitUntil(what, [] { return Clerk::question() != nullptr; });
    const QString text = clerk.gui(&questionText);
    clerk.input.key("Return");
    clerk.waitUntil(what + QStringLiteral(", then the program closed"), &frameClosed);
    return text;
}

// Whether `shown` comes within ten seconds (the window manager gives the keyboard back to the
// frame a moment after a message closes).
bool comes(Clerk& clerk, const std::function<bool()>& shown)
{
    QElapsedTimer waited;
    waited.start();
    while (!clerk.gui(shown)) {
        if (waited.elapsed() > 10000)
            return false;
        QThread::msleep(20);
    }
    return true;
}

// Where the keys are: the control's name and its window's procedure.
QString keysAt()
{
    QWidget* focus = Clerk::focus();
    if (!focus)
        return QStringLiteral("nowhere");
    auto* window = qobject_cast<shell::ProcedureWindow*>(focus->window());
    for (QWidget* w = focus; w && !window; w = w->parentWidget())
        window = qobject_cast<shell::ProcedureWindow*>(w);
    return QString::fromLatin1(focus->metaObject()->className()) + u' ' + focus->objectName()
        + QStringLiteral(" in ") + (window ? window->procedureName() : QStringLiteral("no window"));
}

bool keysInTheGarmentList()
{
    auto* form = Clerk::open<CadastraServico>();
    return form && Clerk::focus() == &form->garments().view();
}

// A click into the order form's "Nosso Nº", on its first tab ("&1-Serviço").
void keysIntoNossoNumero(Clerk& clerk)
{
    clerk.input.altKey("1");
    clerk.waitUntil(QStringLiteral("the order's first tab"), [] {
        auto* form = Clerk::open<CadastraServico>();
        return form && form->sheet()->currentIndex() == 0;
    });
    clerk.clickOn([] {
        auto* form = Clerk::open<CadastraServico>();
        return form ? static_cast<QWidget*>(form->entry(QStringLiteral("SER:NossoNumero")))
                    : nullptr;
    });
    clerk.waitUntil(QStringLiteral("the keys in Nosso Nº"),
                    [] { return Clerk::focusIs(QStringLiteral("SER:NossoNumero")); });
}

// A cash payment of `value` taken on the order's payment tab ("&2-Pagamento"); a question about
// a short payment answered "Sim" (a deposit).
void payCash(Clerk& clerk, const QString& value)
{
    clerk.input.altKey("2");
    clerk.waitUntil(QStringLiteral("the payment list"), [] {
        auto* form = Clerk::open<CadastraServico>();
        return form && form->sheet()->currentIndex() == 1;
    });
    clerk.typeCashPayment(value);
    clerk.input.key("F2");
    clerk.waitUntil(QStringLiteral("the payment taken, or a question"), [] {
        return Clerk::ended<orders::CadastraItensPagamento>() || Clerk::question();
    });
    if (clerk.gui([] { return Clerk::question() != nullptr; }))
        answer(clerk, QStringLiteral("the deposit's question"), QStringLiteral("Sim"));
    clerk.waitUntil(QStringLiteral("the payment taken"), [] {
        return Clerk::ended<orders::CadastraItensPagamento>() && !Clerk::question();
    });
}

// The garment's form left by its "&Saída", "Não" to its question if it asks about the typing.
void leaveTheGarmentForm(Clerk& clerk)
{
    clerk.clickOn([] {
        auto* item = Clerk::open<orders::CadastraItensServico>();
        return item ? static_cast<QWidget*>(item->cancelButton()) : nullptr;
    });
    clerk.waitUntil(QStringLiteral("the garment form left, or its question"), [] {
        return Clerk::ended<orders::CadastraItensServico>() || Clerk::question();
    });
    if (clerk.gui([] { return Clerk::question() != nullptr; }))
        answer(clerk, QStringLiteral("the garment's question"), QStringLiteral("Não"));
    clerk.waitUntil(QStringLiteral("the garment form left"),
                    [] { return Clerk::ended<orders::CadastraItensServico>(); });
}

// The ways out the window manager takes part in.
enum class ManagersWay { CloseBox, AltF4, WindowManager };

const char* nameOf(ManagersWay way)
{
    switch (way) {
    case ManagersWay::CloseBox: return "the close box";
    case ManagersWay::AltF4: return "Alt+F4";
    case ManagersWay::WindowManager: return "the window manager's close";
    }
    return "";
}

// The order form left by `way`: a click on its sub-window's close box, Alt+F4 to the frame, or
// the window manager asked to close the frame.
void leaveBy(Clerk& clerk, ManagersWay way)
{
    switch (way) {
    case ManagersWay::CloseBox:
        clerk.click([] { return Clerk::closeBoxOf(Clerk::open<CadastraServico>()); });
        return;
    case ManagersWay::AltF4:
        clerk.input.altKey("F4");
        return;
    case ManagersWay::WindowManager:
        clerk.input.closeByWindowManager(
            clerk.gui([] { return static_cast<unsigned long>(mainFrame()->winId()); }));
        return;
    }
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

// How a run of the rights rows leaves its new orders: each by the three ways, refused, or (a
// clerk with neither "Finaliza" nor "Cancela") by one of them.
enum class Leaving { Refused, NeitherCloseBox, NeitherAltF4, NeitherWindowManager };
Q_DECLARE_METATYPE(Leaving)

class OrderClosingX11Test : public x11_clerk::ScreenTest {
    Q_OBJECT
private slots:
    void aNewOrderLeftAsTheClerkMeansIt_data();
    void aNewOrderLeftAsTheClerkMeansIt();
    void theWindowManagersWaysOutFollowTheClerksRights_data();
    void theWindowManagersWaysOutFollowTheClerksRights();
};

void OrderClosingX11Test::aNewOrderLeftAsTheClerkMeansIt_data()
{
    QTest::addColumn<Case>("way");
    QTest::newRow("Não to the order, Cancelar to the client form") << Case::NaoThenCancelar;
    QTest::newRow("Sim with the client lookup open") << Case::SimWithTheLookupOpen;
    QTest::newRow("Sim to the garment with its brand picker open")
        << Case::SimWithTheBrandPickerOpen;
    QTest::newRow("the first garment's form answered Não") << Case::FirstGarmentNao;
    QTest::newRow("the first garment's form answered Sim") << Case::FirstGarmentSim;
    QTest::newRow("Sim to a header alone") << Case::HeaderAloneSim;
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
                wrong << QStringLiteral("the keys went to %1").arg(clerk.gui(&keysAt));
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
        case Case::SimWithTheBrandPickerOpen: {
            clerk.newOrder();
            number = numberedOrder(clerk);
            clerk.startGarment();
            clerk.clickOn([] {
                auto* item = Clerk::open<orders::CadastraItensServico>();
                return item ? item->findChild<QWidget*>(QStringLiteral("Selecao:2")) : nullptr;
            });
            clerk.waitUntil(QStringLiteral("the brand picker"),
                            [] { return Clerk::open<orders::TagPicker>() != nullptr; });
            clerk.clickOn([] {
                auto* picker = Clerk::open<orders::TagPicker>();
                return picker ? static_cast<QWidget*>(picker->list()) : nullptr;
            });
            clerk.waitUntil(QStringLiteral("the keys in the brands' list"), [] {
                auto* picker = Clerk::open<orders::TagPicker>();
                return picker && Clerk::focus() == picker->list();
            });
            const QString title =
                clerk.gui([] { return Clerk::open<orders::TagPicker>()->windowTitle(); });
            const QString before = clerk.gui(&keysAt);
            clerk.input.altKey("F4");
            const QString asked =
                answer(clerk, QStringLiteral("the garment's question"), QStringLiteral("Sim"));
            const QString told = readNotice(clerk, QStringLiteral("why nothing was stored"));
            if (asked != TypingQuestion || told != PickerOpen.arg(title))
                wrong << QStringLiteral("asked \"%1\", told \"%2\"").arg(asked, told);
            if (!clerk.gui([] { return Clerk::open<orders::TagPicker>() != nullptr; }))
                wrong << QStringLiteral("the picker closed");
            if (!comes(clerk, [before] { return keysAt() == before; }))
                wrong << QStringLiteral("the keys went from %1 to %2").arg(before,
                                                                           clerk.gui(&keysAt));
            if (!storedOrder(shop.data, number).contains(QStringLiteral(" 0 garment(s)")))
                wrong << QStringLiteral("stored: ") + storedOrder(shop.data, number);
            clerk.clickOn([] {
                auto* picker = Clerk::open<orders::TagPicker>();
                return picker ? picker->findChild<QWidget*>(QStringLiteral("Close")) : nullptr;
            });
            clerk.waitUntil(QStringLiteral("the picker left"),
                            [] { return Clerk::ended<orders::TagPicker>(); });
            leaveTheGarmentForm(clerk);
            clerk.cancelOrder();
            break;
        }
        case Case::FirstGarmentNao:
        case Case::FirstGarmentSim: {
            // The first garment's form, its typing answered "Não" (the order then holds only
            // its header) or "Sim" (the garment stored, the order holds it).
            clerk.newOrder();
            number = numberedOrder(clerk);
            clerk.startGarment();
            const bool sim = way == Case::FirstGarmentSim;
            if (sim) {
                clerk.input.key("Tab");
                clerk.input.key("Tab");
                clerk.waitUntil(QStringLiteral("Qtde"),
                                [] { return Clerk::focusIs(QStringLiteral("ITE:Quantidade")); });
                clerk.input.type(QStringLiteral("1"));
                clerk.waitForTyping(QStringLiteral("1"));
            }
            const QString before = clerk.gui(&keysAt);
            clerk.input.altKey("F4");
            const QString asked = answer(clerk, QStringLiteral("the garment's question"),
                                         sim ? QStringLiteral("Sim") : QStringLiteral("Não"));
            const QString told = readNotice(clerk, QStringLiteral("the closing refused"));
            if (asked != TypingQuestion || told != (sim ? Unfinished : CancelFirst))
                wrong << QStringLiteral("asked \"%1\", told \"%2\"").arg(asked, told);
            if (!clerk.gui([] { return Clerk::open<CadastraServico>() != nullptr; }))
                wrong << QStringLiteral("the order form closed");
            // "Não" leaves the garment's form open, the keys where they were; "Sim" ended it,
            // and the keys are on the garment the order's list now shows.
            if (!comes(clerk, [sim, before] {
                    return sim ? keysInTheGarmentList() : keysAt() == before;
                }))
                wrong << QStringLiteral("the keys went from %1 to %2").arg(before,
                                                                           clerk.gui(&keysAt));
            const QString stored = storedOrder(shop.data, number);
            if (!stored.startsWith(sim ? QStringLiteral("1/0 1 garment(s)")
                                       : QStringLiteral("1/0 0 garment(s)")))
                wrong << QStringLiteral("stored: ") + stored;
            if (!sim)
                leaveTheGarmentForm(clerk);
            clerk.cancelOrder();
            break;
        }
        case Case::HeaderAloneSim: {
            // Maria's telephone typed, Tab: the header holds typing, and "Sim" stores it.
            clerk.newOrder();
            number = numberedOrder(clerk);
            const QString before = clerk.gui(&keysAt);
            clerk.input.altKey("F4");
            const QString asked =
                answer(clerk, QStringLiteral("the order's question"), QStringLiteral("Sim"));
            const QString told = readNotice(clerk, QStringLiteral("the closing refused"));
            if (asked != TypingQuestion || told != CancelFirst)
                wrong << QStringLiteral("asked \"%1\", told \"%2\"").arg(asked, told);
            if (!clerk.gui([] { return Clerk::open<CadastraServico>() != nullptr; }))
                wrong << QStringLiteral("the order form closed");
            if (!comes(clerk, [before] { return keysAt() == before; }))
                wrong << QStringLiteral("the keys went from %1 to %2").arg(before,
                                                                           clerk.gui(&keysAt));
            if (!storedOrder(shop.data, number).startsWith(QStringLiteral("1/0 0 garment(s)")))
                wrong << QStringLiteral("stored: ") + storedOrder(shop.data, number);
            clerk.cancelOrder();
            break;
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
    // An order that held nothing went with "Cancela", its number back to the book.
    if (way != Case::FirstGarmentSim && way != Case::SaidaAfterAPayment)
        QVERIFY2(!storedOrders(shop.data).contains(number),
                 qPrintable(QStringLiteral("order %1 left empty").arg(number)));
}

// A clerk of the counter who is no administrator takes a new order with a garment, then a
// deposit, then the rest, and at each tries the order form's close box, Alt+F4 and the window
// manager's close. With "Finaliza" each is refused as "&Saída" is; with "Cancela" alone, in words
// that send the clerk to "Cancela"; the form and the program stay, and the keys go to the
// garment list after the close box, back into "Nosso Nº" after the frame's closing. The clerk
// then finishes (F11, "Não" to the hand-over) or cancels it. With neither right each way leaves
// the order stored, open and incomplete with its garment and payments, and tells the clerk who
// finishes it: the close box closes the form, and the frame's closing the program.
void OrderClosingX11Test::theWindowManagersWaysOutFollowTheClerksRights_data()
{
    QTest::addColumn<int>("rights");   // "Access|2a Via|Finaliza|Cancela"
    QTest::addColumn<Leaving>("leaving");
    QTest::newRow("every right") << 0b1111 << Leaving::Refused;
    QTest::newRow("no Finaliza") << 0b1011 << Leaving::Refused;
    QTest::newRow("no Cancela") << 0b0111 << Leaving::Refused;
    QTest::newRow("neither, the close box") << 0b0011 << Leaving::NeitherCloseBox;
    QTest::newRow("neither, Alt+F4") << 0b0011 << Leaving::NeitherAltF4;
    QTest::newRow("neither, the window manager's close")
        << 0b0011 << Leaving::NeitherWindowManager;
}

void OrderClosingX11Test::theWindowManagersWaysOutFollowTheClerksRights()
{
    QFETCH(int, rights);
    QFETCH(Leaving, leaving);
    x11_clerk::Shop shop;
    QVERIFY(shop.written);
    QVERIFY(addCounterClerk(shop, std::uint32_t(rights)));
    const bool mayFinish = (rights & 0b0100) != 0;
    const bool mayCancel = (rights & 0b1000) != 0;
    // What each order should be once the program has ended: "incomplete/settled garments paid".
    QMap<std::int64_t, QString> expected;
    const QStringList wrong = x11_clerk::runNotingFaults(shop, [&](Clerk& clerk,
                                                                   QStringList& wrong) {
        clerk.logIn(ClerkLogin, ClerkPassword);
        // A new order with a garment; `payments` taken of 5,00 each (10,00 in all).
        const auto takeOrder = [&clerk](int payments) {
            clerk.newOrder();
            const std::int64_t number = numberedOrder(clerk);
            clerk.addGarment();
            for (int i = 0; i < payments; ++i)
                payCash(clerk, QStringLiteral("5,00"));
            keysIntoNossoNumero(clerk);
            return number;
        };
        const auto stored = [](int payments) {
            return QStringLiteral("1/0 1 garment(s), %1 payment(s)").arg(payments);
        };
        if (leaving == Leaving::Refused) {
            const QString refusal = mayFinish ? Unfinished : UnfinishedCancelIt;
            const std::int64_t number = takeOrder(0);
            for (int payments = 0; payments < 3; ++payments) {
                if (payments > 0) {
                    payCash(clerk, QStringLiteral("5,00"));
                    keysIntoNossoNumero(clerk);
                }
                for (const ManagersWay way :
                     {ManagersWay::CloseBox, ManagersWay::AltF4, ManagersWay::WindowManager}) {
                    const QString name = QStringLiteral("%1 with %2 payment(s)")
                                             .arg(QString::fromLatin1(nameOf(way)))
                                             .arg(payments);
                    clerk.waitUntil(QStringLiteral("the frame with the keyboard"),
                                    &Clerk::frameUp);
                    leaveBy(clerk, way);
                    const QString told = readNotice(clerk, name + QStringLiteral(" refused"));
                    if (told != refusal)
                        wrong << name + QStringLiteral(": told \"%1\"").arg(told);
                    if (!clerk.gui([] { return Clerk::open<CadastraServico>() != nullptr; })) {
                        wrong << name + QStringLiteral(": the order form closed");
                        return;
                    }
                    const bool closeBox = way == ManagersWay::CloseBox;
                    if (!comes(clerk, [closeBox] {
                            return closeBox ? keysInTheGarmentList()
                                            : Clerk::focusIs(QStringLiteral("SER:NossoNumero"));
                        }))
                        wrong << name + QStringLiteral(": the keys went to ") + clerk.gui(&keysAt);
                    if (closeBox)
                        keysIntoNossoNumero(clerk);
                    if (storedOrder(shop.data, number) != stored(payments))
                        wrong << name + QStringLiteral(": stored ")
                                + storedOrder(shop.data, number);
                }
            }
            if (mayCancel) {
                clerk.cancelOrder();
                expected[number] = QStringLiteral("1/1 1 garment(s), 2 payment(s)");
            } else {
                clerk.input.key("F11");
                answer(clerk, QStringLiteral("the hand-over's question"), QStringLiteral("Não"));
                clerk.waitUntil(QStringLiteral("the order finished"), [] {
                    return Clerk::ended<CadastraServico>() && !Clerk::question();
                });
                expected[number] = QStringLiteral("0/0 1 garment(s), 2 payment(s)");
            }
            clerk.quit();
            return;
        }
        if (leaving == Leaving::NeitherCloseBox) {
            for (int payments = 0; payments < 3; ++payments) {
                const std::int64_t number = takeOrder(payments);
                leaveBy(clerk, ManagersWay::CloseBox);
                const QString told = readNotice(clerk, QStringLiteral("the order left"));
                if (told != LeftIncomplete.arg(number))
                    wrong << QStringLiteral("order %1: told \"%2\"").arg(number).arg(told);
                clerk.waitUntil(QStringLiteral("the order form closed"),
                                [] { return Clerk::ended<CadastraServico>(); });
                expected[number] = stored(payments);
            }
            clerk.quit();
            return;
        }
        const int payments = leaving == Leaving::NeitherAltF4 ? 0 : 2;
        const std::int64_t number = takeOrder(payments);
        clerk.waitUntil(QStringLiteral("the frame with the keyboard"), &Clerk::frameUp);
        leaveBy(clerk, leaving == Leaving::NeitherAltF4 ? ManagersWay::AltF4
                                                       : ManagersWay::WindowManager);
        const QString told = readLastNotice(clerk, QStringLiteral("the order left"));
        if (told != LeftIncomplete.arg(number))
            wrong << QStringLiteral("told \"%1\"").arg(told);
        expected[number] = stored(payments);
    });
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    QVERIFY(!expected.isEmpty());
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QCOMPARE(storedOrder(shop.data, it.key()), it.value());
}

UI_TEST_CLASS(OrderClosingX11Test)
#include "order_closing_x11_uitest.moc"
