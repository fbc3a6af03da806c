// The order follow-up windows offscreen in an MDI area: the order browse and its order-form
// calls with their flags and rights, the current deliverer, the reversal, the closing of a
// date, the withdrawals' browse and form, the settled orders with the second copy, and one
// list run from its menu name into a PDF.
#include "orders/order_form_state.h"
#include "orders/ui/cadastra_sangria.h"
#include "orders/ui/estorna_nota.h"
#include "orders/ui/fechamento_do_mes.h"
#include "orders/ui/followup_procedures.h"
#include "orders/ui/muda_entregador.h"
#include "orders/ui/pesquisa_baixas.h"
#include "orders/ui/pesquisa_sangria.h"
#include "orders/ui/pesquisa_servico.h"
#include "shell/reporting/report_range.h"

#include "platform/report/output/report_outputs.h"
#include "shell/reporting/ui/report_range_window.h"
#include "shell/menu_rights.h"
#include "startup/tables/clientes.h"
#include "startup/tables/entregador.h"
#include "startup/tables/fechamento.h"
#include "startup/tables/itens.h"
#include "startup/tables/pagamento.h"
#include "startup/tables/servico.h"
#include "tests/shell/frames/ui/mdi_fixture.h"
#include "tests/shell/reporting/report_frame_fixture.h"
#include "tests/support/entry_clicks.h"
#include "tests/support/pdf_words.h"
#include "tests/support/qt_test_classes.h"
#include "tests/support/shop_data.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using mdi_test::Fixture;
using shell::Request;
using shell::Response;
using startup::MessageButton;

namespace {

// Parses an amount written the way the tests write amounts, such as "35,50" or "-50", into the
// two-decimal type. The parse result is dereferenced without a check, so callers pass only
// literals that parse.
platform::Decimal<9, 2> amount(const char* text)
{
    return *platform::Decimal<9, 2>::parse(text);
}

// Builds one order row for deliverer `deliverer` with number `number`: client `client` in the
// first client slot, `settled` as its settled flag, `total` as its total and "0" as its second
// amount, entered on day 80100. Each call uses its own ShopData, so rows from separate calls share
// nothing but what these arguments give them.
startup::ServicoRecord order(std::int32_t deliverer, std::int64_t number, std::uint8_t settled,
                             const char* client, const char* total = "10")
{
    test_support::ShopData shop;
    return shop.order(deliverer, number)
        .client(0, QString::fromUtf8(client))
        .settled(settled)
        .amounts(total, "0")
        .entered(platform::DayNumber{80100})
        .row();
}

// Builds one payment row of `value` for the order `deliverer`/`number`, dated `day`. The form
// defaults to "Dinheiro"; withdrawals pass "SANGRIA".
startup::PagamentoRecord payment(std::int32_t deliverer, std::int64_t number, const char* value,
                                 std::int32_t day, const char* form = "Dinheiro")
{
    return test_support::ShopData::paymentRow(deliverer, number, QString::fromUtf8(form), value,
                                              platform::DayNumber{day});
}

// What the order form saw when a browse called it.
struct FormCall {
    Request request = Request::None;
    bool handOver = false;
    bool consult = false;
    bool cancel = false;
    bool printTags = false;
    std::int64_t order = 0;
};

// A procedure that stands for another part's window: it notes how it was called, does what
// the test asks in its context and ends with the answer given.
class Stand final : public shell::ProcedureWindow {
public:
    // Reads the shared flags and the current order number while the window is being built, which
    // is when the caller has already set them for this call. It then runs `act` so a test can
    // write into the caller's tables, such as the chosen deliverer code. `finish(answer)` is
    // queued so that it runs from the event loop after this constructor has returned the window to
    // the procedure map's caller, not during its construction.
    Stand(shell::ProcedureContext& context, const QString& name, std::vector<FormCall>& calls,
          Response answer, const std::function<void(shell::ProcedureContext&)>& act)
        : ProcedureWindow(context, shell::ProcedureSetup{name, {}, 2, true, false})
    {
        const auto& flags = orders::orderFormState(app());
        const auto& servico = context.tables().table(startup::servicoTable());
        calls.push_back({request(), flags.handOverMode, flags.consultMode, flags.cancelMode,
                         flags.printTags, servico.rec.numeroServico.raw()});
        if (act)
            act(context);
        QMetaObject::invokeMethod(this, [this, answer] { finish(answer); },
                                  Qt::QueuedConnection);
    }
};

// Fixture with the list of calls that every Stand registered through stand() appends to. Tests
// clear `calls` before the action they judge.
struct FollowUpWindows : Fixture {
    std::vector<FormCall> calls;

    // The caller has gone on from the window it called, its continuation included.
    static bool settled(shell::ProcedureWindow* caller)
    {
        // The fixture's own check runs first. processEvents then lets queued work such as Stand's
        // finish, or the caller's continuation after it, run before the test reads `calls` or the
        // tables. The result returned is the one taken before those events ran.
        const bool done = Fixture::settled(caller);
        QCoreApplication::processEvents();
        return done;
    }

    // Registers a stand-in for `name`.
    void stand(const QString& name, Response answer = Response::Cancelled,
               std::function<void(shell::ProcedureContext&)> act = {})
    {
        // Assigning by name replaces any earlier registration, so a later stand() or
        // lookupChooses() call changes the answer given the next time the window is called. The
        // lambda captures `this`, so the fixture must outlive every call made through the
        // procedure map.
        program.app.services.procedures[name] =
            [this, name, answer, act](shell::ProcedureContext& c) -> QWidget* {
            return new Stand(c, name, calls, answer, act);
        };
    }
    // The lookup choosing deliverer `code` (0: leaving it without a choice).
    void lookupChooses(std::int32_t code)
    {
        // A nonzero code gives Completed and writes the code into the caller's deliverer record
        // before answering. Zero gives Cancelled and writes nothing. For example, lookupChooses(1)
        // leaves codigo at 1 in the context the lookup was called from.
        stand(QStringLiteral("LookupEntregador"),
              code ? Response::Completed : Response::Cancelled,
              [code](shell::ProcedureContext& c) {
                  if (code)
                      c.tables().table(startup::entregadorTable()).rec.codigo = code;
              });
    }
    // Adds deliverers 1 "Ana Souza" and 7 "Bruno Lima", the two codes the tests look up. QVERIFY
    // in this helper returns only from the helper on failure; the calling test goes on but is
    // already marked failed.
    void deliverers()
    {
        startup::EntregadorRecord one;
        one.codigo = 1;
        one.nome = QStringLiteral("Ana Souza");
        startup::EntregadorRecord seven;
        seven.codigo = 7;
        seven.nome = QStringLiteral("Bruno Lima");
        QVERIFY(other.add(startup::entregadorTable(), {one, seven}));
    }
    // Texts of the messages the program's sink has shown, oldest first. Tests read back() for the
    // latest message and size() to count new ones.
    std::vector<QString> texts() const
    {
        std::vector<QString> out;
        for (const auto& m : program.sink.shown)
            out.push_back(m.text);
        return out;
    }
    // Trimmed display text of column `c` for every row of the view's model, top to bottom. For
    // example, the order browse's column 0 gives {"11", "12"}.
    static QStringList column(QTableView* view, int c)
    {
        QStringList out;
        for (int r = 0; r < view->model()->rowCount(); ++r)
            out << view->model()->index(r, c).data().toString().trimmed();
        return out;
    }
};

} // namespace

// Each slot builds its own FollowUpWindows, so tables, rights and registered procedures do not
// carry over from one test to the next.
class FollowUpUiTest : public QObject {
    Q_OBJECT

private slots:
    void theMenuNamesAreRegistered();
    void theOrderBrowseShowsOpenOrdersWithItemsAndDetails();
    void theOrderBrowseCallsTheFormWithItsFlags();
    void rightsGuardTheirOwnButtons();
    void aReceiptPrintedOrderIsNotDeleted();
    void aNewOrderWithoutADelivererSaysToRegisterOne();
    void anOrderNeverCompletedIsMarkedInTheBrowse();
    void aMissingOrderFormLeavesTheBrowseUsable();
    void theCurrentDelivererTakesOnlyExistingDeliverers();
    void theReversalReopensTheOrder();
    void aClickIntoTheKeptNumberThenTypingReplacesIt_data();
    void aClickIntoTheKeptNumberThenTypingReplacesIt();
    void theClosingAsksAndRefusesAnEmptyDate();
    void aWithdrawalIsNumberedAtItsSaveAndStoredNegative();
    void aWithdrawalOfAClosedDayStays();
    void moneyGivenBackAtAHandOverIsListedButNotEdited();
    void settledOrdersShowTheirPaymentsAndPrintASecondCopy();
    void theListsRunIntoPdfs();
    void whatIsTypedAsTheRangeWindowOpensIsTheFirstBound();
    void aTypedClientThatNamesNoneOpensTheLookupFirst();
};

