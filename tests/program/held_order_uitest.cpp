// Two stations on one data folder: station 2 is the order form driven here by the clerk's keys,
// printing through the program's own printing; station 1 acts in a data context of its own, as
// its forms write. Whatever station 1 did to the order station 2's form holds (a payment taken,
// a garment changed, the order deleted, the order deleted and its number taken by a new order),
// station 2's F11, "Cancela" and F10 write, print and mark only the order the form holds, as it
// holds it, and so do the order browse's delete and cancel: the stored totals always agree with
// the rows, and nothing prints for another client.
#include "orders/order_form_state.h"
#include "orders/closed_dates.h"     // after a header that brings Qt in: moc reads it
#include "orders/followup_rules.h"
#include "orders/order_rows.h"
#include "orders/ui/pesquisa_servico.h"
#include "platform/report/output/report_outputs.h"
#include "platform/report/page_queue.h"
#include "printing/order_note.h"
#include "printing/ui/print_services.h"
#include "shell/frames/toolbar_setup.h"
#include "shell/main_frame_rules.h"
#include "startup/integrity.h"
#include "startup/order_marks.h"
#include "tests/program/program_prints.h"
#include "tests/orders/ui/order_form_fixture.h"
#include "tests/shell/reporting/ui/stand_in_printers.h"
#include "tests/support/files.h"
#include "tests/support/qt_test_classes.h"
#include "tests/support/qt_waits.h"
#include "tests/support/wait_bound.h"

#include <QPointer>
#include <QPushButton>
#include <QPrinter>
#include <QScopeGuard>
#include <QTableView>

namespace {

using order_form_test::addColour;
using order_form_test::Other;
using order_form_test::stationOneActs;
using order_form_test::addGarmentInItemForm;
using order_form_test::atTheOtherStation;
using order_form_test::counterOrder;
using order_form_test::Fixture;
using order_form_test::formOpenedBy;
using order_form_test::labelText;
using order_form_test::MeanwhileSink;
using order_form_test::newOrderByF2;
using order_form_test::newOrderForTheClient;
using order_form_test::openedWindow;
using order_form_test::press;
using order_form_test::theyPay;
using order_form_test::theySettle;
using orders::CadastraServico;
using startup::MessageButton;

const QString ChangedElsewhere =
    QStringLiteral("Este registro foi alterado por outra estação. Essas mudanças serão agora "
                   "mostradas. Use o botão 'Ditto' ou 'Ctrl+' p/ recuperar suas alterações.");
const QString Gone = QStringLiteral("Erro: (Registro não encontrado (35)) tentando acessar um "
                                    "registro do arquivo SERVICO.  Retornando para janela "
                                    "anterior.");

const QString DeleteQuestion =
    QStringLiteral("Você selecionou excluir o registro iluminado.  Press OK p/ confirmar a "
                   "exclusão deste registro.");
const QString CancelQuestion = QStringLiteral("Vai cancelar a Nota");

// What station 2's form then does.
enum class Act { F11New, CancelaNew, F11WhileTheNotePrints, F10 };

// The order browse's key station 2 presses on the highlighted order.
enum class BrowseKey { F6Delete, F8Cancel };

// What station 1 does while station 2's question about the order is up: 5,00 taken in cash; the
// 10,00 taken in cash, the receipt printed and the order handed over; the order deleted; deleted
// and a new order of Ana's stored under its number; the order's day closed.
enum class Meanwhile { Nothing, Paid, HandedOver, Deleted, NumberTaken, DayClosed };

} // namespace

Q_DECLARE_METATYPE(Other)
Q_DECLARE_METATYPE(Act)
Q_DECLARE_METATYPE(BrowseKey)
Q_DECLARE_METATYPE(Meanwhile)

