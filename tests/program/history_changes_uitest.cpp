// The settled orders' browse ("&B-Histórico") as the clerk works in it, each order then looked
// for in every list that shows orders by their state: the order browse ("9-Movimento"), the
// history itself (and its "CANCELADA"), "Notas não pagas" and "Notas Canceladas". A settled
// order changed there, or a new order taken in there, ends in the list of its state; and the
// deletion of an order with payments, from the order browse or the history, names the money
// it takes with it before anything goes ("Notas Pagas" keeps or loses it with the answer).
#include "orders/delivery_lists.h"
#include "orders/order_form_state.h"
#include "orders/ui/pesquisa_baixas.h"
#include "orders/ui/pesquisa_servico.h"
#include "printing/ui/print_services.h"
#include "reports/notas_pagas.h"
#include "reports/relatorio_canceladas.h"
#include "reports/report_support.h"
#include "shell/reporting/report_range.h"
#include "shell/reporting/selection_process.h"
#include "startup/order_marks.h"
#include "tests/program/program_prints.h"
#include "tests/orders/ui/order_form_fixture.h"
#include "tests/program/report_lines.h"
#include "tests/support/files.h"
#include "tests/support/qt_test_classes.h"

#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTabWidget>

namespace {

using order_form_test::addColour;
using order_form_test::addGarmentInItemForm;
using order_form_test::clickTab;
using order_form_test::counterOrder;
using order_form_test::Fixture;
using order_form_test::fillItemForm;
using order_form_test::formOpenedBy;
using order_form_test::labelText;
using order_form_test::openedWindow;
using order_form_test::press;
using orders::CadastraServico;
using startup::MessageButton;

const platform::DayNumber Yesterday{platform::today().value - 1};

// The order number a browse's list shows on `row`.
std::int64_t listedNumber(const QAbstractItemModel& model, int row)
{
    return model.index(row, 0).data().toString().remove(u'.').trimmed().toLongLong();
}

// The column of the history's list headed `header`; -1 when there is none.
int columnOf(const QAbstractItemModel& model, const QString& header)
{
    for (int c = 0; c < model.columnCount(); ++c)
        if (model.headerData(c, Qt::Horizontal).toString() == header)
            return c;
    return -1;
}

// The lists that show order `number` now, each as the clerk finds it there: "9-Movimento" (the
// order browse, opened and left for the look), "Histórico" (the history the clerk works in,
// once it has read its page again; "Histórico CANCELADA" when it marks the order so), "Notas
// não pagas" (of every client, the orders entered this month) and "Notas Canceladas" (of
// deliverer 1).
QStringList listsShowing(Fixture& f, shell::frames::BrowseWindow* history, std::int64_t number)
{
    QStringList lists;
    auto& app = f.program.app;
    if (auto* browse = frame_test::openInArea<orders::PesquisaServico>(app, f.area)) {
        if (!test_support::postedCallsRan())
            lists << QStringLiteral("(the order browse did not settle)");
        const QAbstractItemModel& model = *browse->listWidget()->model();
        for (int r = 0; r < model.rowCount(); ++r)
            if (listedNumber(model, r) == number)
                lists << QStringLiteral("9-Movimento");
        browse->closeButton()->click();
        (void)test_support::postedCallsRan();
    } else {
        lists << QStringLiteral("(the order browse did not open)");
    }
    if (history) {
        (void)Fixture::settled(history);
        (void)test_support::postedCallsRan();
        const QAbstractItemModel& model = *history->listWidget()->model();
        const int situation = columnOf(model, QStringLiteral("Situação:"));
        for (int r = 0; r < model.rowCount(); ++r)
            if (listedNumber(model, r) == number)
                lists << (QStringLiteral("Histórico ")
                          + model.index(r, situation).data().toString())
                             .trimmed();
    }
    {
        auto& range = shell::reportRange(app);
        range = shell::ReportRange{};
        range.numero1 = range.numero2 = 1;
        range.data1 = platform::today().value - 30;
        range.data2 = platform::today().value;
        shell::ProcedureContext c(app);
        const QString order = QStringLiteral("SER:NUMEROSERVICO=%1;").arg(number);
        for (const QString& line :
             program_test::printedBy(*orders::makeItensNaoEntregues(c)))
            if (line.startsWith(QStringLiteral("GRUPONOTA:")) && (line + u';').contains(order))
                lists << QStringLiteral("Notas não pagas");
    }
    {
        shell::ReportRange range;
        range.numero1 = range.numero2 = 1;
        range.numero3 = 1;
        range.numero4 = 999999;
        shell::ProcedureContext c(app);
        auto collector = reports::makeCancelledOrdersCollector(c, range);
        shell::reporting::SelectionProcess process({}, *collector);
        if (reports::collectAll(process) == shell::reporting::CollectionOutcome::Failed)
            lists << QStringLiteral("(Notas Canceladas failed)");
        const QString order = QStringLiteral("NUM_3:Q=%1;").arg(number);
        bool listed = false;
        for (const QString& line : program_test::printedBy(
                 *reports::makeRelatorioCanceladas(c, range, process.takeRows())))
            listed = listed || (line.startsWith(QStringLiteral("ITENS:")) && line.contains(order));
        if (listed)
            lists << QStringLiteral("Notas Canceladas");
    }
    return lists;
}

// The detail lines of "Notas Pagas" of deliverer 1 for yesterday and today: the order and the
// amount of each payment.
QStringList paidOrders(shell::AppState& app)
{
    shell::ReportRange range;
    range.numero1 = range.numero2 = 1;
    range.data1 = Yesterday.value;
    range.data2 = platform::today().value;
    shell::ProcedureContext c(app);
    QStringList details;
    for (const QString& line : program_test::printedBy(*reports::makeNotasPagas(c, range)))
        if (line.startsWith(QStringLiteral("DETALHE:")))
            details << line.section(QStringLiteral("PAG:NUMEROSERVICO="), 1).section(u';', 0, 0)
                           + u' '
                           + line.section(QStringLiteral("PAG:VALORPARCELA="), 1)
                                 .section(u';', 0, 0);
    return details;
}

startup::ServicoRecord storedOrder(Fixture& f, std::int64_t number)
{
    for (const auto& o : f.rows(startup::servicoTable(), "CHAVE_06"))
        if (o.numeroServico.raw() == number)
            return o;
    return {};
}

// The history opened as the menu opens it, its list showing `rows` orders, the keys on it; null
// when it did not.
orders::PesquisaBaixas* openHistory(Fixture& f, int rows)
{
    auto* history = frame_test::openInArea<orders::PesquisaBaixas>(f.program.app, f.area);
    if (!history)
        return nullptr;
    QTableView* list = history->listWidget();
    if (!QTest::qWaitFor([&] { return list->model()->rowCount() == rows; }))
        return nullptr;
    list->setFocus();
    return history;
}

} // namespace