// Every follow-up name must be registered exactly once after installFollowUpProcedures. Every name
// but MudaEntregador must also be the target of a main-menu entry.
void FollowUpUiTest::theMenuNamesAreRegistered()
{
    FollowUpWindows f;
    orders::installFollowUpProcedures(f.program.app);
    const QStringList names = {"PesquisaServico", "PesquisaBaixas", "PesquisaSangria",
                               "EstornaNota", "FechamentoDoMes", "ItensASeremEntregues",
                               "ItensNaoEntregues", "ItensNaoEntreguesData", "RelatorioDeSangria",
                               "MudaEntregador"};
    QStringList menu;
    for (const shell::MenuEntry& e : shell::mainMenu())
        menu << e.target;
    for (const QString& name : names) {
        QVERIFY2(f.program.app.services.procedures.count(name) == 1, qPrintable(name));
        // MudaEntregador is the one name exempt from the menu check; it only has to be registered.
        QVERIFY2(name == QStringLiteral("MudaEntregador") || menu.contains(name),
                 qPrintable(name));
    }
}

// Order 12 totals 35,50 and has 10 paid, so the browse must show 25,50 owed (35,50 − 10,00). Order
// 13 is settled (flag 1), so it is left out of this browse of open orders.
void FollowUpUiTest::theOrderBrowseShowsOpenOrdersWithItemsAndDetails()
{
    FollowUpWindows f;
    auto with = order(1, 12, 0, "MARIA SILVA", "35,50");
    with.valorPago = amount("10");
    with.numeroTalao = 4;
    QVERIFY(f.other.add(startup::servicoTable(),
                        {with, order(1, 11, 0, "ANA"), order(1, 13, 1, "SETTLED")}));
    startup::ItensRecord item;
    item.codigoEntregador = 1;
    item.numeroServico = *platform::Decimal<7, 0>::fromRaw(12);
    item.nomeRoupa = QStringLiteral("CAMISA");
    item.quantidade = *platform::Decimal<7, 2>::parse("2");
    item.precoTotal = amount("35,50");
    QVERIFY(f.other.add(startup::itensTable(), {item}));

    auto* b = f.open<orders::PesquisaServico>();
    QVERIFY(b);
    // Order 11 is listed before 12 although 12 was added first. Order 13 is absent because it is
    // settled.
    QCOMPARE(FollowUpWindows::column(b->listWidget(), 0), (QStringList{"11", "12"}));
    // Row 1 is order 12. Selecting it loads its items into the child view and its amounts into the
    // detail fields, which QTRY waits for.
    b->listWidget()->setCurrentIndex(b->listWidget()->model()->index(1, 0));
    QTRY_COMPARE(FollowUpWindows::column(b->childWidget(), 0), QStringList{"CAMISA"});
    QCOMPARE(b->detail(QStringLiteral("SER:ValorServico"))->text(), QStringLiteral("35,50"));
    QCOMPARE(b->detail(QStringLiteral("SER:ValorPago"))->text(), QStringLiteral("10,00"));
    // What is owed, from the total and the payments (the stored field was never written).
    QCOMPARE(b->detail(QStringLiteral("SER:ValorDeve"))->text(), QStringLiteral("25,50"));
    // The deliverer code is shown padded to six digits: 1 shows as "000001".
    QCOMPARE(b->detail(QStringLiteral("SER:CodigoEntregador"))->text(), QStringLiteral("000001"));
    // Selecting an order copies its client's name into the shared report range. The unpaid lists
    // later read their client from this field.
    QCOMPARE(shell::reportRange(f.program.app).cliente1, QStringLiteral("MARIA SILVA"));

    // A second start brings this one to the front.
    auto context = std::make_unique<shell::ProcedureContext>(f.program.app);
    // Installing again replaces the map's entries, while the browse opened above stays open.
    // Calling the entry therefore has to find that browse rather than build a second one, and it
    // returns null.
    orders::installFollowUpProcedures(f.program.app);
    QVERIFY(!f.program.app.services.procedures.at(QStringLiteral("PesquisaServico"))(*context));
}

// One order and both deliverers are present, so insert goes through to the form rather than
// stopping at the check for a deliverer.
void FollowUpUiTest::theOrderBrowseCallsTheFormWithItsFlags()
{
    FollowUpWindows f;
    f.deliverers();
    QVERIFY(f.other.add(startup::servicoTable(), {order(1, 11, 0, "ANA")}));
    f.stand(QStringLiteral("CadastraServico"));
    auto* b = f.open<orders::PesquisaServico>();
    QVERIFY(b);
    // The tab starts at 1 so that the check after each call can see the browse put it back to 0.
    b->tabBar()->setCurrentIndex(1);
    struct Press {
        std::function<void()> press;
        FormCall expected;
    };
    // Insert calls with printTags up and order 0. The other four buttons all send Change for order
    // 11, and they differ only in which single flag is up: none for change, cancelMode for cancel,
    // handOverMode for hand-over, consultMode for consult.
    const Press presses[] = {
        {[b] { b->pressInsert(); }, {Request::Insert, false, false, false, true, 0}},
        {[b] { b->pressChange(); }, {Request::Change, false, false, false, false, 11}},
        {[b] { b->pressCancelOrder(); }, {Request::Change, false, false, true, false, 11}},
        {[b] { b->pressHandOver(); }, {Request::Change, true, false, false, false, 11}},
        {[b] { b->pressConsult(); }, {Request::Change, false, true, false, false, 11}},
    };
    for (const Press& p : presses) {
        // Cleared so that each press is judged on exactly the one call it makes.
        f.calls.clear();
        p.press();
        // Stand answers Cancelled through the queue; settled() waits until the browse has taken
        // that answer and gone on.
        QVERIFY(FollowUpWindows::settled(b));
        QCOMPARE(f.calls.size(), 1u);
        const FormCall& c = f.calls.front();
        QCOMPARE(int(c.request), int(p.expected.request));
        QCOMPARE(c.handOver, p.expected.handOver);
        QCOMPARE(c.consult, p.expected.consult);
        QCOMPARE(c.cancel, p.expected.cancel);
        QCOMPARE(c.printTags, p.expected.printTags);
        QCOMPARE(c.order, p.expected.order);
        // Back from the form: the one-call flags are down and the number tab is selected.
        const orders::OrderFormState& state = orders::orderFormState(f.program.app);
        // Only cancelMode and consultMode are checked here; the handOver and printTags values left
        // after a call are not checked.
        QVERIFY(!state.cancelMode && !state.consultMode);
        QTRY_COMPARE(b->tabBar()->currentIndex(), 0);
        // Set back to 1 so the next press can again show the reset to tab 0.
        b->tabBar()->setCurrentIndex(1);
    }
}

// Change needs "Altera", cancel "Cancela", delete "Estorna", hand-over "Entrega", the deliverer
// "Entregad"; insert and consult need nothing.
void FollowUpUiTest::rightsGuardTheirOwnButtons()
{
    // Stand records any form call, so an empty `calls` shows that a guarded key opened nothing.
    FollowUpWindows f;
    QVERIFY(f.other.add(startup::servicoTable(), {order(1, 11, 0, "ANA")}));
    f.stand(QStringLiteral("CadastraServico"));
    struct Case {
        int bit;
        const char* button;
    };
    // Maps each right bit to the object name of the button it guards. For example, bit 2 guards
    // "Exclui", which the press below reaches through pressCancelOrder.
    const Case cases[] = {{1, "Change:2"}, {2, "Exclui"}, {3, "Entregador"}, {4, "Entrega"},
                          {5, "Delete:2"}};
    for (const Case& c : cases) {
        // The mask withholds only this case's bit: for bit 2 it is ~4, so every other right stays
        // granted.
        f.limitRights(QStringLiteral("PesquisaServico"), ~(1u << c.bit));
        auto* b = f.open<orders::PesquisaServico>();
        QVERIFY(b);
        for (const Case& other : cases) {
            auto* button = b->findChild<QPushButton*>(QString::fromLatin1(other.button));
            QVERIFY2(button, other.button);
            // A button is disabled only when its own bit is the one withheld; all the other
            // guarded buttons stay enabled.
            QCOMPARE(button->isEnabled(), other.bit != c.bit);
        }
        // Insert and consult are not tied to any of these bits and stay enabled in every round.
        QVERIFY(b->insertButton()->isEnabled());
        QVERIFY(b->consultButton()->isEnabled());
        // The key does nothing without the right either.
        f.calls.clear();
        // Only bits 2 and 5 are also tried through a press. In every other round nothing is
        // pressed, so the empty `calls` check holds trivially there.
        if (c.bit == 2)
            b->pressCancelOrder();
        if (c.bit == 5)
            b->pressDelete();
        QVERIFY(FollowUpWindows::settled(b));
        QVERIFY(f.calls.empty());
        // The browse is closed and the wait lasts until no PesquisaServico is open, so the next
        // round's open() builds a new window under the new rights.
        b->pressClose();
        QTRY_VERIFY(!test_support::openWindow<orders::PesquisaServico>());
    }
}