namespace {

// Every stored order's total, paid and owed are what its garments and payments give.
void totalsAgreeWithTheRows(Fixture& f)
{
    for (const auto& o : f.rows(startup::servicoTable())) {
        std::int64_t items = 0;
        for (const auto& i : f.rows(startup::itensTable()))
            if (i.codigoEntregador == o.codigoEntregador
                && i.numeroServico.raw() == o.numeroServico.raw())
                items += i.precoTotal.raw();
        std::int64_t paid = 0;
        for (const auto& p : f.rows(startup::pagamentoTable()))
            if (p.codigoEntregador == o.codigoEntregador
                && p.numeroServico.raw() == o.numeroServico.raw())
                paid += p.valorParcela.raw();
        QCOMPARE(o.valorServico.raw(), items);
        QCOMPARE(o.valorPago.raw(), paid);
        QCOMPARE(o.valorDeve.raw(), items - paid);
    }
}

// Station 1 does `meanwhile` to the order `number`; false when it could not.
bool stationOneMeanwhile(Fixture& f, Meanwhile meanwhile, std::int64_t number,
                         platform::DayNumber orderDay)
{
    switch (meanwhile) {
    case Meanwhile::Nothing:
        return true;
    case Meanwhile::Paid:
        return stationOneActs(f, Other::Paid, number);
    case Meanwhile::HandedOver:
        return atTheOtherStation(f.program.app, number, [](shell::ProcedureContext& station) {
            if (!theyPay(station, "10"))
                return false;
            station.tables().table(startup::servicoTable()).rec.reciboEmitido = 1;
            return theySettle(station);
        });
    case Meanwhile::Deleted:
        return stationOneActs(f, Other::Deleted, number);
    case Meanwhile::NumberTaken:
        return stationOneActs(f, Other::NumberTaken, number);
    case Meanwhile::DayClosed: {
        shell::ProcedureContext station(f.program.app);
        return orders::closeDate(station.data(), orderDay).outcome
               == orders::ClosingOutcome::Closed;
    }
    }
    return false;
}

class HeldOrderTest : public QObject {
    Q_OBJECT
private slots:
    void theFormActsOnlyOnTheOrderItHolds_data();
    void theFormActsOnlyOnTheOrderItHolds();
    void theNextOrdersFormHoldsTheRecordTheBrowseMovedTo_data();
    void theNextOrdersFormHoldsTheRecordTheBrowseMovedTo();
    void theBrowsesDeleteAndCancelActOnTheOrderAsAnswered_data();
    void theBrowsesDeleteAndCancelActOnTheOrderAsAnswered();
    void aNewOrderIsHeldFromItsNumbering();
    void aCancelAfterTheDepositFindsTheOrderGone();
    void theNoteIsOfTheOrderWhoseRowsItRead_data();
    void theNoteIsOfTheOrderWhoseRowsItRead();
};

void HeldOrderTest::theFormActsOnlyOnTheOrderItHolds_data()
{
    QTest::addColumn<Other>("other");
    QTest::addColumn<Act>("act");
    const std::pair<Act, const char*> acts[] = {
        {Act::F11New, "F11 on a new order"},
        {Act::CancelaNew, "\"Cancela\" on a new order"},
        {Act::F11WhileTheNotePrints, "F11, station 1 acting while the note prints"},
        {Act::F10, "F10"},
    };
    const std::pair<Other, const char*> others[] = {
        {Other::Nothing, "nothing elsewhere"},
        {Other::Paid, "paid elsewhere"},
        {Other::GarmentChanged, "a garment changed elsewhere"},
        {Other::Deleted, "deleted elsewhere"},
        {Other::NumberTaken, "deleted and its number taken by a new order"},
    };
    for (const auto& [act, actName] : acts)
        for (const auto& [other, otherName] : others)
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QString::fromUtf8(actName),
                                                                  QString::fromUtf8(otherName))))
                << other << act;
}