class HistoryChangesTest : public QObject {
    Q_OBJECT
private slots:
    void aSettledOrderChangedThereShowsInTheListsOfItsState_data();
    void aSettledOrderChangedThereShowsInTheListsOfItsState();
    void aNewOrderTakenInThereIsAnOpenOrder();
    void deletingAnOrderWithPaymentsNamesThemFirst_data();
    void deletingAnOrderWithPaymentsNamesThemFirst();
    void theSecondCopyOfACancelledOrderSaysSo();
};

void HistoryChangesTest::aSettledOrderChangedThereShowsInTheListsOfItsState_data()
{
    QTest::addColumn<bool>("cancelled");     // the order was cancelled, not handed over
    QTest::addColumn<QString>("quantity");   // its CALCA's, typed in the item form
    QTest::addColumn<QStringList>("lists");  // the lists that show it then
    QTest::addColumn<QString>("status");     // the form's status line then
    QTest::newRow("handed over and paid, two pieces instead of one")
        << false << QStringLiteral("2")
        << QStringList{QStringLiteral("9-Movimento"), QStringLiteral("Notas não pagas")}
        << QStringLiteral("* ABERTO *");
    QTest::newRow("handed over and paid, half the quantity")
        << false << QStringLiteral("0,5")
        << QStringList{QStringLiteral("Histórico")} << QStringLiteral("* PAGO *");
    QTest::newRow("cancelled, two pieces instead of one")
        << true << QStringLiteral("2")
        << QStringList{QStringLiteral("Histórico CANCELADA"), QStringLiteral("Notas Canceladas")}
        << QStringLiteral("* CANCELADA *");
}