// Order 11, the first row, has its receipt printed, so deleting it must be refused without calling
// the form. Order 12 has no receipt and must reach the form with Delete.
void FollowUpUiTest::aReceiptPrintedOrderIsNotDeleted()
{
    FollowUpWindows f;
    auto printed = order(1, 11, 0, "ANA");
    printed.reciboEmitido = 1;
    QVERIFY(f.other.add(startup::servicoTable(), {printed, order(1, 12, 0, "BIA")}));
    f.stand(QStringLiteral("CadastraServico"));
    auto* b = f.open<orders::PesquisaServico>();
    QVERIFY(b);
    b->pressDelete();
    QVERIFY(FollowUpWindows::settled(b));
    QVERIFY(f.calls.empty());
    QCOMPARE(f.texts().back(), QStringLiteral("Recibo já foi emitido. Não pode ser excluído"));
    // Moving to row 1 (order 12) shows that the guard reads the selected order rather than
    // refusing every delete.
    b->listWidget()->setCurrentIndex(b->listWidget()->model()->index(1, 0));
    b->pressDelete();
    QVERIFY(FollowUpWindows::settled(b));
    QCOMPARE(f.calls.size(), 1u);
    QCOMPARE(int(f.calls.front().request), int(Request::Delete));
    QCOMPARE(f.calls.front().order, 12);
}

// F2 on a data folder without any deliverer: no deliverer list, no order form, but what to do;
// once a deliverer is registered F2 takes the order in.
void FollowUpUiTest::aNewOrderWithoutADelivererSaysToRegisterOne()
{
    // No deliverer is stored. LookupEntregador is registered as well, so if the browse opened the
    // deliverer lookup it would be recorded in `calls`; the empty list shows that neither window
    // opened.
    FollowUpWindows f;
    f.stand(QStringLiteral("CadastraServico"));
    f.stand(QStringLiteral("LookupEntregador"));
    auto* b = f.open<orders::PesquisaServico>();
    QVERIFY(b);
    // Without an active window the F2 key event would not reach the list.
    QApplication::setActiveWindow(&f.area);
    b->listWidget()->setFocus();
    QTest::keyClick(b->listWidget(), Qt::Key_F2);
    QVERIFY(FollowUpWindows::settled(b));
    QVERIFY(f.calls.empty());
    QVERIFY(!f.texts().empty());
    QCOMPARE(f.texts().back(), QStringLiteral("Cadastre um entregador com o talão de recibos"));
    // Once both deliverers exist, the same key makes exactly one call, an Insert to the form, with
    // no lookup before it.
    f.deliverers();
    QTest::keyClick(b->listWidget(), Qt::Key_F2);
    QVERIFY(FollowUpWindows::settled(b));
    QCOMPARE(f.calls.size(), 1u);
    QCOMPARE(int(f.calls.front().request), int(Request::Insert));
}

// An order left incomplete (its form never finished) shows in red in the list and says so
// beside its items; the orders stored before (completed) show as ever.
void FollowUpUiTest::anOrderNeverCompletedIsMarkedInTheBrowse()
{
    // Order 11 has its incomplete flag set and order 12 does not. Both are listed, and only 11
    // shows the mark.
    FollowUpWindows f;
    auto left = order(1, 11, 0, "ANA");
    left.incompleto = 1;
    QVERIFY(f.other.add(startup::servicoTable(), {left, order(1, 12, 0, "BIA")}));
    auto* b = f.open<orders::PesquisaServico>();
    QVERIFY(b);
    QTableView* list = b->listWidget();
    QCOMPARE(FollowUpWindows::column(list, 0), (QStringList{"11", "12"}));
    // The mark is a named label beside the items. The code below checks its visibility, which
    // follows the current row.
    auto* mark = b->findChild<QLabel*>(QStringLiteral("LOC:Incompleto"));
    QVERIFY(mark);
    QCOMPARE(mark->text(), QStringLiteral("* INCOMPLETO *"));
    // Row 0 is order 11, so the mark shows. Row 1 is order 12, so it hides again.
    list->setCurrentIndex(list->model()->index(0, 0));
    QTRY_VERIFY(mark->isVisible());
    list->setCurrentIndex(list->model()->index(1, 0));
    QTRY_VERIFY(!mark->isVisible());
    // The client's name in red on the incomplete order's row only.
    const QImage shot = list->viewport()->grab().toImage();
    // Counts strongly red pixels (red above 140, green and blue below 90) in column 1's cell of a
    // row. This is the column the comment above says carries the client's name.
    const auto reddish = [&shot, list](int row) {
        const QRect cell = list->visualRect(list->model()->index(row, 1));
        int count = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                count += c.red() > 140 && c.green() < 90 && c.blue() < 90;
            }
        return count;
    };
    // More than 5 such pixels for the incomplete row, and none at all for the other row.
    QVERIFY(reddish(0) > 5);
    QCOMPARE(reddish(1), 0);
}

// Until the order form is part of the program, its buttons say so and the browse goes on.
void FollowUpUiTest::aMissingOrderFormLeavesTheBrowseUsable()
{
    // CadastraServico is not registered in this test, so pressing insert can only show a message
    // naming it.
    FollowUpWindows f;
    f.deliverers();
    QVERIFY(f.other.add(startup::servicoTable(), {order(1, 11, 0, "ANA")}));
    auto* b = f.open<orders::PesquisaServico>();
    QVERIFY(b);
    // A second round shows that the first message left the browse neither updating nor waiting on
    // a call, which would block later presses.
    for (int round = 0; round < 2; ++round) {
        // The count before pressing, so that exactly one new message per insert can be checked.
        const auto shown = f.program.sink.shown.size();
        b->pressInsert();
        QVERIFY(!b->isUpdating() && !b->isCalling());
        QCOMPARE(f.program.sink.shown.size(), shown + 1);
        QVERIFY(f.texts().back().contains(QStringLiteral("CadastraServico")));
        // Consult is checked only for not leaving the browse in its calling state; its message is
        // not counted.
        b->pressConsult();
        QVERIFY(!b->isCalling());
    }
}

// The window is opened with 7 as the current deliverer, and the opening must clear it to 0 before
// anything is typed.
void FollowUpUiTest::theCurrentDelivererTakesOnlyExistingDeliverers()
{
    FollowUpWindows f;
    f.deliverers();
    f.program.app.currentDeliverer = 7;
    auto* w = f.open<orders::MudaEntregador>();
    QVERIFY(w);
    QCOMPARE(f.program.app.currentDeliverer, 0);   // opening clears it
    // Typed and left with Tab.
    QApplication::setActiveWindow(w->window());
    w->codeEntry()->setFocus();
    // Everything is selected so that the typed "7" replaces whatever the entry showed.
    w->codeEntry()->selectAll();
    QTest::keyClicks(w->codeEntry(), QStringLiteral("7"));
    // Leaving the entry with Tab takes the code. Since 7 exists, the current deliverer becomes 7
    // and its name is shown.
    QTest::keyClick(w->codeEntry(), Qt::Key_Tab);
    QCOMPARE(f.program.app.currentDeliverer, 7);
    QCOMPARE(w->nameDisplay()->text(), QStringLiteral("Bruno Lima"));

    // An unknown code opens the lookup; leaving it keeps the last code taken.
    f.lookupChooses(0);
    w->codeEntry()->setText(QStringLiteral("55"));
    // setText clears QLineEdit's modified flag, so the flag is set again for the window to treat
    // 55 as newly entered.
    w->codeEntry()->setModified(true);
    // 55 names no deliverer, so OK calls the lookup with Select. Its cancel leaves 7 as current,
    // leaves 55 in the entry and keeps the window open.
    w->pressOk();
    QVERIFY(FollowUpWindows::settled(w));
    QCOMPARE(f.calls.size(), 1u);
    QCOMPARE(int(f.calls.back().request), int(Request::Select));
    QCOMPARE(f.program.app.currentDeliverer, 7);
    QCOMPARE(w->codeEntry()->text(), QStringLiteral("55"));
    QVERIFY(!w->isClosed());
    // "&Sim" again looks the code up again: a choice in the lookup is taken, and the window
    // stays for "&Sim" to be given once more, which closes it.
    f.lookupChooses(1);
    // OK looks 55 up again, and the lookup's choice of 1 becomes the current deliverer. The window
    // still stays open, so only the next OK closes it.
    w->pressOk();
    QVERIFY(FollowUpWindows::settled(w));
    QCOMPARE(f.program.app.currentDeliverer, 1);
    QVERIFY(!w->isClosed());
    w->pressOk();
    // Closed, the window may be deleted while the wait runs the event loop.
    const QPointer wLeft1(w);
    QTRY_VERIFY(!wLeft1 || wLeft1->isClosed());
    QCOMPARE(f.program.app.currentDeliverer, 1);
}

