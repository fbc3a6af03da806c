// Every way out of a new order, taken as a clerk takes it through the program's main frame
// offscreen: "&Saída", Ctrl+F4 and the order form's close box, the frame's own close (what Alt+F4
// and the window manager's close send it), "9-Saída do Sistema" and the program's closing with
// nobody to answer (the system or the desktop session ending it); for a clerk with every right of
// the order form, without "Finaliza", without "Cancela", and with neither; on a new order holding
// only its header (stored for a first garment that never came), a garment, a garment and a
// deposit, and a garment paid in full. Each way out either refuses in words the clerk's rights let
// the clerk follow (the form and the program stay open, nothing stored changes) or leaves: an
// empty order given back with its number, an order with garments or payments stored whole and
// incomplete, the clerk told who finishes it and how. With nobody to answer nothing is refused or
// told, whatever the rights, and what was typed and not stored is dropped. And the first garment's
// form answered "Sim" at the frame's closing: the garment stored, then the same rule.
#include "orders/order_form_state.h"
#include "orders/ui/cadastra_itens_servico.h"
#include "orders/ui/followup_procedures.h"
#include "shell/mainframe/ui/main_frame.h"
#include "shell/mainframe/ui/mostra_registro.h"
#include "shell/unattended_closing.h"
#include "tests/program/new_order_exit_texts.h"
#include "tests/orders/ui/order_form_fixture.h"
#include "tests/support/mdi_windows.h"
#include "tests/support/qt_test_classes.h"
#include "tests/support/qt_waits.h"

#include "platform/ini/ini_file.h"

#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>

namespace {

using order_form_test::addColour;
using order_form_test::clickTab;
using order_form_test::Fixture;
using order_form_test::fillItemForm;
using order_form_test::openedWindow;
using order_form_test::press;
using order_form_test::typeInto;
using orders::CadastraServico;
using startup::MessageButton;
using namespace new_order_exit_texts;

enum class Rights { All, NoFinish, NoCancel, Neither };
enum class Held { Header, Garment, Deposit, PaidInFull };
enum class Exit { Saida, CtrlF4, CloseBox, FrameClose, SaidaDoSistema, NobodyToAnswer };

// The order form's rights "Access|2a Via|Finaliza|Cancela".
std::uint32_t orderFormRights(Rights rights)
{
    switch (rights) {
    case Rights::All: return 0b1111;
    case Rights::NoFinish: return 0b1011;
    case Rights::NoCancel: return 0b0111;
    case Rights::Neither: return 0b0011;
    }
    return 0;
}

// The order form's shop with the program's main frame over it: the clerk logged in holding
// every right but `orderForm`'s on the order form, no help reminder.
struct Counter : Fixture {
    explicit Counter(std::uint32_t orderForm)
    {
        auto& app = program.app;
        QVERIFY(platform::ini::IniFile(shell::programIniPath(app.folders.program))
                    .setValue(QStringLiteral("Lembrete"), QStringLiteral("Lembrete"),
                              QStringLiteral("1")));
        app.services.login = [&app](QWidget*) {
            app.operatorSession = {7, QStringLiteral("caixa"), QStringLiteral("Caixa da Loja"),
                                   false};
            return shell::LoginOutcome::LoggedIn;
        };
        app.services.accessMask = [orderForm](const QString& procedure, const QString&) {
            return procedure == QLatin1String("CadastraServico") ? orderForm : ~0u;
        };
        shell::installShellWindows(app);
        orders::installFollowUpProcedures(app);
    }

    // "&A-Cadastros", "&9-Movimento" and F2 on its list: the new order's form once numbered, or
    // null.
    CadastraServico* newOrder()
    {
        if (!frame.open())
            return nullptr;
        QApplication::setActiveWindow(&frame);
        frame.choose(-14);
        orders::PesquisaServico* browse = openedWindow<orders::PesquisaServico>();
        if (!browse || !test_support::postedCallsRan())
            return nullptr;
        browse->listWidget()->setFocus();
        return order_form_test::newOrderByF2();
    }

    // The order as `held` says, typed by keys: Maria's telephone, then F2 (the header stored)
    // with the garment CALCA in silk (12,50) or none, and a cash payment of a deposit or of the
    // whole. False when a step did not come.
    bool take(CadastraServico* form, Held held)
    {
        typeInto(form->entry(QStringLiteral("SER:Telefone")), QStringLiteral("5551234"));
        wanted.clear();
        if (held != Held::Header)
            wanted.push_back({1, 3, "1"});
        press(Qt::Key_F2);
        if (!settled(form) || !test_support::postedCallsRan()
            || (held == Held::Header) != form->garments().isEmpty())
            return false;
        if (held == Held::Deposit)
            return payInCashByKeys(form, "5,00", {MessageButton::Sim});
        if (held == Held::PaidInFull)
            return payInCashByKeys(form, "12,50");
        return true;
    }