// Order 141 of Maria, one CALCA in silk (12,50) taken yesterday: handed over yesterday by Bia
// and paid, or cancelled by her unpaid. The clerk opens it in the history (F4) and, on its
// garment list, F4 in the item form: two pieces, or half the quantity (6,25). The order is
// then in the lists of its state, and in no other: handed over and now owing 12,50 it is an
// open order again (its hand-over day kept), told so, with its payment tab to take the rest;
// the 12,50 it owes is then taken there and F11 hands it over again. Made cheaper it stays
// handed over and paid (the clerk is told to give the difference back); a cancelled order stays
// cancelled.
void HistoryChangesTest::aSettledOrderChangedThereShowsInTheListsOfItsState()
{
    QFETCH(bool, cancelled);
    QFETCH(QString, quantity);
    QFETCH(QStringList, lists);
    QFETCH(QString, status);
    Fixture f;
    f.useProgramItemForm();
    addColour(f);
    {
        test_support::ShopData shop;
        auto order = counterOrder(shop, 141)
                         .entered(Yesterday)
                         .item({QStringLiteral("CALCA"), QStringLiteral("SEDA"), {}}, "1",
                               "12,50",
                               [](startup::ItensRecord& i) {
                                   i.precoUnitario = *platform::Decimal<7, 2>::parse("12,50");
                                   i.atividade = QStringLiteral("L/P");
                               })
                         .delivered(Yesterday)
                         .settled()
                         .with([](startup::ServicoRecord& o) {
                             o.usuarioEntrega = QStringLiteral("Bia");
                         });
        if (cancelled)
            order.amounts("12,50", "0").remarks(startup::cancelRemark(QStringLiteral("Bia")));
        else
            order.payment(QStringLiteral("Dinheiro"), "12,50", Yesterday)
                .amounts("12,50", "12,50");
        QVERIFY(f.store(shop));
    }
    const QStringList before = listsShowing(f, nullptr, 141);
    auto* history = openHistory(f, 1);
    QVERIFY(history);
    QCOMPARE(listsShowing(f, history, 141).mid(0, 1),
             QStringList{cancelled ? QStringLiteral("Histórico CANCELADA")
                                   : QStringLiteral("Histórico")});
    QCOMPARE(before, cancelled ? QStringList{QStringLiteral("Notas Canceladas")} : QStringList{});

    history->listWidget()->setFocus();
    CadastraServico* form = formOpenedBy(Qt::Key_F4);
    QVERIFY(form);
    clickTab(form, "Tab:1");
    QTableView& garments = form->garments().view();
    QTest::mouseClick(garments.viewport(), Qt::LeftButton, {},
                      garments.visualRect(garments.model()->index(0, 0)).center());
    press(Qt::Key_F4);
    auto* item = openedWindow<orders::CadastraItensServico>();
    QVERIFY(item);
    const std::size_t shown = f.texts().size();
    f.program.sink.answers = {MessageButton::Ok};
    QTest::keyClick(fillItemForm(item, "CALCA", quantity.toLatin1().constData()), Qt::Key_F2);
    QVERIFY(test_support::postedCallsRan());
    QVERIFY(Fixture::settled(form));
    QVERIFY(test_support::postedCallsRan());

    const bool reopened = lists.contains(QStringLiteral("9-Movimento"));
    const auto texts = f.texts();
    const QStringList told(texts.begin() + std::ptrdiff_t(shown), texts.end());
    if (reopened)
        QCOMPARE(told, QStringList{QStringLiteral(
                           "A nota 141 já tinha sido entregue e paga.\n"
                           "Com esta alteração o total passa a 25,00 e ela fica devendo 12,50:\n"
                           "a nota voltou para as notas em aberto (\"9-Movimento\" e \"Notas não "
                           "pagas\").\n\n"
                           "Receba a diferença na orelha \"2-Pagamento\" e finalize com F11.")});
    else if (!cancelled)
        QCOMPARE(told, QStringList{QStringLiteral("O valor pago (12,50) passa a ser maior que o "
                                                  "total (6,25): devolva 6,25 ao cliente ou "
                                                  "estorne um pagamento")});
    else
        QCOMPARE(told, QStringList{});
    QCOMPARE(labelText(form, "LOC:Status"), status);
    const auto stored = storedOrder(f, 141);
    QCOMPARE(int(stored.baixaServico), reopened ? 0 : 1);
    QCOMPARE(stored.dataEntrega.value, Yesterday.value);
    QCOMPARE(stored.usuarioEntrega.trimmed(), QStringLiteral("Bia"));
    QCOMPARE(startup::isCancelledOrder(stored), cancelled);
    QTabWidget* sheet = form->sheet();
    QCOMPARE(sheet->isTabVisible(sheet->indexOf(form->findChild<QWidget*>(QStringLiteral("Tab:2")))),
             reopened);

    if (reopened) {
        // The 12,50 still owed taken on the payment tab, and F11: "É entrega da roupa", "Sim".
        QVERIFY(f.payInCashByKeys(form, "12,50"));
        f.program.sink.answers = {MessageButton::Sim};
        QVERIFY(Fixture::leaveForm(form, history, Qt::Key_F11));
        const auto again = storedOrder(f, 141);
        QCOMPARE(int(again.baixaServico), 1);
        QCOMPARE(again.valorPago, again.valorServico);
        QCOMPARE(listsShowing(f, history, 141), QStringList{QStringLiteral("Histórico")});
        QCOMPARE(paidOrders(f.program.app),
                 (QStringList{QStringLiteral("141 12,50"), QStringLiteral("141 12,50")}));
        return;
    }
    QVERIFY(Fixture::leaveForm(form, history, [form] { form->pressSaida(); }));
    QCOMPARE(listsShowing(f, history, 141), lists);
}