// A clerk reverses a hand-over: 20,00 deposit in cash, 38,00 by card at the hand-over. The
// order is open again without its hand-over, the card payment gone and the deposit kept with
// its date; a hand-over made on a closed day is refused, naming the day.
void FollowUpUiTest::theReversalReopensTheOrder()
{
    // Both deliverers exist, so the reversal window can show deliverer 1's name.
    FollowUpWindows f;
    f.deliverers();
    // Order 40 is settled, totals 58, is fully paid (58) and was handed over by "Ana" on day
    // 80102.
    auto handedOver = order(1, 40, 1, "ANA", "58");
    handedOver.dataEntrega = platform::DayNumber{80102};
    handedOver.usuarioEntrega = QStringLiteral("Ana");
    handedOver.valorPago = amount("58");
    // Order 42 was handed over on day 80101, the day the closing row added below marks as closed.
    auto onClosedDay = order(1, 42, 1, "BIA", "10");
    onClosedDay.dataEntrega = platform::DayNumber{80101};
    QVERIFY(f.other.add(startup::servicoTable(), {handedOver, onClosedDay}));
    startup::ItensRecord suit;
    suit.codigoEntregador = 1;
    suit.numeroServico = *platform::Decimal<7, 0>::fromRaw(40);
    suit.nomeRoupa = QStringLiteral("TERNO");
    suit.precoTotal = amount("58");
    QVERIFY(f.other.add(startup::itensTable(), {suit}));
    // The deposit has sign "S" and the card payment has sign "E". After the reversal only the "S"
    // row of order 40 is left, so the stored amounts become 20 paid and 38 owed (58 − 20).
    auto deposit = payment(1, 40, "20", 80100);
    deposit.sinal = QStringLiteral("S");
    auto card = payment(1, 40, "38", 80102, "Cartão");
    card.sinal = QStringLiteral("E");
    QVERIFY(f.other.add(startup::pagamentoTable(), {deposit, card, payment(1, 42, "10", 80101)}));
    QVERIFY(f.other.add(startup::fechamentoTable(), {[] {
                            startup::FechamentoRecord closed;
                            closed.dataFechamento = platform::DayNumber{80101};
                            return closed;
                        }()}));
    // numero2 is the number the window offers in its number entry (the next test offers 1002
    // through it). It is set to 0 here.
    shell::reportRange(f.program.app).numero2 = 0;
    auto* w = f.open<orders::EstornaNota>();
    QVERIFY(w);
    // Waits until the deliverer's name is filled in before anything is typed.
    QTRY_COMPARE(w->nameDisplay()->text(), QStringLiteral("Ana Souza"));
    // The clerk tabs from the deliverer to the number, types it and presses "&Sim".
    f.area.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.area));
    // Clicks the deliverer entry, then tabs at most 4 times until the number entry has focus, so a
    // few widgets between the two do not break the test. Ctrl+A selects the old number so the
    // typed one replaces it, and OK is then clicked with the mouse.
    const auto typeNumber = [&](const char* number) {
        QTest::mouseClick(w->delivererEntry(), Qt::LeftButton);
        QTRY_VERIFY(w->delivererEntry()->hasFocus());
        for (int i = 0; i < 4 && !w->numberEntry()->hasFocus(); ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(w->numberEntry()->hasFocus());
        QTest::keyClick(w->numberEntry(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(w->numberEntry(), QString::fromLatin1(number));
        QTest::mouseClick(w->okButton(), Qt::LeftButton);
    };
    // Order 41 does not exist: the window shows its not-found message and stays open.
    typeNumber("41");
    QTRY_COMPARE(f.texts().back(), QStringLiteral("Nota não localiza, verifique."));
    QVERIFY(!w->isClosed());
    // Order 42 was handed over on the closed day: the refusal names that day and the window stays
    // open.
    typeNumber("42");
    QTRY_COMPARE(f.texts().back(),
                 QStringLiteral("Movimento de 19/04/2020 não pode ser alterado. Se encontra "
                                "fechado"));
    QVERIFY(!w->isClosed());
    // Closed, the window may be deleted while the wait runs the event loop.
    const QPointer wLeft2(w);
    // Order 40 is reversible: two messages are shown, "Nota Liberada" and then "Pagamento
    // Liberado", and the window closes.
    typeNumber("40");
    QTRY_VERIFY(!wLeft2 || wLeft2->isClosed());
    const auto shown = f.texts();
    QCOMPARE(shown[shown.size() - 2], QStringLiteral("Nota Liberada"));
    QCOMPARE(shown.back(), QStringLiteral("Pagamento Liberado"));
    // Read by key CHAVE_06; in this order, row 0 is order 40 and row 1 is order 42.
    const auto stored = f.other.rows(startup::servicoTable(), "CHAVE_06");
    // Order 40 is open again and marked "E", with no hand-over date or user; paid is the 20
    // deposit and owed is 58 − 20 = 38.
    QCOMPARE(int(stored[0].baixaServico), 0);
    QCOMPARE(stored[0].estorno.trimmed(), QStringLiteral("E"));
    QVERIFY(stored[0].dataEntrega.isNull());
    QVERIFY(stored[0].usuarioEntrega.trimmed().isEmpty());
    QCOMPARE(stored[0].valorPago, amount("20"));
    QCOMPARE(stored[0].valorDeve, amount("38"));
    // Order 42, which was refused, is still settled and keeps its hand-over day.
    QCOMPARE(int(stored[1].baixaServico), 1);
    QCOMPARE(stored[1].dataEntrega.value, 80101);
    // Only the card row is gone: the deposit keeps its value and its day, and order 42's payment
    // is untouched, leaving 2 rows.
    const auto payments = f.other.rows(startup::pagamentoTable());
    QCOMPARE(payments.size(), 2u);
    QCOMPARE(payments[0].valorParcela, amount("20"));
    QCOMPARE(payments[0].dataPagamento.value, 80100);
    QCOMPARE(payments[1].numeroServico.raw(), 42);
}

// Each data row gives a `place`, the spot where the test clicks into the number entry.
void FollowUpUiTest::aClickIntoTheKeptNumberThenTypingReplacesIt_data()
{
    test_support::addClickPlaces();
}

// "Nº da Nota" offers the number last used; the clerk clicks into it wherever the pointer falls
// and types the order to reverse: that order is reversed, and the one offered stays settled.
void FollowUpUiTest::aClickIntoTheKeptNumberThenTypingReplacesIt()
{
    // `place` picks where the click lands inside the entry. Every place must give the same result.
    QFETCH(int, place);
    FollowUpWindows f;
    f.deliverers();
    std::vector<startup::ServicoRecord> orders;
    std::vector<startup::PagamentoRecord> payments;
    // Orders 1001 and 1002 are both handed over and paid 30 on day 80102, and no day is closed, so
    // either one could be reversed.
    for (const std::int64_t number : {1001, 1002}) {
        auto handedOver = order(1, number, 1, "ANA", "30");
        handedOver.dataEntrega = platform::DayNumber{80102};
        handedOver.usuarioEntrega = QStringLiteral("Ana");
        handedOver.valorPago = amount("30");
        orders.push_back(handedOver);
        payments.push_back(payment(1, number, "30", 80102));
    }
    QVERIFY(f.other.add(startup::servicoTable(), orders));
    QVERIFY(f.other.add(startup::pagamentoTable(), payments));
    // The kept number 1002 is what the window offers; the check below reads it back from the
    // entry.
    shell::reportRange(f.program.app).numero2 = 1002;
    auto* w = f.open<orders::EstornaNota>();
    QVERIFY(w);
    QTRY_COMPARE(w->nameDisplay()->text(), QStringLiteral("Ana Souza"));
    f.area.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.area));
    QCOMPARE(w->numberEntry()->text(), QStringLiteral("1002"));

    // Wherever the click falls, the typed "1001" must end up as the whole text. A click that only
    // placed the cursor would leave a mix of the two numbers.
    test_support::clickInto(w->numberEntry(), place);
    QVERIFY(w->numberEntry()->hasFocus());
    QTest::keyClicks(w->numberEntry(), QStringLiteral("1001"));
    QCOMPARE(w->numberEntry()->text(), QStringLiteral("1001"));
    // Closed, the window may be deleted while the wait runs the event loop.
    const QPointer left(w);
    QTest::mouseClick(w->okButton(), Qt::LeftButton);
    QTRY_VERIFY(!left || left->isClosed());
    QCOMPARE(f.texts().front(), QStringLiteral("Nota Liberada"));
    // The reversed number becomes the kept number for the next opening.
    QCOMPARE(shell::reportRange(f.program.app).numero2, 1001);
    const auto stored = f.other.rows(startup::servicoTable(), "CHAVE_06");
    QCOMPARE(stored.size(), 2u);
    // Only 1001 is reopened and marked "E"; the offered 1002 stays settled and unmarked.
    QCOMPARE(stored[0].numeroServico.raw(), 1001);
    QCOMPARE(int(stored[0].baixaServico), 0);
    QCOMPARE(stored[0].estorno.trimmed(), QStringLiteral("E"));
    QCOMPARE(int(stored[1].baixaServico), 1);
    QVERIFY(stored[1].estorno.trimmed().isEmpty());
}