// Station 2 holds Maria's order of CALCA 12,50, nothing paid: a new order it has just taken
// (101, numbered and stored, the garment typed in the item form), or order 141 taken yesterday
// and opened with "F4 Altera". Station 1 acts on that order before station 2's key, or, for
// F11, while station 2's note prints (once its text is read, before it counts as issued).
// Then station 2 presses F11, "Cancela" ("Sim") or F10. Checked: what station 2 is told and
// whether its form stays, what is stored (the order's totals always its rows', its receipt
// mark, a cancellation), and what printed for whom (the notes on the note printer, the jobs
// of the tag printer and the garments' tag marks).
void HeldOrderTest::theFormActsOnlyOnTheOrderItHolds()
{
    QFETCH(Other, other);
    QFETCH(Act, act);
    const bool newOrder = act == Act::F11New || act == Act::CancelaNew;
    const bool gone = other == Other::Deleted || other == Other::NumberTaken;
    const bool changed = other == Other::Paid || other == Other::GarmentChanged;
    Fixture f;
    auto& app = f.program.app;
    f.useProgramItemForm();
    addColour(f);
    // The note to LPT1 (a file here); the tags to the tag printer, each job written to a PDF.
    const QString tagPrinter = QStringLiteral("Etiquetadora do balcão");
    const QString device = f.printNotesToAFileAndTagsTo(tagPrinter);
    QVERIFY(!device.isEmpty());
    const test_support::StandInPrinters printers([&tagPrinter] {
        return shell::reporting::InstalledPrinters{{tagPrinter}, {}};
    });
    int tagJobs = 0;
    const shell::reporting::PagePrinter printTags =
        [&](QPrinter&, const platform::report::PageQueue& pages, const std::vector<int>& order,
            const QString&) {
            const QString pdf =
                f.program.workFolder.file(QStringLiteral("etiquetas%1.pdf").arg(tagJobs++));
            return platform::report::writePdf(pages, order, pdf);
        };
    // Station 1's act while the note prints: once the note's text is out, before the form
    // counts its receipt as issued.
    std::function<void()> whileTheNotePrints;
    app.services.printOrder = [&](shell::ProcedureContext& c, QWidget* parent,
                                  const shell::OrderPrintRequest& r) {
        if (r.procedure == QLatin1String("MostraRecibo"))
            return shell::OrderPrintResult{true, {}};
        const shell::OrderPrintResult printed = printing::printOrder(
            c, parent, r, [&printTags](QWidget* p, shell::AppState& a, const QString& printer) {
                return printing::programPrintWindows(p, a, printer, printTags);
            });
        if (r.procedure == QLatin1String("PrintOrderNoteText") && whileTheNotePrints)
            std::exchange(whileTheNotePrints, {})();
        return printed;
    };

    std::int64_t number = 141;
    if (!newOrder) {
        test_support::ShopData shop;
        counterOrder(shop, 141)
            .entered(platform::DayNumber{platform::today().value - 1})
            .item({QStringLiteral("CALCA"), QStringLiteral("SEDA"), {}}, "1", "12,50",
                  [](startup::ItensRecord& i) { i.emiteEtiqueta = 1; })
            .amounts("12,50", "0")
            .with([](startup::ServicoRecord& o) { o.valorDeve = o.valorServico; });
        QVERIFY(f.store(shop));
    }
    auto* browse = f.openBrowse(newOrder ? -1 : 1);
    QVERIFY(browse);
    QPointer<CadastraServico> form;
    if (newOrder) {
        form = newOrderForTheClient();
        QVERIFY(form);
        number = form->order().numeroServico.raw();
        QVERIFY(addGarmentInItemForm(form, "CALCA", "1"));
        QCOMPARE(labelText(form, "LOC:ValorDevido"), QStringLiteral("12,50"));
    } else {
        form = formOpenedBy(Qt::Key_F4);
        QVERIFY(form);
        QCOMPARE(form->order().numeroServico.raw(), number);
    }
    const auto act1 = [&] { QVERIFY(stationOneActs(f, other, number)); };
    if (act == Act::F11WhileTheNotePrints)
        whileTheNotePrints = act1;
    else
        act1();
    if (QTest::currentTestFailed())
        return;

    const std::size_t shown = f.texts().size();
    f.program.sink.answers.clear();
    if (act == Act::CancelaNew)
        f.program.sink.answers = {startup::MessageButton::Sim};   // "Vai cancelar …"
    form->garments().view().setFocus();
    if (act == Act::CancelaNew)
        QTest::mouseClick(form->button(QStringLiteral("Cancela")), Qt::LeftButton);
    else
        press(act == Act::F10 ? Qt::Key_F10 : Qt::Key_F11);
    QVERIFY(test_support::postedCallsRan());
    QVERIFY(QTest::qWaitFor([&] { return !form || !form->isCalling(); },
                            test_support::WaitBoundMs));
    QVERIFY(test_support::postedCallsRan());

    const auto texts = f.texts();
    QStringList told(texts.begin() + qsizetype(shown), texts.end());
    // "Cancela" asks first; what follows is what the answer came to.
    if (act == Act::CancelaNew) {
        QVERIFY(!told.isEmpty());
        QCOMPARE(told.takeFirst(), QStringLiteral("Vai cancelar este lançamento ainda incompleto"));
    }
    const QString notes = QString::fromLatin1(test_support::readAll(device));
    const int notesPrinted = int(notes.count(QStringLiteral("Nota Nr.:")));
    const auto orders = f.rows(startup::servicoTable());
    const auto items = f.rows(startup::itensTable());
    totalsAgreeWithTheRows(f);
    if (QTest::currentTestFailed())
        return;

    // What station 2 is told, whether its form stays and what it printed.
    const bool noteOut = act == Act::F11WhileTheNotePrints
                         || (other == Other::Nothing && act != Act::CancelaNew);
    QCOMPARE(notesPrinted, noteOut ? 1 : 0);
    if (noteOut) {
        QVERIFY2(notes.contains(QStringLiteral("Cliente: Maria da Silva")), qPrintable(notes));
        QCOMPARE(notes.contains(QStringLiteral("2a. VIA")), act == Act::F10);
    }
    QVERIFY2(!notes.contains(QStringLiteral("Ana Almeida")), qPrintable(notes));
    if (gone) {
        QCOMPARE(told, QStringList{Gone});
        QVERIFY(!form || form->isClosed());
        QCOMPARE(tagJobs, 0);
        if (other == Other::Deleted) {
            QVERIFY(orders.empty());
            return;
        }
        // Ana's order as station 1 stored it: nothing of station 2's went into it.
        QCOMPARE(orders.size(), std::size_t{1});
        QCOMPARE(orders[0].nomeCliente.trimmed(), QStringLiteral("Ana Almeida"));
        QCOMPARE(orders[0].valorServico.raw(), std::int64_t{3000});
        QCOMPARE(orders[0].valorPago.raw(), std::int64_t{0});
        QCOMPARE(orders[0].reciboEmitido, std::uint8_t{0});
        QCOMPARE(orders[0].baixaServico, std::uint8_t{0});
        QCOMPARE(items.size(), std::size_t{1});
        QCOMPARE(items[0].etiquetaEmitida, std::uint8_t{0});
        return;
    }

    QCOMPARE(orders.size(), std::size_t{1});
    const startup::ServicoRecord& o = orders[0];
    QCOMPARE(o.numeroServico.raw(), number);
    const std::int64_t total = other == Other::GarmentChanged ? 2500 : 1250;
    const std::int64_t paid = other == Other::Paid ? 500 : 0;
    QCOMPARE(o.valorServico.raw(), total);
    QCOMPARE(o.valorPago.raw(), paid);
    if (changed && act != Act::F11WhileTheNotePrints) {
        // Told once; the form stays, showing the order as stored; nothing printed or stored.
        QCOMPARE(told, QStringList{ChangedElsewhere});
        QVERIFY(form && !form->isClosed());
        QCOMPARE(labelText(form, "LOC:ValorDevido"),
                 other == Other::Paid ? QStringLiteral("7,50") : QStringLiteral("25,00"));
        QCOMPARE(tagJobs, 0);
        QCOMPARE(o.reciboEmitido, std::uint8_t{0});
        QVERIFY(!startup::isCancelledOrder(o));
        return;
    }
    QVERIFY(!form || form->isClosed());
    if (act == Act::CancelaNew) {
        QVERIFY(told.isEmpty());
        QVERIFY(startup::isCancelledOrder(o));
        QCOMPARE(tagJobs, 0);
        return;
    }
    QVERIFY(!startup::isCancelledOrder(o));
    if (act == Act::F10) {
        QVERIFY(told.isEmpty());
        QCOMPARE(tagJobs, 0);
        QCOMPARE(o.reciboEmitido, std::uint8_t{0});
        return;
    }
    // F11: the note printed; its receipt counts as issued only when the order was not changed
    // meanwhile (told, with how to print it); the order's own tags print and are marked.
    QCOMPARE(tagJobs, 1);
    QCOMPARE(items.size(), std::size_t{1});
    QCOMPARE(items[0].etiquetaEmitida, std::uint8_t{1});
    QCOMPARE(o.reciboEmitido, std::uint8_t(changed ? 0 : 1));
    if (changed) {
        QCOMPARE(told.size(), 2);
        QCOMPARE(told[0], ChangedElsewhere);
        QVERIFY2(told[1].contains(QStringLiteral("não foi registrada como emitida")),
                 qPrintable(told[1]));
    } else {
        QVERIFY2(told.isEmpty(), qPrintable(told.join(u'|')));
    }
}