// F2 in the history: a new order of Maria's (one CALCA, nothing paid), finished with F11, is an
// open order as one taken from the order browse is: stored with its settlement flag clear, the
// order browse and "Notas não pagas" list it, the history and "Notas Canceladas" do not.
void HistoryChangesTest::aNewOrderTakenInThereIsAnOpenOrder()
{
    Fixture f;
    f.useProgramItemForm();
    addColour(f);
    auto* history = openHistory(f, 0);
    QVERIFY(history);
    CadastraServico* form = order_form_test::newOrderForTheClient();
    QVERIFY(form);
    const std::int64_t number = form->order().numeroServico.raw();
    QCOMPARE(int(storedOrder(f, number).baixaServico), 0);
    QVERIFY(addGarmentInItemForm(form, "CALCA", "1"));
    f.program.sink.answers = {MessageButton::Nao};
    QVERIFY(Fixture::leaveForm(form, history, Qt::Key_F11));
    const auto stored = storedOrder(f, number);
    QCOMPARE(int(stored.baixaServico), 0);
    QCOMPARE(stored.valorServico.raw(), 1250);
    QCOMPARE(stored.dataEntrega.value, 0);
    QCOMPARE(listsShowing(f, history, number),
             (QStringList{QStringLiteral("9-Movimento"), QStringLiteral("Notas não pagas")}));
}

void HistoryChangesTest::deletingAnOrderWithPaymentsNamesThemFirst_data()
{
    QTest::addColumn<bool>("history");            // "F6 Exclui" in the history, else "F6 Estorna"
    QTest::addColumn<bool>("payments");           // the order has its three payments
    QTest::addColumn<int>("answer");              // to the question
    QTest::newRow("order browse, payments, Cancelar")
        << false << true << int(MessageButton::Cancelar);
    QTest::newRow("order browse, payments, OK") << false << true << int(MessageButton::Ok);
    QTest::newRow("order browse, no payment, OK") << false << false << int(MessageButton::Ok);
    QTest::newRow("history, payments, Cancelar") << true << true << int(MessageButton::Cancelar);
    QTest::newRow("history, payments, OK") << true << true << int(MessageButton::Ok);
}