void FollowUpUiTest::theClosingAsksAndRefusesAnEmptyDate()
{
    FollowUpWindows f;
    // data1 = 0 makes the window open with an empty date.
    shell::reportRange(f.program.app).data1 = 0;
    auto* w = f.open<orders::FechamentoDoMes>();
    QVERIFY(w);
    QVERIFY(w->dateEntry()->text().trimmed().isEmpty());
    // OK with the empty date neither closes the window nor stores a closing row.
    w->pressOk();
    QVERIFY(!w->isClosed());
    QVERIFY(f.other.rows(startup::fechamentoTable(), "CHAVE_02").empty());
    w->dateEntry()->setText(QStringLiteral("15/03/2024"));
    // The queued "Nao" answers the confirmation, whose text names the date. The window then stays
    // open.
    f.program.sink.answers = {MessageButton::Nao};
    w->pressOk();
    QCOMPARE(f.texts().back(),
             QStringLiteral("Deseja realmente fechar o movimento de: 15/03/2024"));
    QVERIFY(!w->isClosed());
    // With "Sim" the closing is stored, "Movimento Fechado." is shown and the window closes.
    f.program.sink.answers = {MessageButton::Sim};
    w->pressOk();
    // Closed, the window may be deleted while the wait runs the event loop.
    const QPointer wLeft3(w);
    QTRY_VERIFY(!wLeft3 || wLeft3->isClosed());
    QCOMPARE(f.texts().back(), QStringLiteral("Movimento Fechado."));
    const auto rows = f.other.rows(startup::fechamentoTable(), "CHAVE_02");
    QCOMPARE(rows.size(), 1u);
    // The report range's data1 ends on the day that was stored as closed.
    QCOMPARE(shell::reportRange(f.program.app).data1, rows.front().dataFechamento.value);
}

void FollowUpUiTest::aWithdrawalIsNumberedAtItsSaveAndStoredNegative()
{
    FollowUpWindows f;
    // Payment 11 is an order's payment, so the withdrawal browse starts with no rows and change
    // disabled.
    QVERIFY(f.other.add(startup::pagamentoTable(), {payment(1, 11, "30", 80100)}));
    auto* b = f.open<orders::PesquisaSangria>();
    QVERIFY(b);
    QCOMPARE(b->listWidget()->model()->rowCount(), 0);   // an order's payment is no withdrawal
    QVERIFY(!b->changeButton()->isEnabled());
    b->pressInsert();
    orders::CadastraSangria* form = nullptr;
    QTRY_VERIFY((form = test_support::openWindow<orders::CadastraSangria>()));
    // The form for a new withdrawal shows 90000001 as its number.
    QCOMPARE(form->entry(QStringLiteral("NUMEROSERVICO"))->text(), QStringLiteral("90000001"));
    // Entered as 50,00, stored as -50 under form "SANGRIA", and listed as "-50,00".
    form->entry(QStringLiteral("VALORPARCELA"))->setText(QStringLiteral("50,00"));
    form->pressOk();
    QVERIFY(FollowUpWindows::settled(b));
    auto stored = f.other.rows(startup::pagamentoTable(), "CHAVE_02");
    QCOMPARE(stored.size(), 2u);
    // The withdrawal is picked as the row not numbered 11, so the order of the rows under CHAVE_02
    // does not matter.
    const auto withdrawal = stored[0].numeroServico.raw() == 11 ? stored[1] : stored[0];
    QCOMPARE(withdrawal.numeroServico.raw(), 90000001);
    QCOMPARE(withdrawal.valorParcela, amount("-50"));
    QCOMPARE(withdrawal.formaPagamento.trimmed(), QStringLiteral("SANGRIA"));
    QCOMPARE(FollowUpWindows::column(b->listWidget(), 3), QStringList{"-50,00"});
    // The trace file in the work folder must hold exactly the saved number followed by "\r\n".
    QFile trace(QDir(f.program.app.folders.work).filePath(QStringLiteral("ZUNO.TXT")));
    QVERIFY(trace.open(QIODevice::ReadOnly));
    QCOMPARE(trace.readAll(), QByteArray("90000001\r\n"));

    // A change keeps the number and moves neither the counter nor the trace.
    b->pressChange();
    QTRY_VERIFY((form = test_support::openWindow<orders::CadastraSangria>()));
    QCOMPARE(form->entry(QStringLiteral("NUMEROSERVICO"))->text(), QStringLiteral("90000001"));
    form->entry(QStringLiteral("VALORPARCELA"))->setText(QStringLiteral("20"));
    form->pressOk();
    QVERIFY(FollowUpWindows::settled(b));
    QCOMPARE(FollowUpWindows::column(b->listWidget(), 3), QStringList{"-20,00"});
    QCOMPARE(FollowUpWindows::column(b->listWidget(), 0), QStringList{"90000001"});
    trace.seek(0);
    QCOMPARE(trace.readAll(), QByteArray("90000001\r\n"));
    // The first user-table record read physically must still hold 90000001 in numSangria, so the
    // change did not move the counter. The table is released after the read.
    auto& usuario = f.other.context.useTable(startup::usuarioTable());
    usuario.setPhysical();
    QVERIFY(usuario.next());
    QCOMPARE(usuario.rec.numSangria.raw(), 90000001);
    f.other.context.releaseTable(usuario);

    // The date locator takes a typed date: the list starts at the first withdrawal from then.
    QVERIFY(f.other.add(startup::pagamentoTable(),
                        {payment(1, 90000007, "-1", 80100, "SANGRIA"),
                         payment(1, 90000008, "-2", 80200, "SANGRIA")}));
    b->pressClose();
    QTRY_VERIFY(!test_support::openWindow<orders::PesquisaSangria>());
    b = f.open<orders::PesquisaSangria>();
    QVERIFY(b);
    // Day 80150 formatted with the same "@d06" picture the locator reads. Return must select
    // 90000008, dated 80200, and not 90000007, dated 80100, which comes before the typed day.
    const QString wanted =
        platform::report::FieldValue::date(platform::DayNumber{80150}).format(u"@d06");
    b->locatorEntry()->setText(wanted);
    QTest::keyClick(b->locatorEntry(), Qt::Key_Return);
    QCOMPARE(FollowUpWindows::column(b->listWidget(), 0).value(b->list().selected()),
             QStringLiteral("90000008"));
}

// A withdrawal dated on a closed day is not deleted, and none is added dated on it: each try is
// refused once, naming the day, and the rows stay as they were.
void FollowUpUiTest::aWithdrawalOfAClosedDayStays()
{
    FollowUpWindows f;
    // A single withdrawal on day 80100, which the closing row makes a closed day.
    QVERIFY(f.other.add(startup::pagamentoTable(), {payment(1, 90000005, "-10", 80100, "SANGRIA")}));
    startup::FechamentoRecord closed;
    closed.dataFechamento = platform::DayNumber{80100};
    QVERIFY(f.other.add(startup::fechamentoTable(), {closed}));
    const QString refusal =
        QStringLiteral("Movimento de 18/04/2020 não pode ser alterado. Se encontra fechado");
    auto* b = f.open<orders::PesquisaSangria>();
    QVERIFY(b);
    f.area.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.area));
    QTRY_COMPARE(b->listWidget()->model()->rowCount(), 1);
    // Clicking the centre of row 0 gives the list focus, so the function keys below go to it.
    QTest::mouseClick(b->listWidget()->viewport(), Qt::LeftButton, {},
                      b->listWidget()->visualRect(b->listWidget()->model()->index(0, 0)).center());
    QTRY_VERIFY(b->listWidget()->hasFocus());
    const auto before = f.texts().size();
    // F6 on the closed day's withdrawal shows one refusal naming the day and deletes nothing.
    QTest::keyClick(b->listWidget(), Qt::Key_F6);
    QVERIFY(FollowUpWindows::settled(b));
    QCOMPARE(f.texts().size(), before + 1);
    QCOMPARE(f.texts().back(), refusal);
    QCOMPARE(f.other.rows(startup::pagamentoTable()).size(), 1u);

    // F2 opens the withdrawal form. The test waits until focus is inside the form, then tabs at
    // most 4 times until the date entry has it.
    QTest::keyClick(b->listWidget(), Qt::Key_F2);
    orders::CadastraSangria* form = nullptr;
    QTRY_VERIFY((form = test_support::openWindow<orders::CadastraSangria>()));
    QLineEdit* date = form->entry(QStringLiteral("DATAPAGAMENTO"));
    QTRY_VERIFY(QApplication::focusWidget() && form->isAncestorOf(QApplication::focusWidget()));
    for (int i = 0; i < 4 && !date->hasFocus(); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(date->hasFocus());
    QTest::keyClick(date, Qt::Key_A, Qt::ControlModifier);
    // The typed date must fall on the closed day for the save to be refused with the same text.
    QTest::keyClicks(date, QStringLiteral("18/04/2020"));
    QTest::keyClick(date, Qt::Key_Tab);
    QTest::keyClicks(form->entry(QStringLiteral("VALORPARCELA")), QStringLiteral("5"));
    // F2 in the value entry saves. The save is refused once, the form stays open and still no row
    // is added.
    QTest::keyClick(form->entry(QStringLiteral("VALORPARCELA")), Qt::Key_F2);
    QTRY_COMPARE(f.texts().back(), refusal);
    QCOMPARE(f.texts().size(), before + 2);
    QVERIFY(!form->isClosed());
    QCOMPARE(f.other.rows(startup::pagamentoTable()).size(), 1u);
    // Cancelling the form leaves the table with its single row.
    QTest::mouseClick(form->cancelButton(), Qt::LeftButton);
    QVERIFY(FollowUpWindows::settled(b));
    QCOMPARE(f.other.rows(startup::pagamentoTable()).size(), 1u);
}