void HeldOrderTest::theNextOrdersFormHoldsTheRecordTheBrowseMovedTo_data()
{
    QTest::addColumn<Other>("other");
    QTest::newRow("paid elsewhere") << Other::Paid;
    QTest::newRow("deleted and its number taken by a new order") << Other::NumberTaken;
}

// Orders 141 and 142 of Maria's, CALCA 12,50 each. Station 2 opens 141 with "F4 Altera" and
// goes to the next record from the toolbar: the browse moves to 142 and the form opens on it,
// by the record the browse read. Station 1 then pays 5,00 for 142, or deletes it and stores a
// new order of Ana's under its number. Station 2's F11 writes nothing over station 1's work:
// told once (38, the form showing 142 as stored; 35, the form ending), Ana's order untouched.
void HeldOrderTest::theNextOrdersFormHoldsTheRecordTheBrowseMovedTo()
{
    QFETCH(Other, other);
    Fixture f;
    {
        test_support::ShopData shop;
        for (const std::int64_t number : {141, 142})
            counterOrder(shop, number)
                .entered(platform::DayNumber{platform::today().value - 1})
                .item({QStringLiteral("CALCA"), QStringLiteral("SEDA"), {}}, "1", "12,50")
                .amounts("12,50", "0")
                .with([](startup::ServicoRecord& o) { o.valorDeve = o.valorServico; });
        QVERIFY(f.store(shop));
    }
    auto* browse = f.openBrowse(2);
    QVERIFY(browse);
    QPointer<CadastraServico> form = formOpenedBy(Qt::Key_F4);
    QVERIFY(form);
    QCOMPARE(form->order().numeroServico.raw(), std::int64_t{141});
    const QPointer<CadastraServico> first = form;
    QVERIFY(f.area.press(form, shell::frames::ToolbarCode::Next));
    QVERIFY(QTest::qWaitFor([&] { return !first || first->isClosed(); },
                            test_support::WaitBoundMs));
    QVERIFY(test_support::postedCallsRan());
    form = openedWindow<CadastraServico>();
    QVERIFY(form);
    QCOMPARE(form->order().numeroServico.raw(), std::int64_t{142});

    QVERIFY(stationOneActs(f, other, 142));
    const std::size_t shown = f.texts().size();
    const std::size_t printedBefore = f.printed.size();
    f.program.sink.answers.clear();
    form->garments().view().setFocus();
    press(Qt::Key_F11);
    QVERIFY(test_support::postedCallsRan());
    QVERIFY(QTest::qWaitFor([&] { return !form || !form->isCalling(); },
                            test_support::WaitBoundMs));
    QVERIFY(test_support::postedCallsRan());
    const auto texts = f.texts();
    const QStringList told(texts.begin() + qsizetype(shown), texts.end());
    totalsAgreeWithTheRows(f);
    QCOMPARE(f.printed.size(), printedBefore);
    const auto orders = f.rows(startup::servicoTable(), "CHAVE_06");
    QCOMPARE(orders.size(), std::size_t{2});
    if (other == Other::Paid) {
        QCOMPARE(told, QStringList{ChangedElsewhere});
        QVERIFY(form && !form->isClosed());
        QCOMPARE(labelText(form, "LOC:ValorDevido"), QStringLiteral("7,50"));
        QCOMPARE(orders[1].valorPago.raw(), std::int64_t{500});
        QCOMPARE(orders[1].reciboEmitido, std::uint8_t{0});
    } else {
        QCOMPARE(told, QStringList{Gone});
        QVERIFY(!form || form->isClosed());
        QCOMPARE(orders[1].nomeCliente.trimmed(), QStringLiteral("Ana Almeida"));
        QCOMPARE(orders[1].valorServico.raw(), std::int64_t{3000});
        QCOMPARE(orders[1].reciboEmitido, std::uint8_t{0});
        QCOMPARE(orders[1].baixaServico, std::uint8_t{0});
    }
}