    // The order stored under 101, if any.
    std::optional<startup::ServicoRecord> stored()
    {
        const auto orders = rows(startup::servicoTable(), "CHAVE_06");
        return orders.empty() ? std::nullopt : std::optional(orders.front());
    }

    shell::Main frame{program.app};
};

// The payments stored, in cents.
QList<std::int64_t> paymentsOf(Counter& c)
{
    QList<std::int64_t> paid;
    for (const auto& p : c.rows(startup::pagamentoTable()))
        paid << p.valorParcela.raw();
    return paid;
}

} // namespace

Q_DECLARE_METATYPE(Rights)
Q_DECLARE_METATYPE(Held)
Q_DECLARE_METATYPE(Exit)

class NewOrderExitsTest : public QObject {
    Q_OBJECT
private slots:
    void everyWayOutOfANewOrderFollowsTheClerksRights_data();
    void everyWayOutOfANewOrderFollowsTheClerksRights();
    void theFirstGarmentStoredAtTheClosingLeavesNoOrderUnfinished_data();
    void theFirstGarmentStoredAtTheClosingLeavesNoOrderUnfinished();
};

void NewOrderExitsTest::everyWayOutOfANewOrderFollowsTheClerksRights_data()
{
    QTest::addColumn<Exit>("exit");
    QTest::addColumn<Rights>("rights");
    QTest::addColumn<Held>("held");
    const std::pair<Exit, const char*> exits[] = {
        {Exit::Saida, "Saída"},
        {Exit::CtrlF4, "Ctrl+F4"},
        {Exit::CloseBox, "the close box"},
        {Exit::FrameClose, "the frame's close"},
        {Exit::SaidaDoSistema, "9-Saída do Sistema"},
        {Exit::NobodyToAnswer, "nobody to answer"}};
    const std::pair<Rights, const char*> rights[] = {{Rights::All, "every right"},
                                                     {Rights::NoFinish, "no Finaliza"},
                                                     {Rights::NoCancel, "no Cancela"},
                                                     {Rights::Neither, "neither"}};
    const std::pair<Held, const char*> helds[] = {{Held::Header, "its header only"},
                                                  {Held::Garment, "a garment"},
                                                  {Held::Deposit, "a deposit"},
                                                  {Held::PaidInFull, "paid in full"}};
    for (const auto& [exit, exitName] : exits)
        for (const auto& [right, rightName] : rights)
            for (const auto& [held, heldName] : helds)
                QTest::addRow("%s, %s, %s", exitName, rightName, heldName) << exit << right << held;
}