// What a hand-over gave back is a withdrawal under its order: the withdrawal browse lists it
// beside the till's, but F4 and F6 on it are refused (the order's totals count it); the till's
// own withdrawal still opens.
void FollowUpUiTest::moneyGivenBackAtAHandOverIsListedButNotEdited()
{
    FollowUpWindows f;
    // The money given back at order 77's hand-over: -15 under form "SANGRIA" with sign "E". The
    // other row is the till's own withdrawal, 90000005.
    auto givenBack = payment(1, 77, "-15", 80101, "SANGRIA");
    givenBack.sinal = QStringLiteral("E");
    QVERIFY(f.other.add(startup::pagamentoTable(),
                        {givenBack, payment(1, 90000005, "-10", 80102, "SANGRIA")}));
    auto* b = f.open<orders::PesquisaSangria>();
    QVERIFY(b);
    f.area.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.area));
    // Numbers are listed padded to eight digits, so 77 shows as "00000077".
    QTRY_COMPARE(FollowUpWindows::column(b->listWidget(), 0),
                 (QStringList{"00000077", "90000005"}));
    QTest::mouseClick(b->listWidget()->viewport(), Qt::LeftButton, {},
                      b->listWidget()->visualRect(b->listWidget()->model()->index(0, 0)).center());
    QTRY_VERIFY(b->listWidget()->hasFocus());
    const QString refusal =
        QStringLiteral("Esta sangria é o valor devolvido ao cliente na entrega da nota 77 e não "
                       "pode ser alterada nem excluída aqui.\n"
                       "Para desfazê-la, estorne a entrega da nota (C-Estorna Nota de Serviço).");
    // F4 and F6 on the given-back row each show the refusal exactly once and open no form.
    for (const Qt::Key key : {Qt::Key_F4, Qt::Key_F6}) {
        const auto before = f.texts().size();
        QTest::keyClick(b->listWidget(), key);
        QVERIFY(FollowUpWindows::settled(b));
        QCOMPARE(f.texts().size(), before + 1);
        QCOMPARE(f.texts().back(), refusal);
        QVERIFY(!test_support::openWindow<orders::CadastraSangria>());
    }
    const auto stored = f.other.rows(startup::pagamentoTable());
    QCOMPARE(stored.size(), 2u);
    // The refused row keeps its -15.
    QCOMPARE(stored[0].valorParcela, amount("-15"));

    // Down moves to the till's withdrawal; F4 on it opens the form showing 90000005, and the form
    // is then cancelled.
    QTest::keyClick(b->listWidget(), Qt::Key_Down);
    QTest::keyClick(b->listWidget(), Qt::Key_F4);
    orders::CadastraSangria* form = nullptr;
    QTRY_VERIFY((form = test_support::openWindow<orders::CadastraSangria>()));
    QCOMPARE(form->entry(QStringLiteral("NUMEROSERVICO"))->text(), QStringLiteral("90000005"));
    QTest::mouseClick(form->cancelButton(), Qt::LeftButton);
    QVERIFY(FollowUpWindows::settled(b));
}

void FollowUpUiTest::settledOrdersShowTheirPaymentsAndPrintASecondCopy()
{
    FollowUpWindows f;
    // Orders 20 and 21 are settled and 22 is open. Only the two settled ones are listed, and 21
    // has its receipt printed.
    auto printed = order(1, 21, 1, "CARLA");
    printed.reciboEmitido = 1;
    QVERIFY(f.other.add(startup::servicoTable(),
                        {order(1, 20, 1, "BIA"), printed, order(1, 22, 0, "OPEN")}));
    // Order 20's two payments, 6 and 4, are listed in its child view in the order they were added.
    QVERIFY(f.other.add(startup::pagamentoTable(),
                        {payment(1, 20, "6", 80101), payment(1, 20, "4", 80102)}));
    std::vector<shell::OrderPrintRequest> prints;
    // Each print request is recorded and success is returned, so the test can read what the second
    // copy asked for.
    f.program.app.services.printOrder = [&prints](shell::ProcedureContext&, QWidget*,
                                                  const shell::OrderPrintRequest& r) {
        prints.push_back(r);
        return shell::OrderPrintResult{true, {}};
    };
    f.stand(QStringLiteral("CadastraServico"));
    auto* b = f.open<orders::PesquisaBaixas>();
    QVERIFY(b);
    QCOMPARE(FollowUpWindows::column(b->listWidget(), 0), (QStringList{"20", "21"}));
    QCOMPARE(FollowUpWindows::column(b->childWidget(), 1), (QStringList{"6,00", "4,00"}));
    // The copy is printed for the current row, order 20, through "PrintOrderNoteText" with receipt
    // state 1, and the browse stays open.
    b->pressSecondCopy();
    QCOMPARE(prints.size(), 1u);
    QCOMPARE(prints.front().procedure, QStringLiteral("PrintOrderNoteText"));
    QCOMPARE(prints.front().order, 20);
    QCOMPARE(prints.front().receiptState, 1);
    QVERIFY(!b->isClosed());

    // The receipt guard: no form for order 21.
    b->listWidget()->setCurrentIndex(b->listWidget()->model()->index(1, 0));
    b->pressDelete();
    QVERIFY(FollowUpWindows::settled(b));
    QVERIFY(f.calls.empty());
    QCOMPARE(f.texts().back(), QStringLiteral("Recibo já foi emitido. Não pode ser excluído"));
    // "F2 Inclui" hands the form a settled new order.
    b->pressInsert();
    QVERIFY(FollowUpWindows::settled(b));
    QCOMPARE(f.calls.size(), 1u);
    QCOMPARE(int(f.calls.front().request), int(Request::Insert));
    // The browse is closed before the rights change, so the next open builds a new window under
    // the new mask.
    b->pressClose();
    QTRY_VERIFY(!test_support::openWindow<orders::PesquisaBaixas>());

    // Without "2a Via" the copy is not printed.
    f.limitRights(QStringLiteral("PesquisaBaixas"), ~(1u << 1));
    b = f.open<orders::PesquisaBaixas>();
    QVERIFY(b && !b->secondCopyButton()->isEnabled());
    b->pressSecondCopy();
    QCOMPARE(prints.size(), 1u);
}