void HeldOrderTest::theBrowsesDeleteAndCancelActOnTheOrderAsAnswered_data()
{
    QTest::addColumn<BrowseKey>("key");
    QTest::addColumn<Meanwhile>("meanwhile");
    const std::pair<BrowseKey, const char*> keys[] = {
        {BrowseKey::F6Delete, "\"F6 Estorna\""},
        {BrowseKey::F8Cancel, "\"F8 Cancela\""},
    };
    const std::pair<Meanwhile, const char*> meanwhiles[] = {
        {Meanwhile::Nothing, "nothing elsewhere"},
        {Meanwhile::Paid, "paid elsewhere"},
        {Meanwhile::HandedOver, "paid, its receipt printed and handed over elsewhere"},
        {Meanwhile::Deleted, "deleted elsewhere"},
        {Meanwhile::NumberTaken, "deleted and its number taken by a new order"},
        {Meanwhile::DayClosed, "its day closed elsewhere"},
    };
    for (const auto& [key, keyName] : keys)
        for (const auto& [meanwhile, meanwhileName] : meanwhiles)
            // A cancellation is dated today: a day closed before it is not the cancel's.
            if (key == BrowseKey::F6Delete || meanwhile != Meanwhile::DayClosed)
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(
                    QString::fromUtf8(keyName), QString::fromUtf8(meanwhileName))))
                    << key << meanwhile;
}