// Order 141 (CALCA 12,50 and CAMISA 18,80, its note never printed) with a deposit of 5,00 taken
// yesterday, 11,80 and 14,50 today; open, or handed over yesterday (in the history). The
// clerk's F6 asks, before anything is deleted, with the three payments and their 31,30 named
// (the stock question when it has none); "Cancelar" keeps the order with its payments in "Notas
// Pagas", OK deletes them with it.
void HistoryChangesTest::deletingAnOrderWithPaymentsNamesThemFirst()
{
    QFETCH(bool, history);
    QFETCH(bool, payments);
    QFETCH(int, answer);
    Fixture f;
    {
        test_support::ShopData shop;
        auto order = counterOrder(shop, 141)
                         .entered(Yesterday)
                         .item({QStringLiteral("CALCA"), QStringLiteral("SEDA"), {}}, "1",
                               "12,50")
                         .item({QStringLiteral("CAMISA"), QStringLiteral("SEDA"), {}}, "1",
                               "18,80");
        if (payments)
            order
                .payment(QStringLiteral("Dinheiro"), "5", Yesterday,
                         [](startup::PagamentoRecord& p) { p.sinal = QStringLiteral("S"); })
                .payment(QStringLiteral("Dinheiro"), "11,80", platform::today())
                .payment(QStringLiteral("Cartão"), "14,50", platform::today())
                .amounts("31,30", "31,30");
        else
            order.amounts("31,30", "0");
        if (history)
            order.delivered(Yesterday).settled();
        QVERIFY(f.store(shop));
    }
    const QStringList paidBefore = paidOrders(f.program.app);
    QCOMPARE(paidBefore.size(), qsizetype(payments ? 3 : 0));
    shell::frames::BrowseWindow* browse = history ? static_cast<shell::frames::BrowseWindow*>(
                                                        openHistory(f, 1))
                                                  : f.openBrowse(1);
    QVERIFY(browse);
    const std::size_t shown = f.texts().size();
    f.program.sink.answers = {MessageButton(answer)};
    press(Qt::Key_F6);
    QVERIFY(Fixture::settled(browse));
    QVERIFY(test_support::postedCallsRan());
    const auto texts = f.texts();
    const QStringList told(texts.begin() + std::ptrdiff_t(shown), texts.end());
    const QString today = QString::fromStdString(platform::formatDate(platform::today()));
    const QString yesterday = QString::fromStdString(platform::formatDate(Yesterday));
    QCOMPARE(told,
             QStringList{payments
                             ? QStringLiteral("Você selecionou excluir a nota 141. Os 3 "
                                              "pagamentos dela serão excluídos junto:\n"
                                              "    Dinheiro 5,00 em %1 (sinal)\n"
                                              "    Dinheiro 11,80 em %2\n"
                                              "    Cartão 14,50 em %2\n"
                                              "Total dos pagamentos: 31,30\n\n"
                                              "Esse dinheiro deixa de constar em \"Notas "
                                              "Pagas\".\nOk exclui a nota e os pagamentos; "
                                              "Cancela mantém tudo.")
                                   .arg(yesterday, today)
                             : QStringLiteral("Você selecionou excluir o registro iluminado.  "
                                              "Press OK p/ confirmar a exclusão deste "
                                              "registro.")});
    const bool deleted = answer == int(MessageButton::Ok);
    QCOMPARE(f.rows(startup::servicoTable()).size(), std::size_t(deleted ? 0 : 1));
    QCOMPARE(f.rows(startup::pagamentoTable()).size(), std::size_t(deleted || !payments ? 0 : 3));
    QCOMPARE(paidOrders(f.program.app), deleted ? QStringList{} : paidBefore);
}

// A cancelled order's second copy, printed by the program's own text note to LPT1 (a file):
// from the read-only form ("F10 Consulta" in the history, then "F10 2ª Via") and from the
// history's own "F9 2ª Via", each copy says "2a. VIA" and "NOTA CANCELADA"; the form had the
// keys on "&Saída".
void HistoryChangesTest::theSecondCopyOfACancelledOrderSaysSo()
{
    Fixture f;
    auto& app = f.program.app;
    {
        test_support::ShopData shop;
        counterOrder(shop, 141)
            .entered(Yesterday)
            .item({QStringLiteral("CALCA"), QStringLiteral("SEDA"), {}}, "1", "12,50")
            .amounts("12,50", "0")
            .delivered(Yesterday)
            .settled()
            .remarks(startup::cancelRemark(QStringLiteral("Bia")));
        QVERIFY(f.store(shop));
    }
    const QString device = f.printNotesToAFileAndTagsTo(QString());
    QVERIFY(!device.isEmpty());
    app.services.printOrder = program_test::programPrints;
    const auto copies = [&device] {
        const QByteArray printed = test_support::readAll(device);
        return QStringList{QString::number(printed.count("2a. VIA")),
                           QString::number(printed.count("NOTA CANCELADA"))};
    };
    auto* history = openHistory(f, 1);
    QVERIFY(history);
    CadastraServico* form = formOpenedBy(Qt::Key_F10);
    QVERIFY(form);
    QCOMPARE(labelText(form, "LOC:Status"), QStringLiteral("* CANCELADA *"));
    QTRY_COMPARE(QApplication::focusWidget(),
                 static_cast<QWidget*>(form->button(QStringLiteral("Saida"))));
    QVERIFY(Fixture::leaveForm(form, history, Qt::Key_F10));
    QCOMPARE(copies(), (QStringList{QStringLiteral("1"), QStringLiteral("1")}));

    history->listWidget()->setFocus();
    press(Qt::Key_F9);
    QVERIFY(Fixture::settled(history));
    QCOMPARE(copies(), (QStringList{QStringLiteral("2"), QStringLiteral("2")}));
}

UI_TEST_CLASS(HistoryChangesTest)
#include "history_changes_uitest.moc"