namespace {

// Forwards the report's questions to the scripted questions the test keeps, held by reference. The
// test can then read `asked` after the window that owns this object is gone; the scripted object
// must outlive that window.
class Questions final : public shell::reporting::ReportQuestions {
public:
    explicit Questions(report_frame_test::ScriptedQuestions& to) : m_to(to) {}
    int ask(const shell::reporting::ReportQuestion& q) override { return m_to.ask(q); }
    std::optional<shell::reporting::ReportOutput> chooseOutput(
        const std::vector<shell::reporting::ReportOutput>& o) override
    {
        return m_to.chooseOutput(o);
    }

private:
    report_frame_test::ScriptedQuestions& m_to;
};

// Forwards preview, print and file output to the recording delivery the test keeps, held by
// reference. Its counters and callback stay readable by the test after the report window ends.
class Delivery final : public shell::reporting::ReportDelivery {
public:
    explicit Delivery(report_frame_test::RecordingDelivery& to) : m_to(to) {}
    bool preview(platform::report::PageQueue& p, const shell::reporting::PreviewCall& c) override
    {
        return m_to.preview(p, c);
    }
    bool print(platform::report::PageQueue& p, const std::vector<int>& o,
               const QString& t) override
    {
        return m_to.print(p, o, t);
    }
    bool writeFile(shell::reporting::ReportOutput o, platform::report::PageQueue& p,
                   const QString& n) override
    {
        return m_to.writeFile(o, p, n);
    }

private:
    report_frame_test::RecordingDelivery& m_to;
};

// The clerk clicks into a range entry and types `text` over what it shows.
void typeOver(QLineEdit* entry, const QString& text)
{
    // Clicks to take focus the way a clerk would, waits for it, then selects all so that `text`
    // replaces the old value.
    QTest::mouseClick(entry, Qt::LeftButton);
    QTRY_VERIFY(entry->hasFocus());
    QTest::keyClick(entry, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(entry, text);
}

// The follow-up procedures with scripted report windows: the preview is asked for, and the
// previewed pages are written to `pdf`.
struct ScriptedLists {
    report_frame_test::ScriptedQuestions questions;
    report_frame_test::RecordingDelivery delivery;
    QString pdf;
    QString pdfError;

    explicit ScriptedLists(shell::AppState& app)
    {
        // Called for each preview: writes every page in the queue to the current `pdf` path and
        // keeps the error text for the test to check.
        delivery.previewed = [this](platform::report::PageQueue& queue) {
            pdfError =
                platform::report::writePdf(queue, platform::report::allPages(queue), pdf).error;
        };
        // Every report window these procedures build gets Questions and Delivery forwarding to
        // this object's members. The lambda captures `this`, so this object must outlive those
        // windows.
        orders::installFollowUpProcedures(app, [this](QWidget&, shell::AppState&) {
            shell::reporting::ReportWindows w;
            w.questions = std::make_unique<Questions>(questions);
            w.delivery = std::make_unique<Delivery>(delivery);
            return w;
        });
    }

    // Starts `procedure` as the menu does, its pages to go to `file`: its range window open and
    // active in the area (nullptr when it did not open).
    shell::reporting::ReportRangeWindow* start(FollowUpWindows& f, const QString& procedure,
                                               const QString& file)
    {
        // The questions are reset for each run, so answers and records from the previous list do
        // not carry over. The preview question is answered Yes, which leads to the PDF writing
        // above.
        questions = report_frame_test::ScriptedQuestions();
        questions.answers[report_frame_test::PreviewQuestion] = {report_frame_test::Yes};
        // The preview count is reset to 0, and the test waits for it to reach 1.
        delivery.previews = 0;
        pdf = file;
        auto context = std::make_unique<shell::ProcedureContext>(f.program.app);
        // Calls the procedure the way the menu does. If the result is not a range window, the cast
        // gives null and the context is destroyed when this function returns.
        auto* window = qobject_cast<shell::reporting::ReportRangeWindow*>(
            f.program.app.services.procedures.at(procedure)(*context));
        if (!window)
            return nullptr;
        // The window takes ownership of the context, so the context lives as long as the window
        // does.
        window->adoptContext(std::move(context));
        if (!window->openInArea(f.area))
            return nullptr;
        f.area.activateWindow();
        // The window is returned only once the area is active, since the keystrokes the test sends
        // afterwards need an active window.
        return QTest::qWaitForWindowActive(&f.area) ? window : nullptr;
    }
};

} // namespace

// The delivery lists and the withdrawal report as the menu starts them: the range window takes
// the period, "&Sim" runs the report, and the previewed pages written as a PDF read as the
// report's headers, lines and totals. With VESTRINA_FOLLOWUP_PDF naming a folder, the PDFs stay
// there to be looked at.
void FollowUpUiTest::theListsRunIntoPdfs()
{
    // The PDFs are read back through pdftotext, so without it the test is skipped.
    if (test_support::toolPath("pdftotext").isEmpty())
        QSKIP("pdftotext not installed");
    FollowUpWindows f;
    f.deliverers();
    // The operator's name is printed in the report headers, and two of the cases expect it.
    f.program.app.operatorSession.name = QStringLiteral("MARIA DAS DORES");
    startup::ClientesRecord maria;
    maria.codigo = 10;
    maria.nome = QStringLiteral("MARIA SILVA");
    maria.celular = QStringLiteral("99887766");
    QVERIFY(f.other.add(startup::clientesTable(), {maria}));
    // Order 500 totals 30 with 10 paid, so the unpaid lists show "A Pagar> 20,00" (30 − 10), and
    // every total above it is 20 as well.
    auto due = order(1, 500, 0, "MARIA SILVA", "30");
    due.codigoCliente = 10;
    due.tipoColeta = QStringLiteral("B");
    due.valorPago = amount("10");
    due.dataLancamento = platform::DayNumber{80101};
    due.dataPrevistaEntrega = platform::DayNumber{80103};
    QVERIFY(f.other.add(startup::servicoTable(), {due}));
    startup::ItensRecord item;
    item.codigoEntregador = 1;
    item.numeroServico = *platform::Decimal<7, 0>::fromRaw(500);
    item.nomeRoupa = QStringLiteral("CAMISA");
    item.nomeTecido = QStringLiteral("ALGODÃO");
    item.nomeCor = QStringLiteral("AZUL");
    item.quantidade = *platform::Decimal<7, 2>::parse("2");
    item.precoTotal = amount("30");
    QVERIFY(f.other.add(startup::itensTable(), {item}));
    // 90000001 (-50) and 90000002 (-20) fall on day 80101, so "Total Data> -70,00". 90000003
    // (-5,50) falls on 80102, and the deliverer total is -75,50. Order 11's payment of 30 is not a
    // withdrawal, and "30,00" must not appear in that report.
    QVERIFY(f.other.add(startup::pagamentoTable(),
                        {payment(1, 90000001, "-50", 80101, "SANGRIA"),
                         payment(1, 90000002, "-20", 80101, "SANGRIA"),
                         payment(1, 90000003, "-5,50", 80102, "SANGRIA"),
                         payment(1, 11, "30", 80101)}));
    // Formats a day with the "@d06" picture the reports use, so the expected texts hold whatever
    // that picture produces.
    const auto day = [](std::int32_t d) {
        return platform::report::FieldValue::date(platform::DayNumber{d}).format(u"@d06");
    };

    ScriptedLists lists(f.program.app);
    QTemporaryDir temporary;
    // When VESTRINA_FOLLOWUP_PDF names a folder, the PDFs are written there and kept; otherwise
    // they go to a temporary folder removed at the end.
    const QString keep = qEnvironmentVariable("VESTRINA_FOLLOWUP_PDF");
    const QDir out(keep.isEmpty() ? temporary.path() : keep);

    struct Case {
        QString procedure;
        QStringList expected;
        QStringList absent;
    };
    // Each case lists the texts its report must contain and the texts it must not. In the
    // unpaid-by-client list the phone must not appear after a slash.
    const Case cases[] = {
        {QStringLiteral("ItensASeremEntregues"),
         {"Itens a Serem Entregues, de: 01/01/2000 Ate: 31/12/2099", "MARIA DAS DORES",
          "000001 Ana Souza", "Balcão", "Entregar em: " + day(80103),
          "Nr Nota: 500 MARIA SILVA", "2 CAMISA ALGODÃO AZUL * ABERTO *"},
         {}},
        {QStringLiteral("ItensNaoEntregues"),
         {"Notas Não Pagas por Cliente", "Entregador: 000001 Ana Souza",
          "Nome: MARIA SILVA - Tel/Cel: 99887766",
          "Nota: 500 Entrada: " + day(80101) + " Previsão Entrega: " + day(80103),
          "2 CAMISA ALGODÃO AZUL 30,00", "Total Nota> 30,00", "Pago> 10,00",
          "A Pagar> 20,00", "Total Nome> 20,00", "Total Entregador> 20,00"},
         {"/99887766"}},
        {QStringLiteral("ItensNaoEntreguesData"),
         {"Notas Não Pagas por Data, de: 01/01/2000 Até: 31/12/2099",
          "Entrada: " + day(80101), "Nota: 500 Previsão Entrega: " + day(80103),
          "A Pagar> 20,00", "Total Data> 20,00", "Total Entregador> 20,00"},
         {}},
        {QStringLiteral("RelatorioDeSangria"),
         {"Relatório de Sangria, de: 01/01/2000 Até: 31/12/2099", "MARIA DAS DORES",
          "Entregador: 000001 Ana Souza", "90000001 -50,00", "90000002 -20,00",
          "Total Data> -70,00", "90000003 -5,50", "Total Data> -5,50",
          "Total Entregador> -75,50"},
         {"30,00"}},
    };
    for (const Case& c : cases) {
        auto* window =
            lists.start(f, c.procedure, out.filePath(c.procedure + QStringLiteral(".PDF")));
        QVERIFY2(window, qPrintable(c.procedure));
        // Closed at the end of its run, the window may be deleted by any later wait.
        const QPointer windowLeft4(window);
        // The clerk types the period over the month the window opens with, tabbing from the
        // first date to the second, and presses "&Sim".
        QLineEdit* from = window->entry(shell::reporting::RangeField::Data1);
        QLineEdit* to = window->entry(shell::reporting::RangeField::Data2);
        // Types the first date, tabs at most 4 times until the second date entry has focus, and
        // types over it.
        typeOver(from, QStringLiteral("01/01/2000"));
        for (int i = 0; i < 4 && !to->hasFocus(); ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(to->hasFocus());
        typeOver(to, QStringLiteral("31/12/2099"));
        // The first date must still hold what was typed after focus moved on.
        QCOMPARE(from->text(), QStringLiteral("01/01/2000"));
        QTest::mouseClick(window->okButton(), Qt::LeftButton);
        // Reports can take a while, so the wait for the preview allows up to 20 seconds.
        QTRY_COMPARE_WITH_TIMEOUT(lists.delivery.previews, 1, 20000);
        QVERIFY2(lists.pdfError.isEmpty(), qPrintable(lists.pdfError));
        // The text is simplified so that the spacing of the layout shrinks to single spaces before
        // the checks.
        const QString text =
            test_support::pdfText(lists.pdf, {QStringLiteral("-layout")}).simplified();
        // On failure the message includes the whole extracted text, so the actual wording can be
        // seen.
        for (const QString& expected : c.expected)
            QVERIFY2(text.contains(expected),
                     qPrintable(c.procedure + ": " + expected + QStringLiteral(" | ") + text));
        for (const QString& absent : c.absent)
            QVERIFY2(!text.contains(absent), qPrintable(c.procedure + ": " + absent));
        // Each case ends only after its window has closed, so the next start does not find it
        // still open.
        QTRY_VERIFY(!windowLeft4 || windowLeft4->isClosed());
    }
}

// The clerk starts a list and types at once, before touching the window: what is typed
// replaces the first bound the window opens with (the deliverer, or the first day of the
// withdrawal report), and the report selects by it.
void FollowUpUiTest::whatIsTypedAsTheRangeWindowOpensIsTheFirstBound()
{
    if (test_support::toolPath("pdftotext").isEmpty())
        QSKIP("pdftotext not installed");
    FollowUpWindows f;
    f.deliverers();
    std::vector<startup::ServicoRecord> orders;
    std::vector<startup::ItensRecord> items;
    // Deliverer 1 has order 500 and deliverer 7 has order 700. Typing 7 as the first bound must
    // keep Ana Souza's order out of the report.
    for (const auto& [deliverer, number] : {std::pair{1, 500}, std::pair{7, 700}}) {
        auto due = order(deliverer, number, 0, "MARIA SILVA", "30");
        due.tipoColeta = QStringLiteral("B");
        due.dataLancamento = platform::DayNumber{80101};
        due.dataPrevistaEntrega = platform::DayNumber{80103};
        orders.push_back(due);
        startup::ItensRecord item;
        item.codigoEntregador = deliverer;
        item.numeroServico = *platform::Decimal<7, 0>::fromRaw(number);
        item.nomeRoupa = QStringLiteral("CAMISA");
        item.quantidade = *platform::Decimal<7, 2>::parse("1");
        item.precoTotal = amount("30");
        items.push_back(item);
    }
    QVERIFY(f.other.add(startup::servicoTable(), orders));
    QVERIFY(f.other.add(startup::itensTable(), items));
    // The withdrawals fall on days 80101 and 80102. Typing day 80102 as the first bound leaves
    // only -5,50 and drops -50,00.
    QVERIFY(f.other.add(startup::pagamentoTable(),
                        {payment(1, 90000001, "-50", 80101, "SANGRIA"),
                         payment(1, 90000003, "-5,50", 80102, "SANGRIA")}));
    const QString firstDay =
        platform::report::FieldValue::date(platform::DayNumber{80102}).format(u"@d06");

    ScriptedLists lists(f.program.app);
    QTemporaryDir temporary;
    using shell::reporting::RangeField;
    struct Case {
        QString procedure;
        RangeField first;
        QString typed;
        QString expected;
        QString absent;
    };
    const Case cases[] = {
        {QStringLiteral("ItensASeremEntregues"), RangeField::Numero1, QStringLiteral("000007"),
         QStringLiteral("Bruno Lima"), QStringLiteral("Ana Souza")},
        {QStringLiteral("ItensNaoEntregues"), RangeField::Numero1, QStringLiteral("7"),
         QStringLiteral("Bruno Lima"), QStringLiteral("Ana Souza")},
        {QStringLiteral("ItensNaoEntreguesData"), RangeField::Numero1, QStringLiteral("000007"),
         QStringLiteral("Bruno Lima"), QStringLiteral("Ana Souza")},
        {QStringLiteral("RelatorioDeSangria"), RangeField::Data1, firstDay,
         QStringLiteral("-5,50"), QStringLiteral("-50,00")},
    };
    for (const Case& c : cases) {
        // Another list left other bounds behind: the window still opens on its first one.
        auto& range = shell::reportRange(f.program.app);
        range.numero1 = 1;
        range.data1 = 80101;
        auto* window = lists.start(
            f, c.procedure, QDir(temporary.path()).filePath(c.procedure + QStringLiteral(".PDF")));
        QVERIFY2(window, qPrintable(c.procedure));
        const QPointer left(window);
        QLineEdit* first = window->entry(c.first);
        // The first entry has focus and its whole value is selected, so typing replaces it.
        QCOMPARE(QApplication::focusWidget(), first);
        QCOMPARE(first->selectedText(), first->text());   // the whole value, ready to go
        // Types into whatever has focus, so the check depends on where focus really is and not on
        // the entry being picked out by hand.
        QTest::keyClicks(QApplication::focusWidget(), c.typed);
        QCOMPARE(first->text(), c.typed);
        // The other bounds as the clerk wants them, whatever the window offered.
        if (c.first == RangeField::Numero1)
            typeOver(window->entry(RangeField::Data1), QStringLiteral("01/01/2000"));
        typeOver(window->entry(RangeField::Data2), QStringLiteral("31/12/2099"));
        if (QLineEdit* upTo = window->entry(RangeField::Numero2))
            typeOver(upTo, QStringLiteral("999999"));
        QTest::mouseClick(window->okButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(lists.delivery.previews, 1, 20000);
        QVERIFY2(lists.pdfError.isEmpty(), qPrintable(lists.pdfError));
        const QString text =
            test_support::pdfText(lists.pdf, {QStringLiteral("-layout")}).simplified();
        QVERIFY2(text.contains(c.expected), qPrintable(c.procedure + QStringLiteral(" | ") + text));
        QVERIFY2(!text.contains(c.absent), qPrintable(c.procedure + QStringLiteral(" | ") + text));
        // The typed bound is stored back into the report range: 7 for the deliverer lists, and day
        // 80102 for the withdrawal report. Both "7" and "000007" must give 7.
        if (c.first == RangeField::Numero1)
            QCOMPARE(shell::reportRange(f.program.app).numero1, 7);
        else
            QCOMPARE(shell::reportRange(f.program.app).data1, 80102);
        QTRY_VERIFY(!left || left->isClosed());
    }
}

// The unpaid list's client: a name of a client (in any case) runs the report at once; a name
// of none opens the client browse, and leaving it without a choice keeps the window open with
// the report not run; a choice there is taken and the report runs.
void FollowUpUiTest::aTypedClientThatNamesNoneOpensTheLookupFirst()
{
    FollowUpWindows f;
    startup::ClientesRecord maria;
    maria.codigo = 10;
    maria.nome = QStringLiteral("MARIA SILVA");
    QVERIFY(f.other.add(startup::clientesTable(), {maria}));
    report_frame_test::ScriptedQuestions questions;
    report_frame_test::RecordingDelivery delivery;
    // These procedures report to this test's own scripted objects, captured by reference, so
    // `questions.asked` shows whether the report started.
    orders::installFollowUpProcedures(f.program.app, [&](QWidget&, shell::AppState&) {
        shell::reporting::ReportWindows w;
        w.questions = std::make_unique<Questions>(questions);
        w.delivery = std::make_unique<Delivery>(delivery);
        return w;
    });
    // Opens the unpaid-by-client list the way the menu does and hands the context to the window,
    // which then owns it.
    const auto open = [&f] {
        auto context = std::make_unique<shell::ProcedureContext>(f.program.app);
        auto* window = qobject_cast<shell::reporting::ReportRangeWindow*>(
            f.program.app.services.procedures.at(QStringLiteral("ItensNaoEntregues"))(*context));
        window->adoptContext(std::move(context));
        return window->openInArea(f.area) ? window : nullptr;
    };
    auto* w = open();
    QVERIFY(w);
    f.area.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.area));
    QLineEdit* client = w->entry(shell::reporting::RangeField::Cliente1);
    // The client entry accepts up to 50 characters.
    QCOMPARE(client->maxLength(), 50);
    // "maria silva" in lower case still matches "MARIA SILVA": the report runs and the window
    // closes without any call, since no client browse is registered yet.
    typeOver(client, QStringLiteral("maria silva"));
    QTest::mouseClick(w->okButton(), Qt::LeftButton);
    // Closed, the window may be deleted while the wait runs the event loop.
    const QPointer wLeft5(w);
    QTRY_VERIFY(!wLeft5 || wLeft5->isClosed());
    QVERIFY(f.calls.empty());

    // The client browse is registered to cancel, and `asked` is cleared so that any start of the
    // report would show up in it.
    f.stand(QStringLiteral("PesquisaClientes"));
    questions.asked.clear();
    w = open();
    QVERIFY(w);
    client = w->entry(shell::reporting::RangeField::Cliente1);
    // "NINGUÉM" names no client, so OK calls the browse with Select. After the cancel, the window
    // stays open and no question was asked.
    typeOver(client, QStringLiteral("NINGUÉM"));
    QTest::mouseClick(w->okButton(), Qt::LeftButton);
    QVERIFY(FollowUpWindows::settled(w));
    QCOMPARE(f.calls.size(), 1u);
    QCOMPARE(int(f.calls.back().request), int(Request::Select));
    QVERIFY(!w->isClosed());
    QCOMPARE(questions.asked.size(), 0);   // the report did not start

    // The browse is registered again, now writing "MARIA SILVA" into the client record and
    // answering Completed. The second OK takes that name and runs the report, and the window
    // closes.
    f.stand(QStringLiteral("PesquisaClientes"), Response::Completed,
            [](shell::ProcedureContext& c) {
                c.tables().table(startup::clientesTable()).rec.nome =
                    QStringLiteral("MARIA SILVA");
            });
    QTest::mouseClick(w->okButton(), Qt::LeftButton);
    // Closed, the window may be deleted while the wait runs the event loop.
    const QPointer wLeft6(w);
    QTRY_VERIFY(!wLeft6 || wLeft6->isClosed());
    QCOMPARE(f.calls.size(), 2u);
    // The chosen name is kept in the report range's cliente1.
    QCOMPARE(shell::reportRange(f.program.app).cliente1, QStringLiteral("MARIA SILVA"));
    QVERIFY(!questions.asked.isEmpty());   // the report ran
}

UI_TEST_CLASS(FollowUpUiTest)
#include "followup_uitest.moc"