// Maria's order 160 of yesterday, CALCA 10,00, nothing paid, no receipt, in station 2's order
// browse. Station 2 presses "F6 Estorna" or "F8 Cancela"; while its question is up (stock
// message 32, "Vai cancelar a Nota") station 1 acts on the order; then the clerk answers
// "Ok" / "Sim" for the order as he saw it. The messages after it are answered "Sim", then
// "Não": a question to write again comes to an end. Checked: what station 2 is told after the
// question, that no order form is left, what is stored (the totals always the rows'), and what
// the browse then lists.
void HeldOrderTest::theBrowsesDeleteAndCancelActOnTheOrderAsAnswered()
{
    QFETCH(BrowseKey, key);
    QFETCH(Meanwhile, meanwhile);
    const bool deleting = key == BrowseKey::F6Delete;
    Fixture f;
    auto& app = f.program.app;
    const platform::DayNumber yesterday{platform::today().value - 1};
    {
        test_support::ShopData shop;
        counterOrder(shop, 160)
            .entered(yesterday)
            .item({QStringLiteral("CALCA"), QStringLiteral("SEDA"), {}}, "1", "10")
            .amounts("10", "0")
            .with([](startup::ServicoRecord& o) { o.valorDeve = o.valorServico; });
        QVERIFY(f.store(shop));
    }
    bool acted = false;
    MeanwhileSink sink(f.program.sink, deleting ? DeleteQuestion : CancelQuestion,
                       [&] { acted = stationOneMeanwhile(f, meanwhile, 160, yesterday); });
    startup::MessageSink* const before = app.messages;
    app.messages = &sink;
    const auto restore = qScopeGuard([&app, before] { app.messages = before; });
    auto* browse = f.openBrowse(1);
    QVERIFY(browse);

    const std::size_t shown = f.texts().size();
    f.program.sink.answers = {deleting ? MessageButton::Ok : MessageButton::Sim,
                              MessageButton::Sim, MessageButton::Nao};
    press(deleting ? Qt::Key_F6 : Qt::Key_F8);
    QVERIFY(Fixture::settled(browse));
    QVERIFY(test_support::postedCallsRan());
    QVERIFY(QTest::qWaitFor([] { return !test_support::openWindow<CadastraServico>(); },
                            test_support::WaitBoundMs));
    QVERIFY(acted);
    const auto texts = f.texts();
    QStringList told(texts.begin() + qsizetype(shown), texts.end());
    QVERIFY(!told.isEmpty());
    QCOMPARE(told.takeFirst(), deleting ? DeleteQuestion : CancelQuestion);
    totalsAgreeWithTheRows(f);
    if (QTest::currentTestFailed())
        return;

    const auto orders = f.rows(startup::servicoTable());
    const auto items = f.rows(startup::itensTable());
    const auto payments = f.rows(startup::pagamentoTable());
    QTableView* list = browse->listWidget();
    switch (meanwhile) {
    case Meanwhile::Nothing:
        QVERIFY2(told.isEmpty(), qPrintable(told.join(u'|')));
        if (deleting) {
            QVERIFY(orders.empty());
            QVERIFY(items.empty());
            QTRY_COMPARE(list->model()->rowCount(), 0);
        } else {
            QCOMPARE(orders.size(), std::size_t{1});
            QVERIFY(startup::isCancelledOrder(orders[0]));
            QCOMPARE(items.size(), std::size_t{1});
        }
        return;
    case Meanwhile::Paid:
    case Meanwhile::HandedOver: {
        // Told once; nothing deleted or cancelled; the browse lists the order as stored.
        QCOMPARE(told, QStringList{ChangedElsewhere});
        QCOMPARE(orders.size(), std::size_t{1});
        const startup::ServicoRecord& o = orders[0];
        QVERIFY(!startup::isCancelledOrder(o));
        QCOMPARE(items.size(), std::size_t{1});
        QCOMPARE(payments.size(), std::size_t{1});
        if (meanwhile == Meanwhile::Paid) {
            QCOMPARE(o.valorPago.raw(), std::int64_t{500});
            QTRY_COMPARE(list->model()->rowCount(), 1);
            QCOMPARE(browse->detail(QStringLiteral("SER:ValorPago"))->text(),
                     QStringLiteral("5,00"));
        } else {
            QCOMPARE(o.valorPago.raw(), std::int64_t{1000});
            QCOMPARE(o.reciboEmitido, std::uint8_t{1});
            QCOMPARE(o.baixaServico, std::uint8_t{1});
            QCOMPARE(o.usuarioEntrega, QStringLiteral("Bia"));
            // Settled, it is no longer an open order.
            QTRY_COMPARE(list->model()->rowCount(), 0);
        }
        return;
    }
    case Meanwhile::Deleted:
    case Meanwhile::NumberTaken:
        QCOMPARE(told, QStringList{Gone});
        if (meanwhile == Meanwhile::Deleted) {
            QVERIFY(orders.empty());
            QTRY_COMPARE(list->model()->rowCount(), 0);
            return;
        }
        // Ana's order as station 1 stored it.
        QCOMPARE(orders.size(), std::size_t{1});
        QCOMPARE(orders[0].nomeCliente.trimmed(), QStringLiteral("Ana Almeida"));
        QCOMPARE(orders[0].valorServico.raw(), std::int64_t{3000});
        QCOMPARE(orders[0].baixaServico, std::uint8_t{0});
        QVERIFY(!startup::isCancelledOrder(orders[0]));
        QCOMPARE(items.size(), std::size_t{1});
        QCOMPARE(items[0].nomeRoupa.trimmed(), QStringLiteral("CAMISA"));
        return;
    case Meanwhile::DayClosed:
        // The refusal judged on the order as stored, its day closed since the browse judged it.
        QCOMPARE(told, QStringList{orders::closedDateMessage(yesterday)});
        QCOMPARE(orders.size(), std::size_t{1});
        QCOMPARE(items.size(), std::size_t{1});
        QTRY_COMPARE(list->model()->rowCount(), 1);
        return;
    }
}