void NewOrderExitsTest::everyWayOutOfANewOrderFollowsTheClerksRights()
{
    QFETCH(Exit, exit);
    QFETCH(Rights, rights);
    QFETCH(Held, held);
    Counter c(orderFormRights(rights));
    CadastraServico* form = c.newOrder();
    QVERIFY(form);
    QVERIFY(c.take(form, held));
    const QPointer<CadastraServico> alive = form;
    const auto paidBefore = paymentsOf(c);
    // The clerk was in "Nosso Nº".
    clickTab(form, "Tab:1");
    QLineEdit* where = form->entry(QStringLiteral("SER:NossoNumero"));
    QTest::mouseClick(where, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(where));
    c.program.sink.shown.clear();
    const bool nobody = exit == Exit::NobodyToAnswer;
    // Typed and not stored when the program is told to end: it is dropped.
    if (nobody)
        QTest::keyClicks(where, QStringLiteral("77"));

    switch (exit) {
    case Exit::Saida:
        QTest::mouseClick(form->button(QStringLiteral("Saida")), Qt::LeftButton);
        break;
    case Exit::CtrlF4:
        QTest::keyClick(where, Qt::Key_F4, Qt::ControlModifier);
        break;
    case Exit::CloseBox: {
        auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
        test_support::clickCloseBox(sub);
        break;
    }
    case Exit::FrameClose:
        c.frame.close();
        break;
    case Exit::SaidaDoSistema:
        c.frame.choose(-114);
        break;
    case Exit::NobodyToAnswer:
        shell::unattendedClosing(c.program.app).begin(shell::UnattendedCause::StopSignal);
        break;
    }
    QVERIFY(test_support::postedCallsRan());

    const bool mayFinish = rights == Rights::All || rights == Rights::NoCancel;
    const bool mayCancel = rights == Rights::All || rights == Rights::NoFinish;
    const bool frameExit = exit == Exit::FrameClose || exit == Exit::SaidaDoSistema || nobody;
    QString refusal;   // none with nobody to answer
    if (!nobody && held == Held::Header)
        refusal = mayCancel ? CancelFirst : QString();
    else if (!nobody)
        refusal = mayFinish ? Unfinished : mayCancel ? UnfinishedCancelIt : QString();
    const bool givenBack = refusal.isEmpty() && held == Held::Header;
    const std::vector<QString> told = c.program.sink.texts();
    const auto stored = c.stored();
    if (!refusal.isEmpty()) {
        QCOMPARE(told, std::vector<QString>{refusal});
        QVERIFY(alive && !alive->isClosed());
        QVERIFY(!c.frame.isClosed());
        // The form's own ways out put the keys where finishing or cancelling starts; the frame's
        // closing leaves them where the clerk was.
        QWidget* keys = frameExit ? static_cast<QWidget*>(where) : &form->garments().view();
        QCOMPARE(QApplication::focusWidget(), keys);
    } else {
        QCOMPARE(told, givenBack || nobody ? std::vector<QString>{}
                                           : std::vector<QString>{LeftIncomplete.arg(101)});
        QVERIFY(!alive || alive->isClosed());
        QCOMPARE(c.frame.isClosed(), frameExit);
    }
    if (givenBack) {
        QVERIFY(!stored);
        QCOMPARE(c.rows(startup::entregadorTable())[0].numeroTalao, 101u);
        return;
    }
    // Stored as it was: open, incomplete, every garment and payment with it.
    QVERIFY(stored);
    QCOMPARE(stored->numeroServico.raw(), 101);
    QCOMPARE(stored->nossoNumero.trimmed(), QString());
    QCOMPARE(int(stored->incompleto), 1);
    QCOMPARE(int(stored->baixaServico), 0);
    QCOMPARE(c.rows(startup::itensTable()).size(), std::size_t(held == Held::Header ? 0 : 1));
    QCOMPARE(paymentsOf(c), paidBefore);
}

// The first garment's item form holds its typing as the frame closes, and "Sim" stores the
// garment: the order then holds it, and the closing goes on by the rule of every way out. A
// clerk who may finish is refused as "&Saída" refuses, the program stays open and the keys are
// on the garment the list now shows; a clerk who may neither finish nor cancel leaves it stored
// and incomplete, and is told who finishes it.
void NewOrderExitsTest::theFirstGarmentStoredAtTheClosingLeavesNoOrderUnfinished_data()
{
    QTest::addColumn<Rights>("rights");
    QTest::newRow("every right") << Rights::All;
    QTest::newRow("no Cancela") << Rights::NoCancel;
    QTest::newRow("neither") << Rights::Neither;
}

void NewOrderExitsTest::theFirstGarmentStoredAtTheClosingLeavesNoOrderUnfinished()
{
    QFETCH(Rights, rights);
    Counter c(orderFormRights(rights));
    c.useProgramItemForm();
    addColour(c);
    CadastraServico* form = c.newOrder();
    QVERIFY(form);
    const QPointer<CadastraServico> alive = form;
    typeInto(form->entry(QStringLiteral("SER:Telefone")), QStringLiteral("5551234"));
    press(Qt::Key_F2);   // the header stored, the item form of the first garment
    auto* item = openedWindow<orders::CadastraItensServico>();
    QVERIFY(item);
    fillItemForm(item, "CALCA", "1");
    c.program.sink.shown.clear();
    c.program.sink.answers = {MessageButton::Sim};
    c.frame.close();
    QVERIFY(test_support::postedCallsRan());
    QCOMPARE(c.rows(startup::itensTable()).size(), std::size_t{1});
    const auto stored = c.stored();
    QVERIFY(stored);
    QCOMPARE(int(stored->incompleto), 1);
    if (rights == Rights::Neither) {
        QCOMPARE(c.program.sink.texts(), (std::vector<QString>{TypingQuestion, LeftIncomplete.arg(101)}));
        QVERIFY(c.frame.isClosed());
        return;
    }
    QCOMPARE(c.program.sink.texts(), (std::vector<QString>{TypingQuestion, Unfinished}));
    QVERIFY(!c.frame.isClosed());
    QVERIFY(alive && !alive->isClosed());
    QVERIFY(!form->garments().isEmpty());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(&form->garments().view()));
}

UI_TEST_CLASS(NewOrderExitsTest)
#include "new_order_exits_uitest.moc"