// A new order is the form's from its numbering on. Station 2 numbers Maria's new order (F2 in
// the browse); at once station 1 takes 5,00 on it, before its first garment. Station 2 adds a
// garment (told that the order changed, it adds it again on the order as stored) and presses
// F11: the 5,00 is kept, told once, the note and the stored totals agree with the rows.
void HeldOrderTest::aNewOrderIsHeldFromItsNumbering()
{
    Fixture f;
    auto* browse = f.openBrowse(-1);
    QVERIFY(browse);
    QPointer<CadastraServico> form = newOrderByF2();
    QVERIFY(form);
    const std::int64_t number = form->order().numeroServico.raw();
    QVERIFY(stationOneActs(f, Other::Paid, number));

    const std::size_t shown = f.texts().size();
    // The garment: the header is stored first, then the item form takes CALCA (12,50). When
    // the header's save finds the order changed, no item form opens: the clerk adds it again.
    const auto addGarment = [&] {
        f.wanted = {{1, 3, "1"}};
        QTest::mouseClick(form->button(QStringLiteral("Insert")), Qt::LeftButton);
        return Fixture::settled(form) && test_support::postedCallsRan()
               && Fixture::settled(form) && test_support::postedCallsRan();
    };
    QVERIFY(addGarment());
    if (form->garments().isEmpty())
        QVERIFY(addGarment());
    QVERIFY(!form->garments().isEmpty());
    form->garments().view().setFocus();
    press(Qt::Key_F11);
    QVERIFY(QTest::qWaitFor([&] { return !form || !form->isCalling(); },
                            test_support::WaitBoundMs));
    QVERIFY(test_support::postedCallsRan());

    const auto texts = f.texts();
    const QStringList told(texts.begin() + qsizetype(shown), texts.end());
    totalsAgreeWithTheRows(f);
    QCOMPARE(told, QStringList{ChangedElsewhere});
    const auto orders = f.rows(startup::servicoTable());
    QCOMPARE(orders.size(), std::size_t{1});
    QCOMPARE(orders[0].valorServico.raw(), std::int64_t{1250});
    QCOMPARE(orders[0].valorPago.raw(), std::int64_t{500});
    QCOMPARE(f.rows(startup::pagamentoTable()).size(), std::size_t{1});
    // F11 finished the order: the form is gone.
    QVERIFY(!form || form->isClosed());
}

// Maria's new order with CALCA 12,50, marked as leaving a deposit: F11 asks for it ("Antes de
// finalizar a nota informe o sinal ou pgto"), and 5,00 is taken on the payment tab, answered
// "Sim" as a deposit, which makes the order the shop's. Station 1 then deletes it; station 2's
// "Cancela" ("Sim") is told 35 once, and its form ends.
void HeldOrderTest::aCancelAfterTheDepositFindsTheOrderGone()
{
    Fixture f;
    auto* browse = f.openBrowse(-1);
    QVERIFY(browse);
    QPointer<CadastraServico> form = newOrderForTheClient();
    QVERIFY(form);
    const std::int64_t number = form->order().numeroServico.raw();
    QVERIFY(f.addGarmentsByF2(form, {{1, 3, "1"}}));
    QCOMPARE(labelText(form, "LOC:ValorDevido"), QStringLiteral("12,50"));
    QTest::mouseClick(form->findChild<QWidget*>(QStringLiteral("SER:Sinal:Radio1")), Qt::LeftButton);
    form->garments().view().setFocus();
    std::size_t shown = f.texts().size();
    press(Qt::Key_F11);
    QVERIFY(Fixture::settled(form));
    {
        const auto texts = f.texts();
        QCOMPARE(QStringList(texts.begin() + qsizetype(shown), texts.end()),
                 QStringList{QStringLiteral("Antes de finalizar a nota informe o sinal ou pgto, "
                                            "utilizando para isso a orelha \"2-Pagamento\"")});
    }
    QVERIFY(f.payInCashByKeys(form, "5", {MessageButton::Sim}));
    QCOMPARE(f.rows(startup::pagamentoTable()).size(), std::size_t{1});
    QVERIFY(form && !form->isClosed());
    QVERIFY(stationOneActs(f, Other::Deleted, number));

    shown = f.texts().size();
    f.program.sink.answers = {MessageButton::Sim, MessageButton::Nao};
    QTest::mouseClick(form->button(QStringLiteral("Cancela")), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return !form || !form->isCalling(); },
                            test_support::WaitBoundMs));
    QVERIFY(test_support::postedCallsRan());
    const auto texts = f.texts();
    const QStringList told(texts.begin() + qsizetype(shown), texts.end());
    QCOMPARE(told, (QStringList{QStringLiteral("Vai cancelar este lançamento ainda incompleto"),
                                Gone}));
    QVERIFY(!form || form->isClosed());
    QVERIFY(f.rows(startup::servicoTable()).empty());
    QVERIFY(f.rows(startup::pagamentoTable()).empty());
    totalsAgreeWithTheRows(f);
}

void HeldOrderTest::theNoteIsOfTheOrderWhoseRowsItRead_data()
{
    QTest::addColumn<Other>("other");
    QTest::newRow("deleted elsewhere") << Other::Deleted;
    QTest::newRow("deleted and its number taken by a new order") << Other::NumberTaken;
}

// Maria's order 141, CALCA 12,50, opened with "F4 Altera"; F10 prints its second copy through
// the program's printing. Once the note has read the order's record, before it reads its rows,
// station 1 deletes the order, or deletes it and stores Ana's under its number. Nothing
// prints: the rows read are not the order's (35, told once), and the form ends.
void HeldOrderTest::theNoteIsOfTheOrderWhoseRowsItRead()
{
    QFETCH(Other, other);
    Fixture f;
    auto& app = f.program.app;
    const QString device = f.printNotesToAFileAndTagsTo(QStringLiteral("Etiquetadora"));
    QVERIFY(!device.isEmpty());
    app.services.printOrder = program_test::programPrints;
    {
        test_support::ShopData shop;
        counterOrder(shop, 141)
            .entered(platform::DayNumber{platform::today().value - 1})
            .item({QStringLiteral("CALCA"), QStringLiteral("SEDA"), {}}, "1", "12,50")
            .amounts("12,50", "0")
            .with([](startup::ServicoRecord& o) { o.valorDeve = o.valorServico; });
        QVERIFY(f.store(shop));
    }
    auto* browse = f.openBrowse(1);
    QVERIFY(browse);
    QPointer<CadastraServico> form = formOpenedBy(Qt::Key_F4);
    QVERIFY(form);
    bool acted = false;
    std::function<void()> meanwhile = [&] { acted = stationOneActs(f, other, 141); };
    printing::setOrderNoteReadHook([&meanwhile] {
        if (meanwhile)
            std::exchange(meanwhile, {})();
    });
    const auto unhook = qScopeGuard([] { printing::setOrderNoteReadHook({}); });

    const std::size_t shown = f.texts().size();
    form->garments().view().setFocus();
    press(Qt::Key_F10);
    QVERIFY(QTest::qWaitFor([&] { return !form || !form->isCalling(); },
                            test_support::WaitBoundMs));
    QVERIFY(test_support::postedCallsRan());
    QVERIFY(acted);
    const auto texts = f.texts();
    const QStringList told(texts.begin() + qsizetype(shown), texts.end());
    const QString notes = QString::fromLatin1(test_support::readAll(device));
    QVERIFY2(!notes.contains(QStringLiteral("Nota Nr.:")), qPrintable(notes));
    QCOMPARE(told, QStringList{Gone});
    QVERIFY(!form || form->isClosed());
    totalsAgreeWithTheRows(f);
    const auto orders = f.rows(startup::servicoTable());
    if (other == Other::Deleted) {
        QVERIFY(orders.empty());
        return;
    }
    QCOMPARE(orders.size(), std::size_t{1});
    QCOMPARE(orders[0].nomeCliente.trimmed(), QStringLiteral("Ana Almeida"));
    QCOMPARE(orders[0].reciboEmitido, std::uint8_t{0});
}

} // namespace

UI_TEST_CLASS(HeldOrderTest)
#include "held_order_uitest.moc"
