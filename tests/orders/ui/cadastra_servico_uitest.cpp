// The order form and the payment form offscreen: an order taken in end to end, a new order
// abandoned, the rights of the finishing and second-copy buttons, one order form at a time,
// the payment rules as the payment form applies them, and a character the order's file cannot
// hold, named at its field.
#include "orders/order_form_state.h"
#include "orders/closed_dates.h"
#include "orders/followup_rules.h"   // after a header that brings Qt in: moc reads it
#include "orders/order_rows.h"
#include "orders/ui/cadastra_itens_pagamento.h"
#include "orders/ui/cadastra_itens_servico.h"
#include "orders/ui/estorna_nota.h"
#include "orders/ui/fechamento_do_mes.h"
#include "orders/ui/followup_procedures.h"
#include "orders/ui/order_rows_pane.h"
#include "orders/ui/pesquisa_baixas.h"
#include "orders/ui/pesquisa_sangria.h"
#include "orders/ui/cadastra_sangria.h"
#include "orders/ui/pesquisa_servico.h"
#include "orders/ui/scanner_editor.h"
#include "orders/ui/tag_picker.h"
#include "shell/reporting/report_range.h"
#include "tests/orders/ui/order_form_fixture.h"
#include "startup/integrity.h"
#include "startup/order_marks.h"
#include "shell/access_rights.h"
#include "shell/ui/access_services.h"
#include "shell/ui/neat_message.h"
#include "platform/access/access_store.h"
#include "tests/shell/ui/message_answers.h"
#include "startup/tables/cor.h"
#include "startup/tables/fechamento.h"
#include "tests/shell/ui/open_in_area.h"
#include "tests/support/entry_clicks.h"
#include "tests/support/qt_test_classes.h"
#include "tests/support/qt_waits.h"
#include "tests/support/child_lines.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QRadioButton>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QPointer>
#include <QProcess>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>

#include <functional>
#include <utility>

namespace {

using order_form_test::addColour;
using order_form_test::addGarmentInItemForm;
using order_form_test::atTheOtherStation;
using order_form_test::clickTab;
using order_form_test::counterOrder;
using order_form_test::fillItemForm;
using order_form_test::Fixture;
using order_form_test::labelText;
using order_form_test::MeanwhileSink;
using order_form_test::openedWindow;
using order_form_test::press;
using order_form_test::startCashPaymentByKeys;
using order_form_test::theyPay;
using order_form_test::theyPayAndSettle;
using order_form_test::theySettle;
using order_form_test::typeInto;
using orders::CadastraItensPagamento;
using orders::CadastraServico;
using shell::Request;

platform::Decimal<9, 2> money(const char* text)
{
    return *platform::Decimal<9, 2>::parse(text);
}

// The day `days` days after `today` counting no Sunday (a day number divisible by 7): the
// shop's promise for a work of that many days.
platform::DayNumber workingDaysAfter(platform::DayNumber today, int days)
{
    platform::DayNumber day = today;
    while (days > 0) {
        ++day.value;
        if (day.value % 7 != 0)
            --days;
    }
    return day;
}

QString dateShown(platform::DayNumber day)
{
    return QString::fromStdString(platform::formatDate(day));
}

// Opens the payment form from the order form and pays `value` in cash.
CadastraItensPagamento* payInCash(CadastraServico& form, const char* value)
{
    form.insertPayment();
    CadastraItensPagamento* pay = openedWindow<CadastraItensPagamento>();
    if (!pay)
        return nullptr;
    pay->formList()->setCurrentText(QStringLiteral("Dinheiro"));
    typeInto(pay->valueEntry(), QString::fromLatin1(value));
    return pay;
}

// A message window as the program shows one: the window in front loses the focus while the
// message is up (an entry being typed in is left) and gets it back after; the answers come
// from the scripted sink.
class ModalSink final : public startup::MessageSink {
public:
    explicit ModalSink(test_support::ScriptedSink& answers) : m_answers(answers) {}
    int show(const startup::MessageRequest& request) override
    {
        const QPointer<QWidget> had = QApplication::focusWidget();
        if (had) {
            QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
            QApplication::sendEvent(had, &out);
        }
        const int answer = m_answers.show(request);
        if (had && QApplication::focusWidget() == had) {
            QFocusEvent in(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
            QApplication::sendEvent(had, &in);
        }
        return answer;
    }

private:
    test_support::ScriptedSink& m_answers;
};

// A message window that, as the program's, is a window of its own: the frame is no longer the
// active window while it is up and is again after, so the windows inside gain the focus again
// (a browse then reads its page again); the answers come from the scripted sink.
class WindowedSink final : public startup::MessageSink {
public:
    explicit WindowedSink(test_support::ScriptedSink& answers) : m_answers(answers) {}
    int show(const startup::MessageRequest& request) override
    {
        const QPointer<QWidget> frame = QApplication::activeWindow();
        QApplication::setActiveWindow(nullptr);
        const int answer = m_answers.show(request);
        if (frame)
            QApplication::setActiveWindow(frame);
        return answer;
    }

private:
    test_support::ScriptedSink& m_answers;
};

// The second and last garment of the order form's list deleted as the clerk does it: a click on
// the list, End, F6, and Ok to the stock question. False when the second row was not the one
// picked or the form did not take the deletion back.
bool deleteTheSecondGarment(Fixture& f, CadastraServico* form)
{
    QTest::mouseClick(form->garments().view().viewport(), Qt::LeftButton);
    press(Qt::Key_End);
    if (const int row = form->garments().view().currentIndex().row(); row != 1) {
        qWarning("End picked row %d of the garments", row);
        return false;
    }
    f.program.sink.answers = {startup::MessageButton::Ok};   // stock message 32
    press(Qt::Key_F6);
    return Fixture::settled(form) && test_support::postedCallsRan();
}

std::size_t countStartingWith(const std::vector<QString>& texts, const QString& start)
{
    return std::size_t(std::count_if(texts.begin(), texts.end(),
                                     [&](const QString& t) { return t.startsWith(start); }));
}

// Station 1 at the hand-over: F11, the give-back of `amount` answered "Sim", then "Sim".
bool theyGiveBackAndSettle(shell::AppState& app, std::int64_t number, const char* amount)
{
    return atTheOtherStation(app, number, [amount](shell::ProcedureContext& station) {
        auto& servico = station.tables().table(startup::servicoTable());
        startup::HeldOrder held = startup::heldOrderAt(servico);
        return orders::recordGiveBack(station.data(), held, servico.rec, money(amount),
                                      platform::today())
                       .outcome
                   == orders::RowWriteOutcome::Written
               && theySettle(station);
    });
}

// Station 1 adds a garment of `total` to the order.
bool theyAddAGarment(shell::AppState& app, std::int64_t number, const char* roupa,
                     const char* total)
{
    return atTheOtherStation(app, number, [roupa, total, number](shell::ProcedureContext& station) {
        auto& itens = station.tables().table(startup::itensTable());
        itens.rec = test_support::ShopData::itemRow(1, number, {QString::fromLatin1(roupa)}, "1",
                                                    total);
        startup::HeldOrder held =
            startup::heldOrderAt(station.tables().table(startup::servicoTable()));
        return orders::addOrderRow(station.data(), orders::OrderRowKind::Garment, &held).outcome
               == orders::RowWriteOutcome::Written;
    });
}

// What "Notas Pagas" totals over every deliverer and day: the sum of the PAGAMENTO rows, the
// give-backs among them, as the report reads them.
platform::Decimal<9, 2> paidOrdersTotal(Fixture& f)
{
    std::int64_t raw = 0;
    for (const auto& p : f.rows(startup::pagamentoTable()))
        raw += p.valorParcela.raw();
    return *platform::Decimal<9, 2>::fromRaw(raw);
}

// The stored payments of the order form's list order, as "form value" texts.
QStringList storedPayments(Fixture& f)
{
    QStringList out;
    for (const auto& p : f.rows(startup::pagamentoTable()))
        out << p.formaPagamento.trimmed() + QLatin1Char(' ')
                   + QString::fromStdString(p.valorParcela.toPlainText());
    return out;
}

QStringList storedGarments(Fixture& f)
{
    QStringList out;
    for (const auto& i : f.rows(startup::itensTable()))
        out << i.nomeRoupa.trimmed() + QLatin1Char(' ')
                   + QString::fromStdString(i.precoTotal.toPlainText());
    return out;
}

// A new order of Maria's, found by her telephone, with a CALCA in silk (12,50) taken by F2; null
// when the form did not come to it.
CadastraServico* newOrderWithACalca(Fixture& f)
{
    CadastraServico* form = f.open(Request::Insert);
    if (!form || !QTest::qWaitFor([&] { return form->isNumbered(); }))
        return nullptr;
    typeInto(form->entry(QStringLiteral("SER:Telefone")), QStringLiteral("5551234"));
    form->garments().view().setFocus();
    return f.addGarmentsByF2(form, {{1, 3, "1"}}) ? form : nullptr;
}

// The windows of the area closed as the frame's closing closes them: each procedure window
// settles, newest first, then each closes, newest first. False when one stayed open.
bool closeAsTheFrameDoes(QMdiArea& area)
{
    std::vector<QPointer<shell::ProcedureWindow>> windows;
    const auto list = area.subWindowList(QMdiArea::CreationOrder);
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (auto* window = qobject_cast<shell::ProcedureWindow*>((*it)->widget()))
            windows.emplace_back(window);
    for (const auto& window : windows)
        if (window && !window->settleForFrameClosing())
            return false;
    for (const auto& window : windows)
        if (window && !window->closeWithFrame())
            return false;
    return true;
}

// A window the order form calls (its client lookup) that stays open until closed.
class StayingWindow final : public shell::ProcedureWindow {
public:
    StayingWindow(shell::ProcedureContext& context, const QString& name, const QString& title)
        : ProcedureWindow(context, {name, {}, 1})
    {
        setWindowTitle(title);
    }
};

const QString ChangedElsewhere =
    QStringLiteral("Este registro foi alterado por outra estação. Essas mudanças serão agora "
                   "mostradas. Use o botão 'Ditto' ou 'Ctrl+' p/ recuperar suas alterações.");

class OrderFormTest : public QObject {
    Q_OBJECT
private slots:
    void takesAnOrderEndToEnd_data();
    void takesAnOrderEndToEnd();
    void anOrderLeftBeforeItsFirstSaveGivesItsNumberBack();
    void theFramesClosingOffersTheTypedHeaderForSaving_data();
    void theFramesClosingOffersTheTypedHeaderForSaving();
    void aNewOrderWithGarmentsLeavesOnlyFinished_data();
    void aNewOrderWithGarmentsLeavesOnlyFinished();
    void aNewOrderWhoseFirstGarmentNeverCameIsNotLeftEmpty_data();
    void aNewOrderWhoseFirstGarmentNeverCameIsNotLeftEmpty();
    void aDateTheItemFormMovedIsNoTypingAtTheClosing_data();
    void aDateTheItemFormMovedIsNoTypingAtTheClosing();
    void theGarmentFormsClosingSimWithItsPickerOpenSaysWhyNothingWasStored();
    void aClosedDayRefusesANewOrdersHandOverAndCancelAndChangesNothing_data();
    void aClosedDayRefusesANewOrdersHandOverAndCancelAndChangesNothing();
    void theFinishingAndSecondCopyRightsHoldFromTheOpening();
    void aSecondOrderFormBringsTheOpenOneToTheFront();
    void theHistoryKeyRepeatsAFieldOfTheLastSavedOrder();
    void aTelephoneGoesOnTheOrderOnlyWithItsClient();
    void aShortPaymentIsADepositOutsideAHandOverAndRefusedAtOne();
    void aHandOverSettlesTheOrderWhenTheRestIsPaid();
    void aShortPaymentIsAskedAboutOnceAndItsAnswerHolds();
    void theToolbarAndTheScrollKeysWorkOnTheFormAndItsLists();
    void anOrderNeverCompletedIsCompletedLaterWithItsTags_data();
    void anOrderNeverCompletedIsCompletedLaterWithItsTags();
    void aDayAtTheCounter();
    void anOrderTypedAtAStoppedStationKeepsItsGarmentsDate();
    void aNewOrderOnAClosedDayIsRefusedBeforeItIsNumbered();
    void cancelAndDeleteRunWithoutAWindow();
    void aDeleteWhileAnotherStationHoldsTheOrdersSaysSoAndKeepsThem();
    void aCancelAnsweredAfterAnotherStationsHandOverStoresNothing();
    void aBrowseKeyActsOnlyOnTheOrderItsListShows_data();
    void aBrowseKeyActsOnlyOnTheOrderItsListShows();
    void theGarmentsOfAnOrderOfAClosedDayStay();
    void aPaymentStoresTheOrdersTotalsAtOnce();
    void aClickIntoADateOrAnAmountThenTypingReplacesIt_data();
    void aClickIntoADateOrAnAmountThenTypingReplacesIt();
    void aClickIntoTheAmountAMessageZeroedThenTypingReplacesIt_data();
    void aClickIntoTheAmountAMessageZeroedThenTypingReplacesIt();
    void theFirstStartRecountsTheOpenOrdersOnce();
    void pictureOperationsMoveThePixels();
    void thePhotoEditorStoresTheEditedPhotoOnlyWhenAsked();
    void aMobileNumberTypedWithoutPunctuationFindsItsClient();
    void aGarmentTakenOffAPaidOrderShowsWhatIsOwedBack();
    void aCancelledOrderIsMarkedAmongTheSettledOnes();
    void finishingTellsOnceWhyNoNotePrinted_data();
    void finishingTellsOnceWhyNoNotePrinted();
    void anOverPaidOrderGivesTheDifferenceBackAtItsHandOver_data();
    void anOverPaidOrderGivesTheDifferenceBackAtItsHandOver();
    void aHandOverThatSettledNothingIsUndoneAsSuch();
    void aSecondStationStoresNothingOverTheFirstsChange_data();
    void aSecondStationStoresNothingOverTheFirstsChange();
    void oneStationsOwnWritesAllGoIn_data();
    void oneStationsOwnWritesAllGoIn();
    void aFormReadAgainAfterAnotherStationsSettlingOnlyShowsIt_data();
    void aFormReadAgainAfterAnotherStationsSettlingOnlyShowsIt();
    void aCancelledNewOrderKeepsItsEntryDate_data();
    void aCancelledNewOrderKeepsItsEntryDate();
    void aGiveBackIsUndoneWhereItsOrderAllows_data();
    void aGiveBackIsUndoneWhereItsOrderAllows();
    void aCharacterTheOrdersFileCannotHoldIsNamedAtItsField();
    void theOrderTakenAsStoredBringsItsClient();
    void anOrderDeletedElsewhereTakesNothingMore_data();
    void anOrderDeletedElsewhereTakesNothingMore();
    void aClosedTodayRefusesAPaymentBeforeItIsTyped_data();
    void aClosedTodayRefusesAPaymentBeforeItIsTyped();
    void aRefusedPaymentArmsNoHandOver();
    void aPaymentTypedAsARestoreBeganIsNotStored();
    void aKeyOrAProcedureAsARestoreBeganTellsTheRestore_data();
    void aKeyOrAProcedureAsARestoreBeganTellsTheRestore();
};

// Client by phone, two garments priced from the price table, a payment of the whole amount,
// F11: the totals stored on the order, the items and the payment on disk, the paid note and
// one tag per piece printed, the receipt marked as issued. The garments go in through the
// program's item form, or through a stand-in that writes the priced rows.
void OrderFormTest::takesAnOrderEndToEnd_data()
{
    QTest::addColumn<bool>("itemForm");
    QTest::newRow("item form") << true;
    QTest::newRow("stand-in") << false;
}

void OrderFormTest::takesAnOrderEndToEnd()
{
    QFETCH(bool, itemForm);
    Fixture f;
    if (itemForm) {
        f.program.app.services.procedures.erase(QStringLiteral("CadastraItensServico"));
        orders::installItemProcedures(f.program.app);
        addColour(f);
    }
    f.wanted = {{1, 3, "2"}, {2, 3, "1"}};
    CadastraServico* form = f.open(Request::Insert);
    QVERIFY(form);
    QVERIFY(QTest::qWaitFor([&] { return form->isNumbered(); }));
    QCOMPARE(form->order().numeroServico.raw(), 101);
    QCOMPARE(form->entry(QStringLiteral("SER:NumeroServico"))->text(), QStringLiteral("101"));
    // Numbered: the order exists, its payment tab is there for a deposit.
    QVERIFY(form->sheet()->isTabVisible(
        form->sheet()->indexOf(form->findChild<QWidget*>(QStringLiteral("Tab:2")))));
    typeInto(form->entry(QStringLiteral("SER:Telefone")), QStringLiteral("5551234"));
    QCOMPARE(labelText(form, "CLI:NOME"), QStringLiteral("Maria da Silva"));

    // The first F2 saves the header, then calls the item form for the first garment.
    for (const auto& [garment, quantity] : {std::pair{"CALCA", "2"}, std::pair{"CAMISA", "1"}}) {
        form->insertGarment();
        if (itemForm) {
            auto* item = openedWindow<orders::CadastraItensServico>();
            QVERIFY(item);
            fillItemForm(item, garment, quantity);
            item->okButton()->click();
        }
        QVERIFY(test_support::postedCallsRan());
        QVERIFY(Fixture::settled(form));
        QVERIFY(test_support::postedCallsRan());
    }
    // 2 x 12,50 + 8,75
    QCOMPARE(orders::orderFormState(f.program.app).totalItems, money("33,75"));
    QCOMPARE(form->garments().list().rows().size(), std::size_t{2});
    // Stored while it is typed, the order is not complete yet.
    QCOMPARE(f.rows(startup::servicoTable(), "CHAVE_06").at(0).incompleto, std::uint8_t{1});
    // The shop's 3 days, or the silk's 4 once the item form priced a silk garment: shown on
    // the form, and stored by F11 below.
    const platform::DayNumber promised = workingDaysAfter(platform::today(), itemForm ? 4 : 3);
    QCOMPARE(form->entry(QStringLiteral("SER:DataPrevistaEntrega"))->text(),
             dateShown(promised));

    // "Sinal/Pago" Sim without a payment: F11 asks for it and opens the payment tab.
    form->findChild<QRadioButton*>(QStringLiteral("SER:Sinal:Radio1"))->setChecked(true);
    form->pressFinish();
    QVERIFY(!f.texts().empty());
    QVERIFY(f.texts().back().startsWith(QStringLiteral("Antes de finalizar a nota")));
    QCOMPARE(form->sheet()->currentWidget()->objectName(), QStringLiteral("Tab:2"));
    auto* pay = payInCash(*form, "33,75");
    QVERIFY(pay);
    pay->okButton()->click();
    QVERIFY(Fixture::settled(form));
    QVERIFY(test_support::postedCallsRan());
    QCOMPARE(orders::orderFormState(f.program.app).totalPaid, money("33,75"));

    // The note hands back the paid total it printed, which the form takes as its own.
    f.paidTotalPrinted = money("30");
    form->pressFinish();   // "É entrega da roupa": the default, Não
    QVERIFY(QTest::qWaitFor([&] { return form->isClosed(); }));
    QCOMPARE(orders::orderFormState(f.program.app).totalPaid, money("30"));
    const auto orders = f.rows(startup::servicoTable(), "CHAVE_06");
    QCOMPARE(orders.size(), std::size_t{1});
    const auto& o = orders[0];
    QCOMPARE(o.valorServico, money("33,75"));
    QCOMPARE(o.valorPago, money("33,75"));
    QCOMPARE(o.codigoCliente, 7);
    QCOMPARE(o.nomeCliente, QStringLiteral("Maria da Silva"));
    QCOMPARE(o.baixaServico, std::uint8_t{0});
    QCOMPARE(o.reciboEmitido, std::uint8_t{1});
    QCOMPARE(o.incompleto, std::uint8_t{0});
    QCOMPARE(o.usuarioRecebimento, QStringLiteral("Ana"));
    QCOMPARE(o.dataPrevistaEntrega.value, promised.value);
    const auto items = f.rows(startup::itensTable());
    QCOMPARE(items.size(), std::size_t{2});
    for (const auto& i : items)
        QCOMPARE(i.etiquetaEmitida, std::uint8_t{1});
    const auto payments = f.rows(startup::pagamentoTable());
    QCOMPARE(payments.size(), std::size_t{1});
    QCOMPARE(payments[0].valorParcela, money("33,75"));
    QCOMPARE(payments[0].numeroServico.raw(), 101);
    QVERIFY(payments[0].sinal.trimmed().isEmpty());
    QCOMPARE(f.rows(startup::entregadorTable())[0].numeroTalao, 101u);
    QStringList printed;
    for (const auto& r : f.printed)
        printed << QStringLiteral("%1/%2/%3").arg(r.procedure).arg(r.receiptState).arg(r.order);
    // The order's three tags in the tag's one job.
    QCOMPARE(printed, (QStringList{QStringLiteral("RelatorioServico/3/101"),
                                   QStringLiteral("ImprimeEtiquetaLavavel/0/101")}));
}

// Leaving a new order before anything was saved under it deletes it and gives its number back;
// once its header was saved the order stays with its number.
void OrderFormTest::anOrderLeftBeforeItsFirstSaveGivesItsNumberBack()
{
    Fixture f;
    CadastraServico* form = f.open(Request::Insert);
    QVERIFY(form);
    QVERIFY(QTest::qWaitFor([&] { return form->isNumbered(); }));
    QCOMPARE(f.rows(startup::servicoTable(), "CHAVE_06").size(), std::size_t{1});
    form->pressSaida();
    QVERIFY(QTest::qWaitFor([&] { return form->isClosed(); }));
    QVERIFY(f.rows(startup::servicoTable(), "CHAVE_06").empty());
    QCOMPARE(f.rows(startup::entregadorTable())[0].numeroTalao, 101u);

    form = f.open(Request::Insert);
    QVERIFY(form);
    QVERIFY(QTest::qWaitFor([&] { return form->isNumbered(); }));
    QCOMPARE(form->order().numeroServico.raw(), 101);   // the same number again
    form->insertGarment();   // the header is saved; the stand-in has nothing to add
    QVERIFY(test_support::postedCallsRan());
    QVERIFY(Fixture::settled(form));
    QVERIFY(test_support::postedCallsRan());
    form->pressSaida();      // an empty list shown: refused
    QVERIFY(!f.texts().empty());
    QCOMPARE(f.texts().back(), QStringLiteral("Cancele o recebimento antes de sair"));
    QVERIFY(!form->isClosed());
    form->pressCancela();    // Não: nothing happens
    QVERIFY(!form->isClosed());
    f.program.sink.answers = {startup::MessageButton::Sim};
    form->pressCancela();
    QVERIFY(QTest::qWaitFor([&] { return form->isClosed(); }));
    QVERIFY(f.rows(startup::servicoTable(), "CHAVE_06").empty());
    QCOMPARE(f.rows(startup::entregadorTable())[0].numeroTalao, 101u);
}

// The frame closing over a new order, as the frame does it: the form settles, then (every
// window having agreed) the frame closes it. Untouched, it goes without a question and its
// number goes back as the form closes; with "Obs" typed, the question of every form's typing
// (33) comes: "Sim" stores the header with what was typed, and the order, then holding only its
// header, is refused as "&Saída" refuses it (the form and the frame stay, the clerk cancels it
// or takes a garment); "Não" drops it, the number held until the form closes (a later "Cancelar"
// at another window finds the order whole); "Cancelar" keeps the form (and the frame) open with
// the typing. A "Sim" that cannot store says why and keeps both open: the collection kind
// missing, no number yet (the deliverer unknown), or the client lookup still open over the
// form.
void OrderFormTest::theFramesClosingOffersTheTypedHeaderForSaving_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("kinds");       // collection and delivery kinds chosen
    QTest::addColumn<int>("deliverer");    // the current deliverer (9: none such)
    QTest::addColumn<bool>("lookup");      // the client lookup left open over the form
    QTest::addColumn<int>("answer");       // 0: nothing asked
    QTest::addColumn<QString>("told");     // said after the answer
    QTest::addColumn<bool>("settled");
    const int sim = int(startup::MessageButton::Sim);
    const int nao = int(startup::MessageButton::Nao);
    const int cancelar = int(startup::MessageButton::Cancelar);
    const QString obs = QStringLiteral("PASSAR");
    QTest::newRow("nothing typed") << QString() << true << 1 << false << 0 << QString() << true;
    QTest::newRow("Obs typed, Sim")
        << obs << true << 1 << false << sim
        << QStringLiteral("Cancele o recebimento antes de sair") << false;
    QTest::newRow("Obs typed, Não") << obs << true << 1 << false << nao << QString() << true;
    QTest::newRow("Obs typed, Cancelar")
        << obs << true << 1 << false << cancelar << QString() << false;
    QTest::newRow("Obs typed, Sim, a character the file cannot hold")
        << QStringLiteral("PASSAR→") << true << 1 << false << sim
        << QStringLiteral("O campo \"Observação\" tem um caractere que o arquivo não guarda: →. "
                          "Troque-o e grave de novo.")
        << false;
    QTest::newRow("Obs typed, Sim, not numbered")
        << obs << true << 9 << false << sim
        << QStringLiteral("O registro não foi gravado: informe o entregador, que dá o número a "
                          "este recebimento.")
        << false;
    QTest::newRow("Obs typed, Sim, the client lookup open")
        << obs << true << 1 << true << sim
        << QStringLiteral("O registro não foi gravado: feche antes a janela \"Pesquisa de "
                          "Clientes\", aberta por este recebimento.")
        << false;
}

void OrderFormTest::theFramesClosingOffersTheTypedHeaderForSaving()
{
    QFETCH(QString, typed);
    QFETCH(bool, kinds);
    QFETCH(int, deliverer);
    QFETCH(bool, lookup);
    QFETCH(int, answer);
    QFETCH(QString, told);
    QFETCH(bool, settled);
    Fixture f;
    f.program.app.currentDeliverer = deliverer;
    QPointer<shell::ProcedureWindow> lookupWindow;
    f.program.app.services.procedures[QStringLiteral("PesquisaClientes")] =
        [&lookupWindow](shell::ProcedureContext& c) -> QWidget* {
        lookupWindow = new StayingWindow(c, QStringLiteral("PesquisaClientes"),
                                         QStringLiteral("Pesquisa de Clientes"));
        return lookupWindow;
    };
    CadastraServico* form = f.open(Request::Insert);
    QVERIFY(form);
    const QPointer<CadastraServico> alive = form;
    const bool numbered = deliverer == 1;
    if (numbered) {
        QVERIFY(QTest::qWaitFor([&] { return form->isNumbered(); }));
    } else {
        // No such deliverer, and no lookup in this program to choose one: told, not numbered.
        QVERIFY(test_support::postedCallsRan());
        QVERIFY(Fixture::settled(form));
        QVERIFY(!form->isNumbered());
    }
    if (kinds)
        for (const char* kind : {"SER:TipoColeta:Radio1", "SER:TipoEntrega:Radio1"})
            form->findChild<QAbstractButton*>(QString::fromLatin1(kind))->click();
    if (!typed.isEmpty()) {
        // Put in as pasted: a key cannot send every character.
        QLineEdit* obsEntry = form->entry(QStringLiteral("SER:Obs"));
        obsEntry->setFocus();
        obsEntry->insert(typed);
    }
    if (lookup) {
        form->entry(QStringLiteral("SER:Obs"))->setFocus();
        press(Qt::Key_F7);
        QVERIFY(QTest::qWaitFor([&] { return lookupWindow && form->isCalling(); }));
    }
    QVERIFY(lookup || Fixture::settled(form));
    const auto before = f.program.sink.shown.size();
    if (answer != 0)
        f.program.sink.answers = {static_cast<startup::MessageButton>(answer)};
    shell::ProcedureWindow& window = *form;
    QCOMPARE(window.settleForFrameClosing(), settled);
    const auto& shown = f.program.sink.shown;
    QCOMPARE(shown.size(), before + (answer != 0 ? 1 : 0) + (told.isEmpty() ? 0 : 1));
    if (answer != 0)
        QCOMPARE(shown[before].text,
                 QStringLiteral("Você deseja gravar as alteraçãoes deste registro?"));
    if (!told.isEmpty())
        QCOMPARE(shown.back().text, told);
    // Settling gives nothing up: a numbered order is stored, its number held by the form.
    const auto held = f.rows(startup::servicoTable(), "CHAVE_06");
    QCOMPARE(held.size(), std::size_t(numbered ? 1 : 0));
    if (!settled) {
        // "Sim" stored what was typed before the order was refused.
        if (numbered)
            QCOMPARE(held[0].obs.trimmed(),
                     told == QLatin1String("Cancele o recebimento antes de sair") ? typed
                                                                                   : QString());
        QVERIFY(!form->isClosed());
        QCOMPARE(form->entry(QStringLiteral("SER:Obs"))->text(), typed);
        if (lookupWindow) {
            QVERIFY(lookupWindow->closeWithFrame());
            QVERIFY(Fixture::settled(form));
        }
        return;
    }
    // Settled, the order held nothing: it goes with the form, its number back to the book.
    QVERIFY(window.closeWithFrame());
    QVERIFY(!alive || alive->isClosed());
    QVERIFY(f.rows(startup::servicoTable(), "CHAVE_06").empty());
    QCOMPARE(f.rows(startup::entregadorTable())[0].numeroTalao, 101u);
}

// A new order with a garment leaves only through F11, which prints its note and tags: "&Saída"
// and the frame's closing are refused with the same words whether a deposit or the whole
// amount was paid or nothing (a payment arms the finish, it does not finish), and the order
// stays as it is, nothing printed.
void OrderFormTest::aNewOrderWithGarmentsLeavesOnlyFinished_data()
{
    QTest::addColumn<QString>("paid");     // empty: no payment
    QTest::addColumn<bool>("frame");       // the frame's closing, else "&Saída"
    QTest::newRow("nothing paid, Saída") << QString() << false;
    QTest::newRow("a deposit, Saída") << QStringLiteral("5,00") << false;
    QTest::newRow("paid in full, Saída") << QStringLiteral("12,50") << false;
    QTest::newRow("a deposit, the frame's closing") << QStringLiteral("5,00") << true;
}

void OrderFormTest::aNewOrderWithGarmentsLeavesOnlyFinished()
{
    QFETCH(QString, paid);
    QFETCH(bool, frame);
    Fixture f;
    CadastraServico* form = newOrderWithACalca(f);
    QVERIFY(form);
    if (!paid.isEmpty()) {
        QVERIFY(f.payInCashByKeys(form, paid.toLatin1().constData(),
                                  {startup::MessageButton::Sim}));   // a deposit, if asked
        QCOMPARE(f.rows(startup::pagamentoTable()).size(), std::size_t{1});
    }
    f.printed.clear();
    if (frame) {
        shell::ProcedureWindow& window = *form;
        QVERIFY(!window.settleForFrameClosing());
    } else {
        QTest::mouseClick(form->button(QStringLiteral("Saida")), Qt::LeftButton);
        QVERIFY(test_support::postedCallsRan());
    }
    QCOMPARE(f.texts().back(),
             QStringLiteral("Você não pode sair enquanto não Finalizar o Recebimento"));
    QVERIFY(!form->isClosed());
    QVERIFY(f.printed.empty());
    const auto orders = f.rows(startup::servicoTable(), "CHAVE_06");
    QCOMPARE(orders.size(), std::size_t{1});
    QCOMPARE(storedGarments(f), QStringList{QStringLiteral("CALCA 12.50")});
}

// The first F2 of a new order saves its header and opens the item form; when that garment never
// comes (the item form answered "Não" at the frame's closing), the order is empty. Neither the
// frame's closing nor the form's close box leaves it behind under its number: both refuse, as
// "&Saída" does, and the clerk cancels it (which gives the number back) or takes a garment.
void OrderFormTest::aNewOrderWhoseFirstGarmentNeverCameIsNotLeftEmpty_data()
{
    QTest::addColumn<bool>("frame");   // the frame's closing, else the form's close box
    QTest::newRow("the frame's closing") << true;
    QTest::newRow("the close box") << false;
}

void OrderFormTest::aNewOrderWhoseFirstGarmentNeverCameIsNotLeftEmpty()
{
    QFETCH(bool, frame);
    Fixture f;
    if (frame) {
        f.useProgramItemForm();
        addColour(f);
    }
    CadastraServico* form = f.open(Request::Insert);
    QVERIFY(form);
    QVERIFY(QTest::qWaitFor([&] { return form->isNumbered(); }));
    typeInto(form->entry(QStringLiteral("SER:Telefone")), QStringLiteral("5551234"));
    for (const char* kind : {"SER:TipoColeta:Radio1", "SER:TipoEntrega:Radio1"})
        form->findChild<QAbstractButton*>(QString::fromLatin1(kind))->click();
    const QPointer<CadastraServico> alive = form;
    form->insertGarment();   // the header saved, then the item form
    QVERIFY(test_support::postedCallsRan());
    QCOMPARE(f.rows(startup::servicoTable(), "CHAVE_06").size(), std::size_t{1});
    if (!frame) {
        // The stand-in item form, with no garment wanted, ends at once.
        QVERIFY(Fixture::settled(form));
        QVERIFY(test_support::postedCallsRan());
        QVERIFY(form->garments().isEmpty());
        QVERIFY(!form->parentWidget()->close());
        QVERIFY(alive && !alive->isClosed());
        QCOMPARE(f.texts().back(), QStringLiteral("Cancele o recebimento antes de sair"));
        QCOMPARE(f.rows(startup::servicoTable(), "CHAVE_06").size(), std::size_t{1});
        return;
    }
    auto* item = openedWindow<orders::CadastraItensServico>();
    QVERIFY(item);
    fillItemForm(item, "CALCA", "1");
    f.program.sink.shown.clear();
    f.program.sink.answers = {startup::MessageButton::Nao};   // the item form's typing
    QVERIFY(!closeAsTheFrameDoes(f.area));
    QVERIFY(alive && !alive->isClosed());
    QCOMPARE(f.texts(),
             (std::vector<QString>{
                 QStringLiteral("Você deseja gravar as alteraçãoes deste registro?"),
                 QStringLiteral("Cancele o recebimento antes de sair")}));
    QVERIFY(f.rows(startup::itensTable()).empty());
    QCOMPARE(f.rows(startup::servicoTable(), "CHAVE_06").size(), std::size_t{1});
}

// The item form moves the order's forecast to what its fabric takes; the form shows the new
// date, which the clerk did not type: the frame's closing asks nothing for it. What the clerk
// typed before the garment is still asked about.
void OrderFormTest::aDateTheItemFormMovedIsNoTypingAtTheClosing_data()
{
    QTest::addColumn<QString>("typed");   // "Obs" before the garment
    QTest::newRow("nothing typed") << QString();
    QTest::newRow("Obs typed") << QStringLiteral("PASSAR");
}

void OrderFormTest::aDateTheItemFormMovedIsNoTypingAtTheClosing()
{
    QFETCH(QString, typed);
    Fixture f;
    f.useProgramItemForm();
    addColour(f);
    const startup::ServicoRecord o = f.storeOrder(120);
    CadastraServico* form = f.open(Request::Change, &o);
    QVERIFY(form);
    QVERIFY(test_support::postedCallsRan());
    QLineEdit* forecast = form->entry(QStringLiteral("SER:DataPrevistaEntrega"));
    const QString before = forecast->text();
    if (!typed.isEmpty())
        typeInto(form->entry(QStringLiteral("SER:Obs")), typed);
    QVERIFY(addGarmentInItemForm(form, "CALCA", "1"));
    QVERIFY2(forecast->text() != before, qPrintable(before));
    const auto told = f.program.sink.shown.size();
    f.program.sink.answers = {startup::MessageButton::Cancelar};
    shell::ProcedureWindow& window = *form;
    QCOMPARE(window.settleForFrameClosing(), typed.isEmpty());
    QCOMPARE(f.program.sink.shown.size(), told + (typed.isEmpty() ? 0 : 1));
}

// The item form of a garment holds its typing as the frame closes, its brand picker open over
// it: "Sim" stores nothing while the picker waits, and the clerk is told why, as the order form
// tells it of its own windows; the picker and both forms stay open.
void OrderFormTest::theGarmentFormsClosingSimWithItsPickerOpenSaysWhyNothingWasStored()
{
    Fixture f;
    f.useProgramItemForm();
    addColour(f);
    CadastraServico* form = f.open(Request::Insert);
    QVERIFY(form);
    QVERIFY(QTest::qWaitFor([&] { return form->isNumbered(); }));
    typeInto(form->entry(QStringLiteral("SER:Telefone")), QStringLiteral("5551234"));
    press(Qt::Key_F2);   // the header stored, the item form of the first garment
    auto* item = openedWindow<orders::CadastraItensServico>();
    QVERIFY(item);
    fillItemForm(item, "CALCA", "1");
    QTest::mouseClick(item->findChild<QPushButton*>(QStringLiteral("Selecao:2")),
                      Qt::LeftButton);
    const QPointer<orders::TagPicker> picker = openedWindow<orders::TagPicker>();
    QVERIFY(picker);
    f.program.sink.shown.clear();
    f.program.sink.answers = {startup::MessageButton::Sim};
    QVERIFY(!closeAsTheFrameDoes(f.area));
    QCOMPARE(f.texts(),
             (std::vector<QString>{
                 QStringLiteral("Você deseja gravar as alteraçãoes deste registro?"),
                 QStringLiteral("O registro não foi gravado: feche antes a janela \"%1\", "
                                "aberta por esta peça.")
                     .arg(picker->windowTitle())}));
    QVERIFY(f.rows(startup::itensTable()).empty());
    QVERIFY(picker && !picker->isClosed());
    QVERIFY(!item->isClosed() && !form->isClosed());
}

// Another station closes the day while a clerk takes a new order (CALCA, 12,50). "Ca&ncela" is
// refused as the order browse's cancel is, in its words, and the order stays open. F11 on the
// order paid in full asks "É entrega da roupa"; "Sim", a hand-over on the closed day, is refused,
// and the form's order is as it was before the question: the next F11 asks again, and "Não"
// finishes it (stored complete and open, no delivery date).
void OrderFormTest::aClosedDayRefusesANewOrdersHandOverAndCancelAndChangesNothing_data()
{
    QTest::addColumn<bool>("cancel");   // "Ca&ncela", else F11 after paying in full
    QTest::newRow("Cancela") << true;
    QTest::newRow("F11, Sim then Não") << false;
}

void OrderFormTest::aClosedDayRefusesANewOrdersHandOverAndCancelAndChangesNothing()
{
    QFETCH(bool, cancel);
    Fixture f;
    CadastraServico* form = newOrderWithACalca(f);
    QVERIFY(form);
    if (!cancel)
        QVERIFY(f.payInCashByKeys(form, "12,50"));
    const platform::DayNumber today = platform::today();
    {
        shell::ProcedureContext c(f.program.app);
        QCOMPARE(orders::closeDate(c.data(), today).outcome, orders::ClosingOutcome::Closed);
    }
    const QString closed = orders::closedDateMessage(today);
    const QString handOver = QStringLiteral("É entrega da roupa");
    const auto storedOrder = [&f] { return f.rows(startup::servicoTable(), "CHAVE_06").at(0); };
    f.program.sink.shown.clear();
    f.program.sink.answers = {startup::MessageButton::Sim};
    if (cancel)
        QTest::mouseClick(form->button(QStringLiteral("Cancela")), Qt::LeftButton);
    else
        press(Qt::Key_F11);
    QVERIFY(test_support::postedCallsRan());
    QCOMPARE(f.texts(),
             (std::vector<QString>{
                 cancel ? QStringLiteral("Vai cancelar este lançamento ainda incompleto")
                        : handOver,
                 closed}));
    QVERIFY(!form->isClosed());
    startup::ServicoRecord o = storedOrder();
    QCOMPARE(int(o.baixaServico), 0);
    QVERIFY(o.dataEntrega.isNull());
    QVERIFY(o.obs.trimmed().isEmpty());
    QCOMPARE(int(o.incompleto), 1);
    if (cancel)
        return;
    f.program.sink.shown.clear();
    f.program.sink.answers = {startup::MessageButton::Nao};
    QVERIFY(Fixture::leaveForm(form, nullptr, Qt::Key_F11));
    QCOMPARE(f.texts().front(), handOver);
    o = storedOrder();
    QCOMPARE(int(o.incompleto), 0);
    QCOMPARE(int(o.baixaServico), 0);
    QVERIFY(o.dataEntrega.isNull());
    QCOMPARE(o.valorPago, money("12,50"));
}

// Without "Finaliza" the F11 button is hidden and the key stores nothing; without "2a Via" the
// F10 button is hidden and the key prints nothing, from the opening on.
void OrderFormTest::theFinishingAndSecondCopyRightsHoldFromTheOpening()
{
    Fixture f;
    const startup::ServicoRecord o = f.storeOrder(120);
    f.program.app.services.accessMask = [](const QString& p, const QString&) -> std::uint32_t {
        return p == QLatin1String("CadastraServico") ? 0b0001u : ~0u;
    };
    CadastraServico* form = f.open(Request::Change, &o);
    QVERIFY(form);
    QVERIFY(!form->button(QStringLiteral("OK:1"))->isVisible());
    QVERIFY(!form->button(QStringLiteral("OK:2"))->isVisible());
    const auto printedBefore = f.printed.size();   // the order number window
    QTest::keyClick(form, Qt::Key_F10);
    QTest::keyClick(form, Qt::Key_F11);
    form->pressFinish();
    form->pressSecondCopy();
    QVERIFY(test_support::postedCallsRan());
    QVERIFY(!form->isClosed());
    QCOMPARE(f.printed.size(), printedBefore);
    QCOMPARE(f.rows(startup::servicoTable(), "CHAVE_06")[0].valorServico, money("0"));
}

void OrderFormTest::aSecondOrderFormBringsTheOpenOneToTheFront()
{
    Fixture f;
    CadastraServico* form = f.open(Request::Insert);
    QVERIFY(form);
    QVERIFY(QTest::qWaitFor([&] { return form->isNumbered(); }));
    shell::ProcedureContext other(f.program.app);
    other.setGlobalRequest(Request::Insert);
    QCOMPARE(f.program.app.services.procedures.at(QStringLiteral("CadastraServico"))(other),
             nullptr);
    QCOMPARE(f.rows(startup::servicoTable(), "CHAVE_06").size(), std::size_t{1});
}

// Ctrl+Shift in "Nosso Nº" takes the value of the order last saved by any order form; in a
// locked entry (the phone of an order being changed) it changes nothing.
void OrderFormTest::theHistoryKeyRepeatsAFieldOfTheLastSavedOrder()
{
    Fixture f;
    startup::ServicoRecord last;
    last.nossoNumero = QStringLiteral("X-77");
    last.telefone = QStringLiteral("9999999");
    f.program.app.formHistory[QStringLiteral("CadastraServico")] =
        startup::servicoTable().toRecord(last);
    const startup::ServicoRecord o = f.storeOrder(170);
    CadastraServico* form = f.open(Request::Change, &o);
    QVERIFY(form);
    QLineEdit* nosso = form->entry(QStringLiteral("SER:NossoNumero"));
    nosso->setFocus();
    QTest::keyPress(nosso, Qt::Key_Shift, Qt::ControlModifier);
    QCOMPARE(nosso->text(), QStringLiteral("X-77"));
    QCOMPARE(form->order().telefone.trimmed(), QString());
}

// On a new order a telephone chooses its client, and the order takes it with the client only:
// one that finds no client (the client browse not chosen from) leaves the order as it was; the
// history key in the phone repeats the last order's telephone as if typed, client and all.
void OrderFormTest::aTelephoneGoesOnTheOrderOnlyWithItsClient()
{
    Fixture f;
    startup::ServicoRecord last;
    last.telefone = QStringLiteral("5551234");
    f.program.app.formHistory[QStringLiteral("CadastraServico")] =
        startup::servicoTable().toRecord(last);
    CadastraServico* form = f.open(Request::Insert);
    QVERIFY(form);
    QVERIFY(QTest::qWaitFor([&] { return form->isNumbered(); }));
    QLineEdit* phone = form->entry(QStringLiteral("SER:Telefone"));
    typeInto(phone, QStringLiteral("7770000"));
    QVERIFY(Fixture::settled(form));
    QCOMPARE(form->order().telefone.trimmed(), QString());
    QCOMPARE(labelText(form, "CLI:NOME"), QString());

    phone->setFocus();
    QTest::keyPress(phone, Qt::Key_Shift, Qt::ControlModifier);
    QCOMPARE(phone->text(), QStringLiteral("5551234"));
    QCOMPARE(labelText(form, "CLI:NOME"), QStringLiteral("Maria da Silva"));
    QCOMPARE(form->order().telefone.trimmed(), QStringLiteral("5551234"));

    typeInto(phone, QStringLiteral("7770000"));
    QVERIFY(Fixture::settled(form));
    QCOMPARE(form->order().telefone.trimmed(), QStringLiteral("5551234"));
    QCOMPARE(labelText(form, "CLI:NOME"), QStringLiteral("Maria da Silva"));
    // The telephone no client has is still not taken: F2 looks it up again, and no garment
    // comes while the lookup is left without a choice.
    const auto told = f.texts().size();
    press(Qt::Key_F2);
    QVERIFY(Fixture::settled(form));
    QCOMPARE(f.texts().size(), told + 1);   // the client lookup, which this program lacks
    QCOMPARE(f.rows(startup::itensTable()).size(), std::size_t{0});
    QCOMPARE(phone->text(), QStringLiteral("7770000"));
    // Maria's telephone again from the history key: the first garment stores the order with
    // its client.
    phone->setFocus();
    QTest::keyPress(phone, Qt::Key_Shift, Qt::ControlModifier);
    QVERIFY(f.addGarmentsByF2(form, {{1, 3, "1"}}));
    const auto stored = f.rows(startup::servicoTable(), "CHAVE_06");
    QCOMPARE(stored.size(), std::size_t{1});
    QCOMPARE(stored[0].codigoCliente, 7);
    QCOMPARE(stored[0].nomeCliente.trimmed(), QStringLiteral("Maria da Silva"));
    QCOMPARE(stored[0].telefone.trimmed(), QStringLiteral("5551234"));
    QCOMPARE(phone->text(), QStringLiteral("5551234"));
}

// On an order of 100,00: 30,00 outside a hand-over asks the deposit question (Sim stores it as
// "SINAL" with the deposit receipt state); at a hand-over the same value is refused and
// nothing is stored; a value above the total is refused.
void OrderFormTest::aShortPaymentIsADepositOutsideAHandOverAndRefusedAtOne()
{
    struct Case {
        bool handOver;
        const char* value;
        std::vector<startup::MessageButton> answers;
        std::size_t stored;
        const char* sinal;
        const char* message;
    };
    const Case cases[] = {
        {false, "30", {startup::MessageButton::Sim}, 1, "S",
         "O total pago está menor que o total a receber.\nO recibo sairá como SINAL"},
        {true, "30", {}, 0, "",
         "O valor pago está menor que o total a receber, no entanto não pode haver SINAL na "
         "saída da nota"},
        {false, "100,01", {}, 0, "", "Pagamento não pode ser maior que o total a receber"},
    };
    for (const Case& c : cases) {
        Fixture f;
        const startup::ServicoRecord o = f.storeOrder(130, "100");
        orders::orderFormState(f.program.app).handOverMode = c.handOver;
        CadastraServico* form = f.open(Request::Change, &o);
        QVERIFY(form);
        QCOMPARE(orders::orderFormState(f.program.app).totalItems, money("100"));
        f.program.sink.answers.assign(c.answers.begin(), c.answers.end());
        auto* pay = payInCash(*form, c.value);
        QVERIFY(pay);
        QVERIFY(!f.texts().empty());
        QCOMPARE(f.texts().back(), QString::fromUtf8(c.message));
        pay->okButton()->click();   // a zeroed value: "baixa com valor zero" answered Não
        if (c.stored == 0)
            pay->cancelButton()->click();
        QVERIFY(Fixture::settled(form));
        const auto payments = f.rows(startup::pagamentoTable());
        QCOMPARE(payments.size(), c.stored);
        if (c.stored) {
            QCOMPARE(payments[0].sinal, QString::fromLatin1(c.sinal));
            QCOMPARE(orders::orderFormState(f.program.app).receiptState, 2);
        }
    }
}

// A hand-over: the payment tab is selected and the header locked; the rest paid and F11
// answered "Sim" settles the order today by the operator, and no note prints.
void OrderFormTest::aHandOverSettlesTheOrderWhenTheRestIsPaid()
{
    Fixture f;
    const startup::ServicoRecord o = f.storeOrder(150, "100");
    {
        shell::ProcedureContext c(f.program.app);
        auto& t = c.useTable(startup::pagamentoTable());
        startup::PagamentoRecord deposit;
        deposit.codigoEntregador = 1;
        deposit.numeroServico = o.numeroServico;
        deposit.formaPagamento = QStringLiteral("Dinheiro");
        deposit.valorParcela = money("40");
        deposit.sinal = QStringLiteral("S");
        QVERIFY(test_support::addRows(t, std::vector{deposit}));
    }
    orders::orderFormState(f.program.app).handOverMode = true;
    CadastraServico* form = f.open(Request::Change, &o);
    QVERIFY(form);
    QCOMPARE(form->sheet()->currentWidget()->objectName(), QStringLiteral("Tab:2"));
    QVERIFY(!form->entry(QStringLiteral("SER:NossoNumero"))->isEnabled());
    QCOMPARE(form->button(QStringLiteral("OK:1"))->text(), QStringLiteral("F11 Finaliza Entrega"));
    // What is owed is shown, and the hand-over's payment starts at it: cash, F2.
    QCOMPARE(labelText(form, "LOC:ValorDevido"), QStringLiteral("60,00"));
    form->insertPayment();
    auto* pay = openedWindow<CadastraItensPagamento>();
    QVERIFY(pay);
    QCOMPARE(pay->valueEntry()->text(), QStringLiteral("60,00"));
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(pay->dateEntry()));
    press(Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_D);
    QCOMPARE(pay->formList()->currentText(), QStringLiteral("Dinheiro"));
    press(Qt::Key_F2);
    QVERIFY(Fixture::settled(form));
    QVERIFY(test_support::postedCallsRan());
    const auto printedBefore = f.printed.size();   // the order number window
    f.program.sink.answers = {startup::MessageButton::Sim};   // "É entrega da roupa"
    form->pressFinish();
    QVERIFY(QTest::qWaitFor([&] { return form->isClosed(); }));
    const auto stored = f.rows(startup::servicoTable(), "CHAVE_06")[0];
    QCOMPARE(stored.baixaServico, std::uint8_t{1});
    QCOMPARE(stored.dataEntrega.value, platform::today().value);
    QCOMPARE(stored.usuarioEntrega, QStringLiteral("Ana"));
    QCOMPARE(stored.valorPago, money("100"));
    QCOMPARE(stored.valorDeve, money("0"));
    // The money taken at the hand-over is marked so: a reversal gives it back.
    const auto payments = f.rows(startup::pagamentoTable());
    QCOMPARE(payments.size(), std::size_t{2});
    QCOMPARE(payments[0].sinal, QStringLiteral("S"));
    QCOMPARE(payments[1].sinal, QStringLiteral("E"));
    QCOMPARE(payments[1].valorParcela, money("60"));
    QCOMPARE(payments[1].formaPagamento, QStringLiteral("Dinheiro"));
    QCOMPARE(f.printed.size(), printedBefore);
    QVERIFY(!orders::orderFormState(f.program.app).handOverMode);
}

// A short cash payment typed and confirmed with F2, while the message window takes the focus
// from the value: the deposit question comes once and its "Não" holds (nothing stored, the
// value back at 0,00 to be typed over); typed again and answered "Sim" it is stored as a
// deposit. With today closed the refusal comes once, before the payment form opens.
void OrderFormTest::aShortPaymentIsAskedAboutOnceAndItsAnswerHolds()
{
    const QString deposit = QStringLiteral("O total pago está menor que o total a receber.");
    for (const bool closedToday : {false, true}) {
        Fixture f;
        ModalSink modal(f.program.sink);
        f.program.app.messages = &modal;
        const startup::ServicoRecord o = f.storeOrder(130, "100");
        if (closedToday) {
            shell::ProcedureContext c(f.program.app);
            auto& t = c.useTable(startup::fechamentoTable());
            startup::FechamentoRecord closed;
            closed.dataFechamento = platform::today();
            QVERIFY(test_support::addRows(t, std::vector{closed}));
        }
        CadastraServico* form = f.open(Request::Change, &o);
        QVERIFY(form);
        clickTab(form, "Tab:2");
        if (closedToday) {
            // One message, the refusal naming the closed movement; no payment form to type in.
            const std::size_t shownBefore = f.texts().size();
            QTest::mouseClick(form->payments().view().viewport(), Qt::LeftButton);
            press(Qt::Key_F2);
            QVERIFY(!test_support::openWindow<CadastraItensPagamento>());
            QCOMPARE(f.texts().size(), shownBefore + 1);
            QVERIFY(f.texts().back().contains(QStringLiteral("fechad")));
            QVERIFY(f.rows(startup::pagamentoTable()).empty());
            continue;
        }
        CadastraItensPagamento* pay = nullptr;
        startCashPaymentByKeys(form, pay);
        QVERIFY(pay);
        press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(pay->valueEntry()));
        QTest::keyClicks(pay->valueEntry(), QStringLiteral("20"));
        f.program.sink.answers = {startup::MessageButton::Nao, startup::MessageButton::Nao};
        press(Qt::Key_F2);
        QVERIFY(f.rows(startup::pagamentoTable()).empty());
        QVERIFY(!pay->isClosed());
        QCOMPARE(countStartingWith(f.texts(), deposit), std::size_t{1});
        QCOMPARE(f.texts().back(),
                 QStringLiteral("O total pago está menor que o total a receber.\nO recibo "
                                "sairá como SINAL"));
        QCOMPARE(pay->valueEntry()->text(), QStringLiteral("0,00"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(pay->valueEntry()));
        QTest::keyClicks(pay->valueEntry(), QStringLiteral("20"));
        QCOMPARE(pay->valueEntry()->text(), QStringLiteral("20"));
        f.program.sink.answers = {startup::MessageButton::Sim};
        press(Qt::Key_F2);
        QVERIFY(Fixture::settled(form));
        QCOMPARE(countStartingWith(f.texts(), deposit), std::size_t{2});
        const auto payments = f.rows(startup::pagamentoTable());
        QCOMPARE(payments.size(), std::size_t{1});
        QCOMPARE(payments[0].valorParcela, money("20"));
        QCOMPARE(payments[0].sinal, QStringLiteral("S"));
        QCOMPARE(payments[0].formaPagamento, QStringLiteral("Dinheiro"));
        QCOMPARE(orders::orderFormState(f.program.app).receiptState, 2);
        QCOMPARE(labelText(form, "LOC:ValorDevido"), QStringLiteral("80,00"));
    }
}

// The main frame's toolbar as the order form sets it up: in insert only save-and-insert and the
// history; in a change the save-and-move buttons; with the payment list in focus the list's own
// moves and buttons. The scroll keys move the current tab's list from any control of the tab.
void OrderFormTest::theToolbarAndTheScrollKeysWorkOnTheFormAndItsLists()
{
    Fixture f;
    CadastraServico* form = f.open(Request::Insert);
    QVERIFY(form);
    QVERIFY(QTest::qWaitFor([&] { return form->isNumbered(); }));
    QVERIFY(test_support::postedCallsRan());
    for (const int code : {2000, 2008, 2011})
        QVERIFY2(f.area.enabled(code), qPrintable(QString::number(code)));
    for (const int code : {2001, 2002, 2004, 2005, 2006, 2007, 2009, 2010})
        QVERIFY2(!f.area.enabled(code), qPrintable(QString::number(code)));
    QCOMPARE(f.area.tip(2008), QStringLiteral("Grava registro e inclui outro"));
    QVERIFY(!f.area.press(form, 2004));
    form->pressSaida();
    QVERIFY(QTest::qWaitFor([&] { return form->isClosed(); }));

    // An order with three garments and two payments, changed.
    const startup::ServicoRecord o = f.storeOrder(140, "10");
    {
        shell::ProcedureContext c(f.program.app);
        auto& items = c.useTable(startup::itensTable());
        std::vector<startup::ItensRecord> more(2);
        for (std::size_t i = 0; i < more.size(); ++i) {
            more[i].codigoEntregador = 1;
            more[i].numeroServico = *platform::Decimal<7, 0>::fromRaw(140);
            more[i].nomeRoupa = i == 0 ? QStringLiteral("CAMISA") : QStringLiteral("SAIA");
        }
        QVERIFY(test_support::addRows(items, more));
        auto& payments = c.useTable(startup::pagamentoTable());
        std::vector<startup::PagamentoRecord> paid(2);
        for (std::size_t i = 0; i < paid.size(); ++i) {
            paid[i].codigoEntregador = 1;
            paid[i].numeroServico = o.numeroServico;
            paid[i].formaPagamento = QStringLiteral("Dinheiro");
            paid[i].valorParcela = money(i == 0 ? "3" : "4");
        }
        QVERIFY(test_support::addRows(payments, paid));
    }
    form = f.open(Request::Change, &o);
    QVERIFY(form);
    QVERIFY(test_support::postedCallsRan());
    for (const int code : {2000, 2004, 2005, 2006, 2007, 2008, 2009, 2011})
        QVERIFY2(f.area.enabled(code), qPrintable(QString::number(code)));
    QCOMPARE(f.area.tip(2004), QStringLiteral("Grava alterações e vai para o último registro"));

    // From "Nosso Nº" the keys move the garments.
    QTest::mouseClick(form->entry(QStringLiteral("SER:NossoNumero")), Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), form->entry(QStringLiteral("SER:NossoNumero")));
    const auto garment = [form] { return form->garments().view().currentIndex().row(); };
    QCOMPARE(garment(), 0);
    press(Qt::Key_Down);
    QCOMPARE(garment(), 1);
    press(Qt::Key_End);
    QCOMPARE(garment(), 2);
    QCOMPARE(form->garments().view().currentIndex().data().toString().trimmed(),
             QStringLiteral("SAIA"));
    press(Qt::Key_Home);
    QCOMPARE(garment(), 0);
    QCOMPARE(QApplication::focusWidget(), form->entry(QStringLiteral("SER:NossoNumero")));

    // The payment list in focus: the toolbar is the list's.
    clickTab(form, "Tab:2");
    QTest::mouseClick(form->payments().view().viewport(), Qt::LeftButton, {},
                      form->payments().view().visualRect(
                          form->payments().view().model()->index(0, 0)).center());
    QVERIFY(test_support::postedCallsRan());
    QVERIFY(!f.area.enabled(2011));
    for (const int code : {2000, 2001, 2002, 2004, 2008, 2009, 2010})
        QVERIFY2(f.area.enabled(code), qPrintable(QString::number(code)));
    QCOMPARE(f.area.tip(2000), QStringLiteral("Incluir novo registro"));
    const auto payment = [form] { return form->payments().view().currentIndex().row(); };
    QCOMPARE(payment(), 0);
    QVERIFY(f.area.press(form, 2008));
    QCOMPARE(payment(), 1);
    QVERIFY(f.area.press(form, 2000));   // a new payment
    auto* pay = openedWindow<CadastraItensPagamento>();
    QVERIFY(pay);
    QCOMPARE(int(pay->request()), int(Request::Insert));
    pay->cancelButton()->click();
    QVERIFY(Fixture::settled(form));
    QVERIFY(test_support::postedCallsRan());
    QVERIFY(f.area.enabled(2010));   // back on the list: the list's toolbar again
    QVERIFY(!f.area.enabled(2011));
    QCOMPARE(f.rows(startup::servicoTable(), "CHAVE_06").size(), std::size_t{1});
}

// An order whose form was never finished (its station stopped while it was typed) is opened
// from the browse with F4: the form says it is incomplete, and F11 completes it as it would a
// new order, the washable tags included. An order completed before prints the tags it still
// owes, and no tag printed before.
void OrderFormTest::anOrderNeverCompletedIsCompletedLaterWithItsTags_data()
{
    QTest::addColumn<bool>("incomplete");
    QTest::addColumn<bool>("tagsPrinted");   // ITE:ETIQUETAEMITIDA before
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("printed");
    const QStringList note{QStringLiteral("RelatorioServico")};
    const QStringList withTags = note + QStringList{QStringLiteral("ImprimeEtiquetaLavavel")};
    QTest::newRow("never completed")
        << true << false << QStringLiteral("* INCOMPLETO *") << withTags;   // both, one job
    QTest::newRow("completed before, tags due")
        << false << false << QStringLiteral("* ABERTO *") << withTags;
    QTest::newRow("completed before, tags printed")
        << false << true << QStringLiteral("* ABERTO *") << note;
}

void OrderFormTest::anOrderNeverCompletedIsCompletedLaterWithItsTags()
{
    QFETCH(bool, incomplete);
    QFETCH(bool, tagsPrinted);
    QFETCH(QString, status);
    QFETCH(QStringList, printed);
    Fixture f;
    // As the browse calls the form for a change.
    orders::orderFormState(f.program.app).printTags = false;
    startup::ServicoRecord o;
    o.codigoEntregador = 1;
    o.numeroServico = *platform::Decimal<9, 0>::fromRaw(160);
    o.tipoColeta = o.tipoEntrega = QStringLiteral("B");
    o.telefone = QStringLiteral("5551234");
    o.incompleto = incomplete ? 1 : 0;
    startup::ItensRecord pants;
    pants.codigoEntregador = 1;
    pants.numeroServico = *platform::Decimal<7, 0>::fromRaw(160);
    pants.nomeRoupa = QStringLiteral("CALCA");
    pants.quantidade = *platform::Decimal<7, 2>::parse("2");
    pants.precoTotal = money("25");
    pants.emiteEtiqueta = 1;
    pants.etiquetaEmitida = tagsPrinted ? 1 : 0;
    {
        shell::ProcedureContext c(f.program.app);
        QVERIFY(test_support::addRows(c.useTable(startup::servicoTable()), std::vector{o}));
        QVERIFY(test_support::addRows(c.useTable(startup::itensTable()), std::vector{pants}));
    }
    CadastraServico* form = f.open(Request::Change, &o);
    QVERIFY(form);
    QCOMPARE(labelText(form, "LOC:Status"), status);
    f.printed.clear();   // the order number window
    QTest::keyClick(form->entry(QStringLiteral("SER:NossoNumero")), Qt::Key_F11);
    QVERIFY(QTest::qWaitFor([&] { return form->isClosed(); }));
    QStringList procedures;
    for (const auto& r : f.printed)
        procedures << r.procedure;
    QCOMPARE(procedures, printed);
    const auto stored = f.rows(startup::servicoTable(), "CHAVE_06");
    QCOMPARE(stored.size(), std::size_t{1});
    QCOMPARE(stored[0].incompleto, std::uint8_t{0});
    QCOMPARE(stored[0].valorServico, money("25"));
    QCOMPARE(stored[0].reciboEmitido, std::uint8_t{1});
    QCOMPARE(f.rows(startup::itensTable())[0].etiquetaEmitida, std::uint8_t{1});
}

// Another station took an order yesterday and typed a garment whose fabric needs more days
// than the shop's; it was killed before F11. Today the order is opened from the browse with F4
// and completed with F11: the date stored, shown by the form and the browse, and handed to the
// note is the one the garment needed, not the shop's. Two rounds, two fabrics.
void OrderFormTest::anOrderTypedAtAStoppedStationKeepsItsGarmentsDate()
{
    Fixture f;
    auto& app = f.program.app;
    {
        test_support::ShopData shop;
        shop.fabric(4, QStringLiteral("LA"), 5);   // wool: 5 days, the shop's are 3
        QVERIFY(f.store(shop));
    }
    const platform::DayNumber yesterday{platform::today().value - 1};
    struct Round {
        const char* tecido;
        int days;
    };
    for (const Round round : {Round{"SEDA", 4}, Round{"LA", 5}}) {
        QProcess station;
        station.start(QStringLiteral(ORDERS_CHILD),
                      {app.folders.data, QStringLiteral("garment"), QStringLiteral("1"),
                       QString::number(yesterday.value), QStringLiteral("CALCA"),
                       QString::fromLatin1(round.tecido), QStringLiteral("1")});
        QVERIFY(station.waitForStarted(5000));
        const QString line = test_support::nextLine(station);
        QVERIFY2(line.startsWith(QStringLiteral("garment ")),
                 qPrintable(line + QString::fromLocal8Bit(station.readAllStandardError())));
        const std::int64_t number = line.mid(8).toLongLong();
        station.kill();
        QVERIFY(station.waitForFinished(5000));

        const platform::DayNumber needed = workingDaysAfter(yesterday, round.days);
        QVERIFY(needed != workingDaysAfter(yesterday, f.settings.qtdadeDiasEntrega));
        // The browse opened on the order: F4, then F11.
        auto* browse = frame_test::openInArea<orders::PesquisaServico>(app, f.area);
        QVERIFY(browse);
        QTableView* list = browse->listWidget();
        QTRY_VERIFY(list->model()->rowCount() > 0);
        int row = -1;
        QTRY_VERIFY([&] {
            for (int r = 0; r < list->model()->rowCount(); ++r)
                if (list->model()->index(r, 0).data().toString().trimmed().toLongLong() == number)
                    row = r;
            return row >= 0;
        }());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(row, 0)).center());
        QVERIFY(Fixture::settled(browse));
        QTRY_COMPARE(browse->detail(QStringLiteral("SER:DataPrevistaEntrega"))->text(),
                     dateShown(needed));
        CadastraServico* form = order_form_test::formOpenedBy(Qt::Key_F4);
        QVERIFY(form);
        QCOMPARE(form->entry(QStringLiteral("SER:DataPrevistaEntrega"))->text(),
                 dateShown(needed));
        f.printed.clear();
        QVERIFY(Fixture::leaveForm(form, browse, [form] {
            QTest::keyClick(form->entry(QStringLiteral("SER:NossoNumero")), Qt::Key_F11);
        }));
        startup::ServicoRecord stored;
        for (const auto& o : f.rows(startup::servicoTable(), "CHAVE_06"))
            if (o.numeroServico.raw() == number)
                stored = o;
        QCOMPARE(stored.incompleto, std::uint8_t{0});
        QCOMPARE(stored.dataLancamento.value, yesterday.value);
        QCOMPARE(stored.dataPrevistaEntrega.value, needed.value);
        // The note printed reads the order as stored: its key is handed over.
        QVERIFY(!f.printed.empty());
        QCOMPARE(f.printed.front().procedure, QStringLiteral("RelatorioServico"));
        QCOMPARE(f.printed.front().order, number);
        QTRY_COMPARE(browse->detail(QStringLiteral("SER:DataPrevistaEntrega"))->text(),
                     dateShown(needed));
        const QPointer<orders::PesquisaServico> closing(browse);
        browse->findChild<QPushButton*>(QStringLiteral("Close"))->click();
        QTRY_VERIFY(!closing || closing->isClosed());
    }
}

// Today is closed: F2 in the order browse says so, naming the day, and opens no form; no
// number is taken from the book and no order is stored. Once the closing is of another day,
// F2 takes the order again.
void OrderFormTest::aNewOrderOnAClosedDayIsRefusedBeforeItIsNumbered()
{
    Fixture f;
    auto& app = f.program.app;
    const auto closeDay = [&app](platform::DayNumber day) {
        shell::ProcedureContext c(app);
        auto& closed = c.useTable(startup::fechamentoTable());
        closed.rec = startup::FechamentoRecord{};
        closed.rec.dataFechamento = day;
        return static_cast<bool>(closed.add());
    };
    QVERIFY(closeDay(platform::today()));
    auto* browse = f.openBrowse();
    QVERIFY(browse);
    f.program.sink.shown.clear();
    press(Qt::Key_F2);
    QVERIFY(Fixture::settled(browse));
    QVERIFY(test_support::postedCallsRan());
    QCOMPARE(f.texts(),
             std::vector{QStringLiteral("Movimento de %1 não pode ser alterado. Se encontra fechado")
                             .arg(dateShown(platform::today()))});
    QCOMPARE(f.program.sink.shown[0].caption, QStringLiteral("Aviso"));
    QVERIFY(!test_support::openWindow<CadastraServico>());
    QVERIFY(f.rows(startup::servicoTable()).empty());
    QCOMPARE(f.rows(startup::entregadorTable()).at(0).numeroTalao, 101u);

    // Yesterday closed instead: today takes its order, numbered from the book.
    {
        shell::ProcedureContext c(app);
        auto& closed = c.useTable(startup::fechamentoTable());
        closed.setPhysical();
        QVERIFY(closed.next());
        QVERIFY(closed.remove());
    }
    QVERIFY(closeDay(platform::DayNumber{platform::today().value - 1}));
    browse->listWidget()->setFocus();
    CadastraServico* form = order_form_test::newOrderByF2();
    QVERIFY(form);
    QCOMPARE(form->order().numeroServico.raw(), 101);
}

// A day at the counter, by keys in the program's windows: in the order browse F2 takes a new
// order; the client is found by the phone typed; two garments are picked by typing their names
// and their quantities typed; a cash deposit; F11 prints the deposit note and one tag per piece
// and the browse shows the order with what is owed and the date promised (the silk's 4 days).
// Then F9 hands the garments over: the balance is offered, paid in cash, and F11 settles it.
// The hand-over is reversed, the day closed, and the order of the closed day keeps its garments
// and its deposit against F4 and F6.
void OrderFormTest::aDayAtTheCounter()
{
    Fixture f;
    auto& app = f.program.app;
    f.useProgramItemForm();
    {
        shell::ProcedureContext c(app);
        QVERIFY(test_support::addRows(c.useTable(startup::corTable()),
                                      std::vector<startup::CorRecord>{
                                          {1, QStringLiteral("AZUL")},
                                          {2, QStringLiteral("BRANCO")}}));
    }
    auto* browse = f.openBrowse();
    QVERIFY(browse);
    QTableView* list = browse->listWidget();

    // F2: a new order, numbered from the receipt book, for the client found by her phone.
    CadastraServico* form = order_form_test::newOrderForTheClient();
    QVERIFY(form);
    QCOMPARE(labelText(form, "CLI:NOME"), QStringLiteral("Maria da Silva"));

    // Two garments, each by F2 in the item form.
    struct Garment {
        const char* roupa;
        const char* cor;
        const char* quantity;
    };
    for (const Garment& g : {Garment{"CALCA", "AZUL", "2"}, Garment{"CAMISA", "BRANCO", "1"}}) {
        press(Qt::Key_F2);
        auto* item = openedWindow<orders::CadastraItensServico>();
        QVERIFY(item);
        QTRY_COMPARE(QApplication::focusWidget(), item->findChild<QWidget*>(QStringLiteral("List")));
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(g.roupa));
        press(Qt::Key_Tab);
        press(Qt::Key_Tab);
        press(Qt::Key_Tab);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("SEDA"));
        press(Qt::Key_Tab);
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(g.cor));
        press(Qt::Key_Tab);
        press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(),
                 item->findChild<QWidget*>(QStringLiteral("ITE:Quantidade")));
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(g.quantity));
        press(Qt::Key_Tab);
        press(Qt::Key_F2);
        QVERIFY(Fixture::settled(form));
        QVERIFY(test_support::postedCallsRan());
    }
    QCOMPARE(labelText(form, "GLO:TotalItem"), QStringLiteral("33,75"));   // 2 x 12,50 + 8,75
    const platform::DayNumber promised = workingDaysAfter(platform::today(), 4);
    QCOMPARE(form->entry(QStringLiteral("SER:DataPrevistaEntrega"))->text(),
             dateShown(promised));

    // A deposit of 20,00 in cash ("Sim" to the deposit question).
    QVERIFY(f.payInCashByKeys(form, "20", {startup::MessageButton::Sim}));
    QCOMPARE(labelText(form, "LOC:ValorDevido"), QStringLiteral("13,75"));

    // F11: stored, the deposit note and one tag per piece printed.
    f.printed.clear();
    QVERIFY(Fixture::leaveForm(form, browse, Qt::Key_F11));
    QStringList printed;
    for (const auto& r : f.printed)
        printed << QStringLiteral("%1/%2/%3").arg(r.procedure).arg(r.receiptState).arg(r.order);
    QCOMPARE(printed, (QStringList{QStringLiteral("RelatorioServico/2/101"),
                                   QStringLiteral("ImprimeEtiquetaLavavel/0/101")}));
    auto stored = f.rows(startup::servicoTable(), "CHAVE_06");
    QCOMPARE(stored.size(), std::size_t{1});
    QCOMPARE(stored[0].numeroServico.raw(), 101);
    QCOMPARE(stored[0].codigoCliente, 7);
    QCOMPARE(stored[0].valorServico, money("33,75"));
    QCOMPARE(stored[0].valorPago, money("20"));
    QCOMPARE(stored[0].dataLancamento.value, platform::today().value);
    QCOMPARE(stored[0].dataPrevistaEntrega.value, promised.value);
    QCOMPARE(stored[0].baixaServico, std::uint8_t{0});
    QCOMPARE(stored[0].incompleto, std::uint8_t{0});
    QCOMPARE(stored[0].reciboEmitido, std::uint8_t{1});
    auto items = f.rows(startup::itensTable());
    QCOMPARE(items.size(), std::size_t{2});
    QCOMPARE(items[0].nomeRoupa, QStringLiteral("CALCA"));
    QCOMPARE(items[0].nomeCor, QStringLiteral("AZUL"));
    QCOMPARE(items[0].quantidade.raw(), 200);
    QCOMPARE(items[0].precoTotal, money("25"));
    QCOMPARE(items[1].nomeRoupa, QStringLiteral("CAMISA"));
    QCOMPARE(items[1].precoTotal, money("8,75"));
    for (const auto& i : items)
        QCOMPARE(i.etiquetaEmitida, std::uint8_t{1});

    // The browse: the order, what was paid and what is owed, the date promised.
    QCOMPARE(list->model()->rowCount(), 1);
    QCOMPARE(list->model()->index(0, 0).data().toString().trimmed(), QStringLiteral("101"));
    QCOMPARE(list->model()->index(0, 1).data().toString().trimmed(),
             QStringLiteral("Maria da Silva"));
    QCOMPARE(list->model()->index(0, 2).data().toString().trimmed(), QStringLiteral("33,75"));
    QCOMPARE(browse->detail(QStringLiteral("SER:ValorPago"))->text(), QStringLiteral("20,00"));
    QCOMPARE(browse->detail(QStringLiteral("SER:ValorDeve"))->text(), QStringLiteral("13,75"));
    QCOMPARE(browse->detail(QStringLiteral("SER:DataPrevistaEntrega"))->text(),
             dateShown(promised));
    QVERIFY(!browse->findChild<QLabel*>(QStringLiteral("LOC:Incompleto"))->isVisible());

    // F9: the hand-over. The balance is offered; cash; F11 and "É entrega da roupa": Sim.
    list->setFocus();
    form = order_form_test::formOpenedBy(Qt::Key_F9);
    QVERIFY(form);
    QCOMPARE(form->sheet()->currentWidget()->objectName(), QStringLiteral("Tab:2"));
    QCOMPARE(labelText(form, "LOC:ValorDevido"), QStringLiteral("13,75"));
    CadastraItensPagamento* pay = nullptr;
    startCashPaymentByKeys(form, pay);
    QVERIFY(pay);
    QCOMPARE(pay->valueEntry()->text(), QStringLiteral("13,75"));
    press(Qt::Key_F2);
    QVERIFY(Fixture::settled(form));
    QVERIFY(test_support::postedCallsRan());
    QCOMPARE(labelText(form, "LOC:ValorDevido"), QStringLiteral("0,00"));
    f.printed.clear();
    f.program.sink.answers = {startup::MessageButton::Sim};
    QVERIFY(Fixture::leaveForm(form, browse, Qt::Key_F11));
    QVERIFY(f.printed.empty());   // a hand-over prints nothing
    stored = f.rows(startup::servicoTable(), "CHAVE_06");
    QCOMPARE(stored[0].baixaServico, std::uint8_t{1});
    QCOMPARE(stored[0].dataEntrega.value, platform::today().value);
    QCOMPARE(stored[0].valorPago, money("33,75"));
    QCOMPARE(stored[0].usuarioEntrega, QStringLiteral("Ana"));
    const auto payments = f.rows(startup::pagamentoTable());
    QCOMPARE(payments.size(), std::size_t{2});
    QCOMPARE(payments[0].valorParcela, money("20"));
    QCOMPARE(payments[0].sinal, QStringLiteral("S"));
    QCOMPARE(payments[1].valorParcela, money("13,75"));
    QCOMPARE(payments[1].sinal, QStringLiteral("E"));   // taken at the hand-over
    for (const auto& p : payments) {
        QCOMPARE(p.formaPagamento, QStringLiteral("Dinheiro"));
        QCOMPARE(p.dataPagamento.value, platform::today().value);
    }
    // Settled, the order leaves the open orders.
    QTRY_COMPARE(list->model()->rowCount(), 0);

    // The reversal: deliverer 1 is proposed; the clerk tabs to the number, types it, "&Sim".
    // From here the messages are windows of their own, as in the program.
    WindowedSink windowed(f.program.sink);
    startup::MessageSink* const before = app.messages;
    app.messages = &windowed;
    const auto restore = qScopeGuard([&app, before] { app.messages = before; });
    auto* reversal = frame_test::openInArea<orders::EstornaNota>(app, f.area);
    QVERIFY(reversal);
    QTRY_COMPARE(reversal->nameDisplay()->text(), QStringLiteral("Balcão"));
    QTest::mouseClick(reversal->delivererEntry(), Qt::LeftButton);
    QTRY_VERIFY(reversal->delivererEntry()->hasFocus());
    for (int i = 0; i < 4 && !reversal->numberEntry()->hasFocus(); ++i)
        press(Qt::Key_Tab);
    QVERIFY(reversal->numberEntry()->hasFocus());
    QTest::keyClick(reversal->numberEntry(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(reversal->numberEntry(), QStringLiteral("101"));
    // The messages shown since the `from`th.
    const auto shownSince = [&f](std::size_t from) {
        const auto all = f.texts();
        return std::vector(all.begin() + std::ptrdiff_t(std::min(from, all.size())), all.end());
    };
    auto shown = f.texts().size();
    const QPointer reversalLeft(reversal);   // closed, it may be deleted while waiting
    QTest::mouseClick(reversal->okButton(), Qt::LeftButton);
    QTRY_VERIFY(!reversalLeft || reversalLeft->isClosed());
    QCOMPARE(shownSince(shown),
             (std::vector{QStringLiteral("Nota Liberada"), QStringLiteral("Pagamento Liberado")}));
    // Open again as after the deposit: no delivery, the hand-over's payment gone, the deposit
    // kept with its date, the totals recounted.
    const auto reopened = [&f, &promised] {
        const auto order = f.rows(startup::servicoTable(), "CHAVE_06");
        QCOMPARE(order.size(), std::size_t{1});
        QCOMPARE(order[0].baixaServico, std::uint8_t{0});
        QCOMPARE(order[0].estorno.trimmed(), QStringLiteral("E"));
        QVERIFY(order[0].dataEntrega.isNull());
        QVERIFY(order[0].usuarioEntrega.trimmed().isEmpty());
        QVERIFY(order[0].usuarioPagamento.trimmed().isEmpty());
        QCOMPARE(order[0].dataLancamento.value, platform::today().value);
        QCOMPARE(order[0].dataPrevistaEntrega.value, promised.value);
        QCOMPARE(order[0].valorServico, money("33,75"));
        QCOMPARE(order[0].valorPago, money("20"));
        QCOMPARE(order[0].valorDeve, money("13,75"));
        const auto kept = f.rows(startup::pagamentoTable());
        QCOMPARE(kept.size(), std::size_t{1});
        QCOMPARE(kept[0].valorParcela, money("20"));
        QCOMPARE(kept[0].sinal, QStringLiteral("S"));
        QCOMPARE(kept[0].dataPagamento.value, platform::today().value);
        const auto garments = f.rows(startup::itensTable());
        QCOMPARE(garments.size(), std::size_t{2});
        QCOMPARE(garments[0].precoTotal, money("25"));
        QCOMPARE(garments[1].precoTotal, money("8,75"));
    };
    reopened();
    if (QTest::currentTestFailed())
        return;
    // Back in the browse, the order is among the open ones again with what is owed.
    QTest::mouseClick(list->viewport(), Qt::LeftButton);
    QTRY_COMPARE(list->model()->rowCount(), 1);
    QVERIFY(Fixture::settled(browse));
    QCOMPARE(list->model()->index(0, 0).data().toString().trimmed(), QStringLiteral("101"));
    QCOMPARE(list->model()->index(0, 2).data().toString().trimmed(), QStringLiteral("33,75"));
    QTRY_COMPARE(browse->detail(QStringLiteral("SER:ValorDeve"))->text(), QStringLiteral("13,75"));
    QCOMPARE(browse->detail(QStringLiteral("SER:ValorPago"))->text(), QStringLiteral("20,00"));
    QCOMPARE(browse->detail(QStringLiteral("SER:DataEntrega"))->text().trimmed(), QString());
    QCOMPARE(browse->detail(QStringLiteral("SER:DataPrevistaEntrega"))->text(),
             dateShown(promised));

    // The closing of today: the date typed, "&Sim", the question answered.
    auto* closing = frame_test::openInArea<orders::FechamentoDoMes>(app, f.area);
    QVERIFY(closing);
    QTRY_VERIFY(closing->dateEntry()->hasFocus());
    QTest::keyClick(closing->dateEntry(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(closing->dateEntry(), dateShown(platform::today()));
    f.program.sink.answers = {startup::MessageButton::Sim};
    shown = f.texts().size();
    const QPointer closingLeft(closing);
    QTest::mouseClick(closing->okButton(), Qt::LeftButton);
    QTRY_VERIFY(!closingLeft || closingLeft->isClosed());
    QCOMPARE(shownSince(shown),
             (std::vector{QStringLiteral("Deseja realmente fechar o movimento de: ")
                              + dateShown(platform::today()),
                          QStringLiteral("Movimento Fechado.")}));
    const auto closedDays = f.rows(startup::fechamentoTable(), "CHAVE_02");
    QCOMPARE(closedDays.size(), std::size_t{1});
    QCOMPARE(closedDays[0].dataFechamento.value, platform::today().value);

    // The order of the closed day opened with F4: its garment and its deposit are refused to
    // F4 and F6, once each, naming the day; nothing stored moves.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(0, 0)).center());
    QTRY_VERIFY(list->hasFocus());
    QVERIFY(Fixture::settled(browse));
    form = order_form_test::formOpenedBy(Qt::Key_F4);
    QVERIFY(form);
    QVERIFY(Fixture::settled(form));
    QVERIFY(test_support::postedCallsRan());
    QCOMPARE(form->request(), Request::Change);
    const QString refusal =
        QStringLiteral("Movimento de %1 não pode ser alterado. Se encontra fechado")
            .arg(dateShown(platform::today()));
    struct Rows {
        const char* tab;
        const char* list;
        int count;
    };
    for (const Rows& r : {Rows{"Tab:1", "List", 2}, Rows{"Tab:2", "List:2", 1}}) {
        clickTab(form, r.tab);
        auto* rows = form->findChild<QTableView*>(QString::fromLatin1(r.list));
        QVERIFY(rows);
        QTRY_COMPARE(rows->model()->rowCount(), r.count);
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {},
                          rows->visualRect(rows->model()->index(0, 0)).center());
        QTRY_VERIFY(rows->hasFocus());
        for (const Qt::Key key : {Qt::Key_F4, Qt::Key_F6}) {
            shown = f.texts().size();
            press(key);
            QVERIFY(Fixture::settled(form));
            QCOMPARE(shownSince(shown), std::vector{refusal});
            QVERIFY(!test_support::openWindow<orders::CadastraItensServico>());
            QVERIFY(!test_support::openWindow<CadastraItensPagamento>());
        }
    }
    QVERIFY(Fixture::leaveForm(form, browse, [form] {
        QTest::mouseClick(form->button(QStringLiteral("Saida")), Qt::LeftButton);
    }));
    reopened();
    if (QTest::currentTestFailed())
        return;
    QTRY_COMPARE(list->model()->rowCount(), 1);
    QCOMPARE(browse->detail(QStringLiteral("SER:ValorDeve"))->text(), QStringLiteral("13,75"));
}

// The browse's cancel asks and settles the order with the operator in its remark; its delete
// asks and takes the order with its garments; neither shows the form.
void OrderFormTest::cancelAndDeleteRunWithoutAWindow()
{
    Fixture f;
    const startup::ServicoRecord o = f.storeOrder(160, "10");
    orders::orderFormState(f.program.app).cancelMode = true;
    f.program.sink.answers = {startup::MessageButton::Sim};
    f.open(Request::Change, &o);
    QVERIFY(QTest::qWaitFor([] { return !test_support::openWindow<CadastraServico>(); }));
    orders::orderFormState(f.program.app).cancelMode = false;
    auto stored = f.rows(startup::servicoTable(), "CHAVE_06");
    QCOMPARE(stored[0].baixaServico, std::uint8_t{1});
    QCOMPARE(stored[0].obs,
             QStringLiteral("Movimento baixado pelo uso da Tecla F6. Operador: Ana"));
    QCOMPARE(stored[0].usuarioEntrega, QStringLiteral("Ana"));
    QCOMPARE(stored[0].dataEntrega.value, platform::today().value);

    f.program.sink.answers = {startup::MessageButton::Ok};   // stock message 32
    f.open(Request::Delete, &stored[0]);
    QVERIFY(QTest::qWaitFor([] { return !test_support::openWindow<CadastraServico>(); }));
    QVERIFY(f.rows(startup::servicoTable(), "CHAVE_06").empty());
    QVERIFY(f.rows(startup::itensTable()).empty());
}

// The delete answered while another station, in the middle of its own change, holds the orders:
// after its wait it says the delete's transaction could not be made (stock message 34), asks
// whether to try again (18, answered with its default, Cancelar), and the order keeps its
// garment.
void OrderFormTest::aDeleteWhileAnotherStationHoldsTheOrdersSaysSoAndKeepsThem()
{
    Fixture f;
    const startup::ServicoRecord o = f.storeOrder(160, "10");
    shell::ProcedureContext other(f.program.app);
    auto& servico = other.useTable(startup::servicoTable());
    {
        platform::tables::Transaction holding(other.tables(), {&servico}, 2000);
        QVERIFY(holding.status());
        f.program.sink.answers = {startup::MessageButton::Ok};   // stock message 32
        f.open(Request::Delete, &o);
        QVERIFY(QTest::qWaitFor([] { return !test_support::openWindow<CadastraServico>(); }));
    }
    other.releaseTable(servico);
    const std::vector<QString> texts = f.texts();
    QCOMPARE(texts.size(), std::size_t{3});
    QVERIFY2(texts[1].startsWith(QStringLiteral("Erro: ("))
                 && texts[1].endsWith(QStringLiteral(") tentando compor delete transação em "
                                                     "SERVICO.  Delete transação cancelada.")),
             qPrintable(texts[1]));
    QCOMPARE(texts[2], QStringLiteral("Um erro aconteceu excluindo este registro.  Você deseja "
                                      "tentar gravar outra vez?"));
    QCOMPARE(f.rows(startup::servicoTable(), "CHAVE_06").size(), std::size_t{1});
    QCOMPARE(storedGarments(f), QStringList{QStringLiteral("CALCA 10.00")});
}

// The browse's cancel: while "Vai cancelar a Nota" is up at station 2, station 1 takes the
// 10,00 and hands the order over. "Sim" then stores nothing over that (stock message 38): the
// order stays handed over as station 1 left it, not cancelled.
void OrderFormTest::aCancelAnsweredAfterAnotherStationsHandOverStoresNothing()
{
    Fixture f;
    auto& app = f.program.app;
    const startup::ServicoRecord o = f.storeOrder(160, "10");
    bool handedOver = false;
    MeanwhileSink sink(f.program.sink, QStringLiteral("Vai cancelar a Nota"),
                       [&] { handedOver = theyPayAndSettle(app, 160, "10"); });
    startup::MessageSink* const before = app.messages;
    app.messages = &sink;
    const auto restore = qScopeGuard([&app, before] { app.messages = before; });
    orders::orderFormState(app).cancelMode = true;
    f.program.sink.answers = {startup::MessageButton::Sim};
    f.open(Request::Change, &o);
    QVERIFY(QTest::qWaitFor([] { return !test_support::openWindow<CadastraServico>(); }));
    orders::orderFormState(app).cancelMode = false;
    QVERIFY(handedOver);
    QCOMPARE(f.texts(), (std::vector{QStringLiteral("Vai cancelar a Nota"), ChangedElsewhere}));
    const auto stored = f.rows(startup::servicoTable(), "CHAVE_06");
    QCOMPARE(stored[0].baixaServico, std::uint8_t{1});
    QCOMPARE(stored[0].usuarioEntrega, QStringLiteral("Bia"));
    QVERIFY(!stored[0].obs.contains(QStringLiteral("Tecla F6")));
    QCOMPARE(storedPayments(f), QStringList{QStringLiteral("Dinheiro 10.00")});
}

void OrderFormTest::aBrowseKeyActsOnlyOnTheOrderItsListShows_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<bool>("history");   // in the settled orders' browse
    QTest::addColumn<bool>("opens");     // the key's form opens on the order as stored
    const QString settle = QStringLiteral("settle");
    QTest::newRow("F9 after a hand-over") << int(Qt::Key_F9) << settle << false << false;
    QTest::newRow("F4 after a hand-over") << int(Qt::Key_F4) << settle << false << false;
    QTest::newRow("F8 after a hand-over") << int(Qt::Key_F8) << settle << false << false;
    QTest::newRow("F6 after a payment") << int(Qt::Key_F6) << QStringLiteral("pay") << false
                                        << false;
    QTest::newRow("F9 on the row highlighted after a hand-over")
        << int(Qt::Key_F9) << QStringLiteral("settle, then highlight") << false << false;
    QTest::newRow("F9 after a delete") << int(Qt::Key_F9) << QStringLiteral("delete") << false
                                       << false;
    QTest::newRow("history: F6 after a reversal")
        << int(Qt::Key_F6) << QStringLiteral("reverse") << true << false;
    QTest::newRow("F9 on a row nobody changed") << int(Qt::Key_F9) << QString() << false << true;
    QTest::newRow("F10 after a hand-over") << int(Qt::Key_F10) << settle << false << true;
}

// Two stations on the orders 141 (12,50) and 142; station 2's browse has read its list when
// station 1, in a data context of its own, settles 141 at its hand-over, takes a payment for
// it, deletes it, or (in the settled orders' browse) reverses its hand-over. Station 2's key on
// the row of 141 then opens nothing: stock message 38 (35 for SERVICO when the order is gone),
// no question of the form ("Vai cancelar a Nota", the delete's), the page shown again as the
// orders are stored, and the orders, garments and payments as station 1 left them. The same
// when station 2 moved the highlight onto 141 only after the hand-over: the list still showed
// it open. "F10 Consulta", and a key on an order nobody changed, open the form.
void OrderFormTest::aBrowseKeyActsOnlyOnTheOrderItsListShows()
{
    QFETCH(int, key);
    QFETCH(QString, meanwhile);
    QFETCH(bool, history);
    QFETCH(bool, opens);
    Fixture f;
    auto& app = f.program.app;
    {
        test_support::ShopData shop;
        auto first = counterOrder(shop, 141).item({QStringLiteral("CALCA"), {}, {}}, "1",
                                                  "12,50");
        auto second = counterOrder(shop, 142).item({QStringLiteral("CAMISA"), {}, {}}, "1",
                                                   "8,75");
        if (history) {
            first.payment(QStringLiteral("Dinheiro"), "12,50", platform::today(),
                          [](startup::PagamentoRecord& p) { p.sinal = QStringLiteral("E"); })
                .amounts("12,50", "12,50")
                .delivered(platform::today())
                .settled();
            second.amounts("8,75", "0").delivered(platform::today()).settled();
        } else {
            first.amounts("12,50", "0");
            second.amounts("8,75", "0");
        }
        QVERIFY(f.store(shop));
    }
    shell::frames::BrowseWindow* browse = nullptr;
    if (history)
        browse = frame_test::openInArea<orders::PesquisaBaixas>(app, f.area);
    else
        browse = f.openBrowse(2);
    QVERIFY(browse);
    QTableView* list = browse->listWidget();
    QTRY_COMPARE(list->model()->rowCount(), 2);
    list->setFocus();
    const bool highlightAfter = meanwhile == QLatin1String("settle, then highlight");
    if (highlightAfter)
        press(Qt::Key_Down);
    QCOMPARE(list->currentIndex().row(), highlightAfter ? 1 : 0);

    if (meanwhile.startsWith(QLatin1String("settle")))
        QVERIFY(theyPayAndSettle(app, 141, "12,50"));
    else if (meanwhile == QLatin1String("pay"))
        QVERIFY(atTheOtherStation(app, 141, [](shell::ProcedureContext& station) {
            return theyPay(station, "5", "S");
        }));
    else if (meanwhile == QLatin1String("delete"))
        QVERIFY(atTheOtherStation(app, 141, [](shell::ProcedureContext& station) {
            return startup::TxDeleteSERVICO(station.data()) == 0;
        }));
    else if (meanwhile == QLatin1String("reverse")) {
        shell::ProcedureContext station(app);
        QCOMPARE(orders::reverseOrder(station.data(), 1, 141).outcome,
                 orders::ReversalOutcome::Reversed);
    }
    if (highlightAfter)
        press(Qt::Key_Up);
    QCOMPARE(list->currentIndex().row(), 0);

    const auto storedOrders = [&f] {
        std::vector<platform::tables::Record> out;
        for (const auto& o : f.rows(startup::servicoTable(), "CHAVE_06"))
            out.push_back(startup::servicoTable().toRecord(o));
        return out;
    };
    const auto theirOrders = storedOrders();
    const QStringList theirPayments = storedPayments(f);
    const QStringList theirGarments = storedGarments(f);

    if (opens) {
        CadastraServico* form = order_form_test::formOpenedBy(Qt::Key(key));
        QVERIFY(form);
        QCOMPARE(form->order().numeroServico.raw(), 141);
        QCOMPARE(int(form->order().baixaServico), meanwhile.isEmpty() ? 0 : 1);
        QVERIFY(Fixture::leaveForm(form, browse, [form] { form->pressSaida(); }));
        QCOMPARE(storedOrders(), theirOrders);
        return;
    }

    // What the form would be answered: the cancel's and the delete's questions taken.
    f.program.sink.answers = {startup::MessageButton::Sim, startup::MessageButton::Ok,
                              startup::MessageButton::Sim};
    const std::size_t shown = f.texts().size();
    press(Qt::Key(key));
    QVERIFY(test_support::postedCallsRan());
    QVERIFY(!browse->isCalling() && !browse->isUpdating());
    QVERIFY(!test_support::openWindow<CadastraServico>());
    const auto texts = f.texts();
    const std::vector toldNow(texts.begin() + std::ptrdiff_t(shown), texts.end());
    QCOMPARE(toldNow.size(), std::size_t{1});
    if (meanwhile == QLatin1String("delete"))
        QVERIFY2(toldNow[0].startsWith(QStringLiteral("Erro: ("))
                     && toldNow[0].contains(QStringLiteral("registro do arquivo SERVICO")),
                 qPrintable(toldNow[0]));
    else
        QCOMPARE(toldNow[0], ChangedElsewhere);

    // Stored as station 1 left it: settled with its operator and remark, its payments kept.
    QCOMPARE(storedOrders(), theirOrders);
    QCOMPARE(storedPayments(f), theirPayments);
    QCOMPARE(storedGarments(f), theirGarments);
    // The page shows the orders as stored: 141 gone from it, or with its payment.
    const bool stays = meanwhile == QLatin1String("pay");
    QTRY_COMPARE(list->model()->rowCount(), stays ? 2 : 1);
    QCOMPARE(list->model()->index(0, 0).data().toString().trimmed(),
             QStringLiteral("%1").arg(stays ? 141 : 142));
    if (stays) {
        QCOMPARE(list->currentIndex().row(), 0);
        QCOMPARE(static_cast<orders::PesquisaServico*>(browse)
                     ->detail(QStringLiteral("SER:ValorPago"))
                     ->text(),
                 QStringLiteral("5,00"));
    }
}

// Each operation on a picture of 4x2 pixels whose top-left pixel is red.
void OrderFormTest::pictureOperationsMoveThePixels()
{
    QImage start(4, 2, QImage::Format_RGB32);
    start.fill(Qt::white);
    start.setPixel(0, 0, qRgb(255, 0, 0));
    struct Case {
        const char* name;
        std::function<void(orders::QtPictureEditor&)> op;
        QSize size;
        QPoint red;   // where the red pixel is afterwards
    };
    const Case cases[] = {
        {"flip", [](auto& e) { e.flip(); }, {4, 2}, {0, 1}},
        {"invert", [](auto& e) { e.invert(); }, {4, 2}, {3, 0}},
        {"rotateRight", [](auto& e) { e.rotateRight(); }, {2, 4}, {1, 0}},
        {"rotateLeft", [](auto& e) { e.rotateLeft(); }, {2, 4}, {0, 3}},
        {"crop", [](auto& e) { e.setSelection(QRect(0, 0, 2, 1)); e.crop(); }, {2, 1}, {0, 0}},
        {"resize", [](auto& e) { e.resize(8, 4); }, {8, 4}, {0, 0}},
    };
    for (const Case& c : cases) {
        orders::QtPictureEditor editor;
        editor.setPicture(start);
        editor.addUndoPoint();
        c.op(editor);
        QCOMPARE(editor.pictureSize(), c.size);
        const QRgb p = editor.picture().pixel(c.red);
        QVERIFY2(qRed(p) > 200 && qGreen(p) < 80, c.name);
        QVERIFY(editor.undo());
        QCOMPARE(editor.picture(), start);
    }
    orders::QtPictureEditor grey;
    grey.setPicture(start);
    grey.grayScale();
    const QRgb g = grey.picture().pixel(0, 0);
    QVERIFY(qRed(g) == qGreen(g) && qGreen(g) == qBlue(g));
}

// The editor opens on a copy of the selected garment's photo in a folder of its own; rotating
// changes nothing stored until "&9-Grava na Roupa"; the form then shows the stored photo. A
// second store, after another station changed the garment while the editor was open, stores
// nothing over that change (stock message 38).
void OrderFormTest::thePhotoEditorStoresTheEditedPhotoOnlyWhenAsked()
{
    Fixture f;
    QImage photo(40, 20, QImage::Format_RGB32);
    photo.fill(Qt::blue);
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        photo.save(&buffer, "PNG");
    }
    const startup::ServicoRecord o = f.storeOrder(140, "0", png);
    CadastraServico* form = f.open(Request::Change, &o);
    QVERIFY(form);
    form->button(QStringLiteral("BUTTON_EDITOR"))->click();
    auto* editor = openedWindow<orders::Scanner_editor>();
    QVERIFY(editor);
    QCOMPARE(editor->editor().pictureSize(), QSize(40, 20));
    QVERIFY(editor->photoFile().startsWith(f.program.app.folders.work));
    QVERIFY(!QFile::exists(QDir(f.program.app.folders.work).filePath("temporario.jpg")));
    editor->action(QStringLiteral("&3-Gira Esquerda"))->trigger();
    QCOMPARE(editor->editor().pictureSize(), QSize(20, 40));
    QCOMPARE(f.rows(startup::itensTable())[0].imagem, png);   // nothing stored yet
    editor->action(QStringLiteral("&9-Grava na Roupa"))->trigger();
    QImage stored;
    QVERIFY(stored.loadFromData(f.rows(startup::itensTable())[0].imagem));
    QCOMPARE(stored.size(), QSize(20, 40));

    // Its own store moved the editor's watch along; the other station's change does not.
    {
        shell::ProcedureContext station(f.program.app);
        auto& itens = station.useTable(startup::itensTable());
        QVERIFY(itens.setKey(QStringLiteral("CHAVE_01")));
        itens.watch();
        QVERIFY(itens.next());
        itens.rec.nomeRoupa = QStringLiteral("CAMISA");
        QCOMPARE(startup::TxUpdateITENS(station.data(), true), 0);
        station.releaseTable(itens);
    }
    const std::size_t shown = f.texts().size();
    editor->action(QStringLiteral("&3-Gira Esquerda"))->trigger();
    editor->action(QStringLiteral("&9-Grava na Roupa"))->trigger();
    const auto texts = f.texts();
    QCOMPARE(std::vector(texts.begin() + std::ptrdiff_t(shown), texts.end()),
             std::vector{ChangedElsewhere});
    const auto garment = f.rows(startup::itensTable())[0];
    QCOMPARE(garment.nomeRoupa.trimmed(), QStringLiteral("CAMISA"));
    QVERIFY(stored.loadFromData(garment.imagem));
    QCOMPARE(stored.size(), QSize(20, 40));
    editor->action(QStringLiteral("&X-Saída"))->trigger();
    QVERIFY(Fixture::settled(form));
    QVERIFY(test_support::postedCallsRan());
    QVERIFY(!form->isClosed());
}


} // namespace

// An order taken on a day since closed: the clerk picks its garment and presses F4, then F6;
// each is refused once, naming the day, and the garment and the order stay as stored.
void OrderFormTest::theGarmentsOfAnOrderOfAClosedDayStay()
{
    Fixture f;
    startup::ServicoRecord o = f.storeOrder(180, "36");
    const platform::DayNumber yesterday{platform::today().value - 1};
    {
        shell::ProcedureContext c(f.program.app);
        auto& servico = c.useTable(startup::servicoTable());
        servico.rec = o;
        QVERIFY(servico.get(QStringLiteral("CHAVE_06")));
        servico.rec.dataLancamento = yesterday;
        servico.rec.valorServico = money("36");
        QVERIFY(servico.put());
        o = servico.rec;
        c.releaseTable(servico);
        startup::FechamentoRecord closed;
        closed.dataFechamento = yesterday;
        auto& fechamento = c.useTable(startup::fechamentoTable());
        QVERIFY(test_support::addRows(fechamento, std::vector{closed}));
        c.releaseTable(fechamento);
    }
    CadastraServico* form = f.open(Request::Change, &o);
    QVERIFY(form);
    QVERIFY(Fixture::settled(form));
    auto* list = form->findChild<QTableView*>(QStringLiteral("List"));
    QVERIFY(list);
    QTRY_COMPARE(list->model()->rowCount(), 1);
    f.area.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.area));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(0, 0)).center());
    QTRY_VERIFY(list->hasFocus());
    const QString refusal =
        QStringLiteral("Movimento de %1 não pode ser alterado. Se encontra fechado")
            .arg(QString::fromStdString(platform::formatDate(yesterday)));
    const auto before = f.texts().size();
    for (const Qt::Key key : {Qt::Key_F4, Qt::Key_F6}) {
        QTest::keyClick(list, key);
        QVERIFY(Fixture::settled(form));
        QCOMPARE(f.texts().size(), before + (key == Qt::Key_F4 ? 1 : 2));
        QCOMPARE(f.texts().back(), refusal);
        QVERIFY(!test_support::openWindow<orders::CadastraItensServico>());
    }
    const auto garments = f.rows(startup::itensTable());
    QCOMPARE(garments.size(), 1u);
    QCOMPARE(garments[0].precoTotal, money("36"));
    QCOMPARE(f.rows(startup::servicoTable(), "CHAVE_06")[0].valorServico, money("36"));
}

// A clerk takes a deposit on an order and leaves with "&Saída": the order's stored total, paid
// and owed amounts are right from the payment's save on, without F11.
void OrderFormTest::aPaymentStoresTheOrdersTotalsAtOnce()
{
    Fixture f;
    const startup::ServicoRecord o = f.storeOrder(190, "36");   // stored totals still 0
    CadastraServico* form = f.open(Request::Change, &o);
    QVERIFY(form);
    QVERIFY(Fixture::settled(form));
    f.area.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.area));
    QTabWidget* tabs = form->sheet();
    const int paymentTab = tabs->indexOf(form->findChild<QWidget*>(QStringLiteral("Tab:2")));
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(paymentTab).center());
    QCOMPARE(tabs->currentIndex(), paymentTab);
    auto* payments = form->findChild<QTableView*>(QStringLiteral("List:2"));
    QVERIFY(payments);
    payments->setFocus();
    QTest::keyClick(payments, Qt::Key_F2);
    auto* pay = openedWindow<CadastraItensPagamento>();
    QVERIFY(pay);
    QTRY_VERIFY(pay->dateEntry()->hasFocus());
    QTest::keyClick(pay->dateEntry(), Qt::Key_Tab);
    QVERIFY(pay->formList()->hasFocus());
    QTest::keyClicks(pay->formList(), QStringLiteral("Din"));
    QCOMPARE(pay->formList()->currentText(), QStringLiteral("Dinheiro"));
    QTest::keyClick(pay->formList(), Qt::Key_Tab);
    QVERIFY(pay->valueEntry()->hasFocus());
    f.program.sink.answers = {startup::MessageButton::Sim, startup::MessageButton::Sim};
    QTest::keyClicks(pay->valueEntry(), QStringLiteral("20"));
    QTest::keyClick(pay->valueEntry(), Qt::Key_F2);
    QVERIFY(Fixture::settled(form));
    QVERIFY(test_support::postedCallsRan());
    const auto totals = [&f] {
        const auto stored = f.rows(startup::servicoTable(), "CHAVE_06")[0];
        return std::vector{stored.valorServico, stored.valorPago, stored.valorDeve};
    };
    QCOMPARE(f.rows(startup::pagamentoTable()).size(), 1u);
    QCOMPARE(totals(), (std::vector{money("36"), money("20"), money("16")}));
    QTest::mouseClick(form->button(QStringLiteral("Saida")), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return form->isClosed(); }));
    QCOMPARE(totals(), (std::vector{money("36"), money("20"), money("16")}));
}

void OrderFormTest::aClickIntoADateOrAnAmountThenTypingReplacesIt_data()
{
    test_support::addClickPlaces();
}

// The clerk clicks into the order's forecast date, wherever the pointer falls, and types another
// date; then into the payment's amount and types the amount paid: each replaces what the field
// showed, and both are stored.
void OrderFormTest::aClickIntoADateOrAnAmountThenTypingReplacesIt()
{
    QFETCH(int, place);
    Fixture f;
    const platform::DayNumber promised{platform::today().value + 5};
    const platform::DayNumber typed{platform::today().value + 9};
    test_support::ShopData shop;
    const startup::ServicoRecord o =
        shop.order(1, 190)
            .with([promised](startup::ServicoRecord& r) {
                r.tipoColeta = r.tipoEntrega = QStringLiteral("B");
                r.dataPrevistaEntrega = promised;
            })
            .item({QStringLiteral("CALCA")}, "0", "36")
            .row();
    {
        QVERIFY(f.store(shop));
    }
    CadastraServico* form = f.open(Request::Change, &o);
    QVERIFY(form);
    QVERIFY(Fixture::settled(form));
    f.area.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.area));
    QLineEdit* forecast = form->entry(QStringLiteral("SER:DataPrevistaEntrega"));
    QCOMPARE(forecast->text(), dateShown(promised));

    test_support::clickInto(forecast, place);
    QCOMPARE(QApplication::focusWidget(), forecast);
    QTest::keyClicks(forecast, dateShown(typed));
    QTest::keyClick(forecast, Qt::Key_Tab);
    QCOMPARE(forecast->text(), dateShown(typed));

    clickTab(form, "Tab:2");
    auto* payments = form->findChild<QTableView*>(QStringLiteral("List:2"));
    QVERIFY(payments);
    QTest::mouseClick(payments->viewport(), Qt::LeftButton);
    QTest::keyClick(payments, Qt::Key_F2);
    auto* pay = openedWindow<CadastraItensPagamento>();
    QVERIFY(pay);
    QTRY_VERIFY(pay->dateEntry()->hasFocus());
    QTest::keyClick(pay->dateEntry(), Qt::Key_Tab);
    QTest::keyClicks(pay->formList(), QStringLiteral("Din"));
    QCOMPARE(pay->formList()->currentText(), QStringLiteral("Dinheiro"));
    const QString shownBefore = pay->valueEntry()->text();
    QVERIFY2(!shownBefore.isEmpty(), "the amount shows a value to be typed over");
    test_support::clickInto(pay->valueEntry(), place);
    QCOMPARE(QApplication::focusWidget(), pay->valueEntry());
    f.program.sink.answers = {startup::MessageButton::Sim, startup::MessageButton::Sim};
    QTest::keyClicks(pay->valueEntry(), QStringLiteral("20"));
    QCOMPARE(pay->valueEntry()->text(), QStringLiteral("20"));
    QTest::keyClick(pay->valueEntry(), Qt::Key_F2);
    QVERIFY(Fixture::settled(form));
    QVERIFY(test_support::postedCallsRan());

    const auto stored = f.rows(startup::pagamentoTable());
    QCOMPARE(stored.size(), 1u);
    QCOMPARE(stored[0].valorParcela, money("20"));
    QCOMPARE(forecast->text(), dateShown(typed));
    QCOMPARE(labelText(form, "GLO:TotalPago"), QStringLiteral("20,00"));

    // "F11 Finalizar Recebimento" stores the header with the date typed.
    QTest::mouseClick(form->button(QStringLiteral("OK:1")), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return form->isClosed(); }));
    const auto order = f.rows(startup::servicoTable(), "CHAVE_06").at(0);
    QCOMPARE(order.dataPrevistaEntrega.value, typed.value);
    QCOMPARE(order.valorPago, money("20"));
    QCOMPARE(order.valorDeve, money("16"));
}

// The order procedures bring the frame's first start a recount of the open orders' stored
// totals, done once for the data folder.
void OrderFormTest::aClickIntoTheAmountAMessageZeroedThenTypingReplacesIt_data()
{
    QTest::addColumn<bool>("zeroQuestion");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("deposit of 2") << false << "2" << "2,00";
    QTest::newRow("deposit of 20") << false << "20" << "20,00";
    QTest::newRow("after the zero question") << true << "5" << "5,00";
}

// An order of 45,90; a cash payment of 20 typed in "Valor" and F2: the deposit question,
// answered "Não" in the program's message window, leaves "Valor" at 0,00 selected (and, when
// the zero value is confirmed with F2 and "Não" too, still at 0,00). The clerk clicks into the
// amount and types: what is typed replaces 0,00, and answered "Sim" it is stored as the
// deposit.
void OrderFormTest::aClickIntoTheAmountAMessageZeroedThenTypingReplacesIt()
{
    QFETCH(bool, zeroQuestion);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    Fixture f;
    shell::NeatMessageSink messages(f.program.app, &f.area);
    f.program.app.messages = &messages;
    const startup::ServicoRecord o = f.storeOrder(160, "45,90");
    CadastraServico* form = f.open(Request::Change, &o);
    QVERIFY(form);
    QVERIFY(Fixture::settled(form));
    QApplication::setActiveWindow(&f.area);
    QVERIFY(QTest::qWaitForWindowActive(&f.area));
    clickTab(form, "Tab:2");
    CadastraItensPagamento* pay = nullptr;
    startCashPaymentByKeys(form, pay);
    QVERIFY(pay);
    press(Qt::Key_Tab);
    QLineEdit* value = pay->valueEntry();
    QCOMPARE(QApplication::focusWidget(), value);
    QTest::keyClicks(value, QStringLiteral("20"));
    QString said;
    frame_test::answerWithAClick(&f.area, QStringLiteral("Não"), &said);
    press(Qt::Key_F2);
    QCOMPARE(said, QStringLiteral("O total pago está menor que o total a receber.\nO recibo "
                                  "sairá como SINAL"));
    if (zeroQuestion) {
        said.clear();
        frame_test::answerWithAClick(&f.area, QStringLiteral("Não"), &said);
        press(Qt::Key_F2);
        QCOMPARE(said, QStringLiteral("Você vai dar baixa com valor zero. Confirma"));
    }
    QVERIFY(!pay->isClosed());
    QTRY_COMPARE(QApplication::focusWidget(), value);
    QCOMPARE(value->text(), QStringLiteral("0,00"));
    QVERIFY(f.rows(startup::pagamentoTable()).empty());

    test_support::clickInto(value, test_support::LeftEdge);
    QTest::keyClicks(value, typed);
    QCOMPARE(value->text(), typed);
    said.clear();
    frame_test::answerWithAClick(&f.area, QStringLiteral("Sim"), &said);
    press(Qt::Key_F2);
    QVERIFY(Fixture::settled(form));
    QCOMPARE(said, QStringLiteral("O total pago está menor que o total a receber.\nO recibo "
                                  "sairá como SINAL"));
    const auto payments = f.rows(startup::pagamentoTable());
    QCOMPARE(payments.size(), std::size_t{1});
    QCOMPARE(payments[0].valorParcela, money(qPrintable(stored)));
    QCOMPARE(payments[0].sinal, QStringLiteral("S"));
    QCOMPARE(payments[0].formaPagamento, QStringLiteral("Dinheiro"));
    f.program.app.messages = &f.program.sink;
}

void OrderFormTest::theFirstStartRecountsTheOpenOrdersOnce()
{
    Fixture f;
    f.storeOrder(200, "36");   // stored before its totals were kept with its garments: 0
    const auto start = [&f] {
        shell::ProcedureContext c(f.program.app);
        QVERIFY(!f.program.app.services.dataUpgrades.empty());
        for (const auto& upgrade : f.program.app.services.dataUpgrades)
            upgrade(c);
    };
    start();
    QCOMPARE(f.rows(startup::servicoTable(), "CHAVE_06")[0].valorServico, money("36"));
    QCOMPARE(f.rows(startup::servicoTable(), "CHAVE_06")[0].valorDeve, money("36"));
    QVERIFY(QFile::exists(QDir(f.program.app.folders.data).filePath(QStringLiteral("TOTAIS.OK"))));
    f.storeOrder(201, "10");
    start();
    QCOMPARE(f.rows(startup::servicoTable(), "CHAVE_06")[1].valorServico, money("0"));
}

// A full mobile number, stored with its punctuation, is found by its digits and kept whole on
// the order.
void OrderFormTest::aMobileNumberTypedWithoutPunctuationFindsItsClient()
{
    Fixture f;
    {
        shell::ProcedureContext c(f.program.app);
        auto& clients = c.useTable(startup::clientesTable());
        startup::ClientesRecord client;
        client.codigo = 8;
        client.nome = QStringLiteral("Zeca Lima");
        client.telefones = QStringLiteral("(11) 98765-4321");
        client.status = 1;
        QVERIFY(test_support::addRows(clients, std::vector{client}));
        c.releaseTable(clients);
    }
    CadastraServico* form = f.open(Request::Insert);
    QVERIFY(form);
    QVERIFY(QTest::qWaitFor([&] { return form->isNumbered(); }));
    QLineEdit* phone = form->entry(QStringLiteral("SER:Telefone"));
    typeInto(phone, QStringLiteral("11987654321"));
    QCOMPARE(labelText(form, "CLI:NOME"), QStringLiteral("Zeca Lima"));
    QCOMPARE(phone->text(), QStringLiteral("(11) 98765-4321"));
    QCOMPARE(form->order().telefone.trimmed(), QStringLiteral("(11) 98765-4321"));
    // Fifteen characters go in as typed and find the same client.
    typeInto(phone, QStringLiteral("(11)98765-4321"));
    QCOMPARE(labelText(form, "CLI:NOME"), QStringLiteral("Zeca Lima"));
    typeInto(phone, QStringLiteral("(11) 98765-4321"));
    QCOMPARE(phone->text(), QStringLiteral("(11) 98765-4321"));
    QCOMPARE(form->order().telefone.trimmed(), QStringLiteral("(11) 98765-4321"));
}

// An order of 70,90 with 50,00 paid: deleting its garment of 25,00 in the order form says what
// is to be given back, and the form and the order browse show the over-payment as a negative
// "Valor Devido"; the hand-over's new payment still starts at 0,00.
void OrderFormTest::aGarmentTakenOffAPaidOrderShowsWhatIsOwedBack()
{
    Fixture f;
    f.useProgramItemForm();
    {
        test_support::ShopData shop;
        counterOrder(shop, 140)
            .item({QStringLiteral("CALCA"), {}, {}}, "1", "45,90")
            .item({QStringLiteral("CAMISA"), {}, {}}, "1", "25")
            .payment(QStringLiteral("Dinheiro"), "50", platform::today())
            .amounts("70,90", "50");
        QVERIFY(f.store(shop));
    }
    auto* browse = f.openBrowse(1);
    QVERIFY(browse);
    QTableView* list = browse->listWidget();
    QCOMPARE(browse->detail(QStringLiteral("SER:ValorDeve"))->text(), QStringLiteral("20,90"));
    CadastraServico* form = order_form_test::formOpenedBy(Qt::Key_F4);
    QVERIFY(form);
    QCOMPARE(labelText(form, "LOC:ValorDevido"), QStringLiteral("20,90"));

    // The shirt of 25,00, the second garment, deleted with F6 and its question answered.
    const std::size_t shown = f.texts().size();
    QVERIFY(deleteTheSecondGarment(f, form));
    QCOMPARE(f.rows(startup::itensTable()).size(), std::size_t{1});
    QCOMPARE(f.texts().size(), shown + 2);   // the question, then what to give back
    QCOMPARE(f.texts().back(),
             QStringLiteral("O valor pago (50,00) passa a ser maior que o total (45,90): devolva "
                            "4,10 ao cliente ou estorne um pagamento"));
    QCOMPARE(labelText(form, "GLO:TotalItem"), QStringLiteral("45,90"));
    QCOMPARE(labelText(form, "LOC:ValorDevido"), QStringLiteral("-4,10"));
    auto stored = f.rows(startup::servicoTable(), "CHAVE_06");
    QCOMPARE(stored[0].valorServico, money("45,90"));
    QCOMPARE(stored[0].valorPago, money("50"));
    QCOMPARE(stored[0].valorDeve, money("-4,10"));

    QVERIFY(Fixture::leaveForm(form, browse, [form] { form->pressSaida(); }));
    QTRY_COMPARE(browse->detail(QStringLiteral("SER:ValorDeve"))->text(), QStringLiteral("-4,10"));

    // At the hand-over nothing is owed: the new payment starts at 0,00.
    list->setFocus();
    form = order_form_test::formOpenedBy(Qt::Key_F9);
    QVERIFY(form);
    QCOMPARE(labelText(form, "LOC:ValorDevido"), QStringLiteral("-4,10"));
    CadastraItensPagamento* pay = nullptr;
    startCashPaymentByKeys(form, pay);
    QVERIFY(pay);
    QCOMPARE(pay->valueEntry()->text(), QStringLiteral("0,00"));
    pay->cancelButton()->click();
    QVERIFY(Fixture::settled(form));
    QVERIFY(Fixture::leaveForm(form, browse, [form] { form->pressSaida(); }));
}

// An order with a deposit of 20,00 in cash cancelled with F8 in the order browse, beside one
// delivered and paid in full: the history of settled orders shows both, the cancelled one with
// "CANCELADA" in its "Situação:" column, and the order form opened on it from there says so.
void OrderFormTest::aCancelledOrderIsMarkedAmongTheSettledOnes()
{
    Fixture f;
    auto& app = f.program.app;
    {
        test_support::ShopData shop;
        counterOrder(shop, 150)
            .item({QStringLiteral("CALCA"), {}, {}}, "1", "70,90")
            .payment(QStringLiteral("Dinheiro"), "20", platform::today(),
                     [](startup::PagamentoRecord& p) { p.sinal = QStringLiteral("S"); })
            .amounts("70,90", "20");
        shop.order(1, 151)
            .client(7, QStringLiteral("Maria da Silva"))
            .item({QStringLiteral("CAMISA"), {}, {}}, "1", "20")
            .payment(QStringLiteral("Dinheiro"), "20", platform::today())
            .amounts("20", "20")
            .delivered(platform::today())
            .settled();
        QVERIFY(f.store(shop));
    }
    auto* browse = f.openBrowse(1);
    QVERIFY(browse);
    QTableView* list = browse->listWidget();
    f.program.sink.answers = {startup::MessageButton::Sim};   // "Vai cancelar a Nota"
    press(Qt::Key_F8);
    QVERIFY(Fixture::settled(browse));
    QVERIFY(test_support::postedCallsRan());
    QTRY_COMPARE(list->model()->rowCount(), 0);
    const auto stored = f.rows(startup::servicoTable(), "CHAVE_06");
    QCOMPARE(stored[0].baixaServico, std::uint8_t{1});
    QCOMPARE(stored[0].valorPago, money("20"));

    auto* history = frame_test::openInArea<orders::PesquisaBaixas>(app, f.area);
    QVERIFY(history);
    QTableView* settled = history->listWidget();
    QTRY_COMPARE(settled->model()->rowCount(), 2);
    const auto column = [settled](const QString& header) {
        for (int c = 0; c < settled->model()->columnCount(); ++c)
            if (settled->model()->headerData(c, Qt::Horizontal).toString() == header)
                return c;
        return -1;
    };
    const int situation = column(QStringLiteral("Situação:"));
    const int paid = column(QStringLiteral("Valor Pago:"));
    QVERIFY(situation >= 0 && paid >= 0);
    QStringList shown;
    for (int r = 0; r < 2; ++r) {
        const auto cell = [&](int c) { return settled->model()->index(r, c).data().toString(); };
        shown << QStringLiteral("%1 %2 %3").arg(cell(0), cell(paid), cell(situation)).trimmed();
    }
    QCOMPARE(shown, (QStringList{QStringLiteral("150 20,00 CANCELADA"),
                                 QStringLiteral("151 20,00")}));
    QVERIFY(!settled->isColumnHidden(situation));
    QVERIFY(settled->columnWidth(situation)
            >= settled->fontMetrics().horizontalAdvance(QStringLiteral("CANCELADA")));

    // "F10 Consulta" on the cancelled order: the form's status says it.
    settled->setFocus();
    settled->setCurrentIndex(settled->model()->index(0, 0));
    CadastraServico* form = order_form_test::formOpenedBy(Qt::Key_F10);
    QVERIFY(form);
    QCOMPARE(form->order().numeroServico.raw(), 150);
    QCOMPARE(labelText(form, "LOC:Status"), QStringLiteral("* CANCELADA *"));
    QVERIFY(Fixture::leaveForm(form, history, Qt::Key_Escape));
}

// F11 on an order opened from the browse: without the shop's settings record the order is
// stored and the operator told once that no note prints and where the settings are filled in;
// with "Imprime Nota" off nothing is said; a note the printer refused is not tried again for
// its second copy (its refusal would show twice).
void OrderFormTest::finishingTellsOnceWhyNoNotePrinted_data()
{
    QTest::addColumn<int>("settings");   // 0 none, 1 "Imprime Nota" off, 2 two copies refused
    QTest::addColumn<int>("tries");
    QTest::addColumn<int>("told");
    QTest::newRow("no settings record") << 0 << 0 << 1;
    QTest::newRow("Imprime Nota off") << 1 << 0 << 0;
    QTest::newRow("printer refuses the first copy") << 2 << 1 << 0;
}

void OrderFormTest::finishingTellsOnceWhyNoNotePrinted()
{
    QFETCH(int, settings);
    QFETCH(int, tries);
    QFETCH(int, told);
    Fixture f;
    orders::orderFormState(f.program.app).printTags = false;
    {
        shell::ProcedureContext c(f.program.app);
        auto& usuario = c.useTable(startup::usuarioTable());
        usuario.setPhysical();
        QVERIFY(usuario.next());
        if (settings == 0) {
            QVERIFY(usuario.remove());
        } else {
            usuario.rec.imprimeNota = settings == 1 ? 0 : 1;
            usuario.rec.tipoImpressora = 1;   // the text note
            usuario.rec.imprimeDuasVias = 1;
            QVERIFY(usuario.put());
        }
        c.releaseTable(usuario);
    }
    f.printerWorks = false;   // as a port nobody mapped: the print tells why and fails
    const startup::ServicoRecord o = f.storeOrder(161, "25");
    CadastraServico* form = f.open(Request::Change, &o);
    QVERIFY(form);
    f.printed.clear();
    const auto shownBefore = f.texts().size();
    QTest::keyClick(form->entry(QStringLiteral("SER:NossoNumero")), Qt::Key_F11);
    QVERIFY(QTest::qWaitFor([&] { return form->isClosed(); }));
    QCOMPARE(int(f.printed.size()), tries);
    const auto texts = f.texts();
    QStringList shown(texts.begin() + qsizetype(shownBefore), texts.end());
    const QStringList tellings =
        shown.filter(QStringLiteral("nenhuma nota foi impressa: a configuração da loja"));
    QCOMPARE(int(tellings.size()), told);
    if (told)
        QVERIFY(tellings[0].contains(QStringLiteral("\"1-Configurações\"")));
    QCOMPARE(shown.size(), tellings.size());   // nothing else was said
    const auto stored = f.rows(startup::servicoTable(), "CHAVE_06");
    QCOMPARE(stored.size(), std::size_t{1});
    QCOMPARE(stored[0].valorServico, money("25"));
    QCOMPARE(stored[0].reciboEmitido, std::uint8_t{0});
}

void OrderFormTest::anOverPaidOrderGivesTheDifferenceBackAtItsHandOver_data()
{
    QTest::addColumn<bool>("closedDay");
    QTest::addColumn<bool>("givenBack");
    QTest::newRow("deposit of a closed day, given back") << true << true;
    QTest::newRow("deposit of an open day, given back") << false << true;
    QTest::newRow("deposit of a closed day, not given back") << true << false;
}

// An order of 84,90 taken yesterday with a deposit of 40,00 in cash: its garment of 59,90 is
// deleted (F4, F6), so 15,00 is to be given back; yesterday is then closed, or not. Today the
// hand-over (F9) and F11 ask whether the 15,00 went back to the client. "Sim" stores it as
// today's withdrawal of the order, and "É entrega da roupa" settles the order paid in full;
// yesterday's deposit stays as it was. "Não" stores nothing and leaves the order open with the
// day of its hand-over, as before.
void OrderFormTest::anOverPaidOrderGivesTheDifferenceBackAtItsHandOver()
{
    QFETCH(bool, closedDay);
    QFETCH(bool, givenBack);
    Fixture f;
    auto& app = f.program.app;
    f.useProgramItemForm();
    const platform::DayNumber today = platform::today();
    const platform::DayNumber yesterday{today.value - 1};
    {
        test_support::ShopData shop;
        counterOrder(shop, 141)
            .entered(yesterday)
            .item({QStringLiteral("CAMISA"), {}, {}}, "1", "25")
            .item({QStringLiteral("CALCA"), {}, {}}, "1", "59,90")
            .payment(QStringLiteral("Dinheiro"), "40", yesterday,
                     [](startup::PagamentoRecord& p) { p.sinal = QStringLiteral("S"); })
            .amounts("84,90", "40");
        QVERIFY(f.store(shop));
    }
    auto* browse = f.openBrowse(1);
    QVERIFY(browse);
    QTableView* list = browse->listWidget();
    CadastraServico* form = order_form_test::formOpenedBy(Qt::Key_F4);
    QVERIFY(form);
    QVERIFY(deleteTheSecondGarment(f, form));
    QCOMPARE(f.texts().back(),
             QStringLiteral("O valor pago (40,00) passa a ser maior que o total (25,00): devolva "
                            "15,00 ao cliente ou estorne um pagamento"));
    QVERIFY(Fixture::leaveForm(form, browse, [form] { form->pressSaida(); }));
    if (closedDay) {
        shell::ProcedureContext c(app);
        QCOMPARE(orders::closeDate(c.data(), yesterday).outcome, orders::ClosingOutcome::Closed);
    }

    QTRY_COMPARE(browse->detail(QStringLiteral("SER:ValorDeve"))->text(), QStringLiteral("-15,00"));
    list->setFocus();
    form = order_form_test::formOpenedBy(Qt::Key_F9);
    QVERIFY(form);
    QCOMPARE(labelText(form, "LOC:ValorDevido"), QStringLiteral("-15,00"));
    const std::size_t shown = f.texts().size();
    f.program.sink.answers = {startup::MessageButton::Sim, startup::MessageButton::Sim};
    if (!givenBack)
        f.program.sink.answers = {startup::MessageButton::Nao};
    QVERIFY(Fixture::leaveForm(form, browse, Qt::Key_F11));
    const auto texts = f.texts();
    std::vector<QString> asked(texts.begin() + std::ptrdiff_t(shown), texts.end());
    const QString question =
        QStringLiteral("O valor pago (40,00) é maior que o total da nota (25,00).\n"
                       "Os 15,00 de diferença foram devolvidos ao cliente?\n\n"
                       "Sim: a devolução fica registrada hoje como sangria desta nota.");
    std::vector<QString> expected{question};
    if (givenBack)
        expected.push_back(QStringLiteral("É entrega da roupa"));
    QCOMPARE(asked, expected);
    QCOMPARE(f.program.sink.shown.at(shown).defaultButton, startup::MessageButton::Nao);

    const auto stored = f.rows(startup::servicoTable(), "CHAVE_06");
    QCOMPARE(stored.size(), std::size_t{1});
    QCOMPARE(stored[0].valorServico, money("25"));
    QCOMPARE(stored[0].dataEntrega.value, today.value);
    const auto payments = f.rows(startup::pagamentoTable());
    QCOMPARE(payments.size(), std::size_t{givenBack ? 2u : 1u});
    // Yesterday's deposit as it was taken.
    QCOMPARE(payments[0].valorParcela, money("40"));
    QCOMPARE(payments[0].dataPagamento.value, yesterday.value);
    QCOMPARE(payments[0].formaPagamento, QStringLiteral("Dinheiro"));
    QCOMPARE(payments[0].sinal, QStringLiteral("S"));
    QCOMPARE(f.rows(startup::fechamentoTable(), "CHAVE_02").size(),
             std::size_t{closedDay ? 1u : 0u});
    if (!givenBack) {
        QCOMPARE(stored[0].baixaServico, std::uint8_t{0});
        QCOMPARE(stored[0].valorPago, money("40"));
        QCOMPARE(stored[0].valorDeve, money("-15"));
        QCOMPARE(list->model()->rowCount(), 1);
        return;
    }
    // Settled, paid in full: the 15,00 went out of today's till under the order.
    QCOMPARE(stored[0].baixaServico, std::uint8_t{1});
    QCOMPARE(stored[0].usuarioEntrega, QStringLiteral("Ana"));
    QCOMPARE(stored[0].valorPago, money("25"));
    QCOMPARE(stored[0].valorDeve, money("0"));
    QVERIFY(startup::isPaidInFull(stored[0]));
    QCOMPARE(payments[1].codigoEntregador, 1);
    QCOMPARE(payments[1].numeroServico.raw(), 141);
    QCOMPARE(payments[1].formaPagamento, QStringLiteral("SANGRIA"));
    QCOMPARE(payments[1].valorParcela, money("-15"));
    QCOMPARE(payments[1].dataPagamento.value, today.value);
    QCOMPARE(payments[1].sinal, QStringLiteral("E"));   // taken at the hand-over
    QVERIFY(orders::isGiveBack(payments[1]));
    QTRY_COMPARE(list->model()->rowCount(), 0);
}

// F11 at the hand-over of an order nothing was paid on stores the day of the hand-over and
// leaves the order open; "C-Estorna" of it says that the order was not settled and only that day
// went: the order is not marked as reversed.
void OrderFormTest::aHandOverThatSettledNothingIsUndoneAsSuch()
{
    Fixture f;
    auto& app = f.program.app;
    const startup::ServicoRecord o = f.storeOrder(152, "30");
    orders::orderFormState(app).handOverMode = true;
    CadastraServico* form = f.open(Request::Change, &o);
    QVERIFY(form);
    QVERIFY(Fixture::settled(form));
    QVERIFY(Fixture::leaveForm(form, nullptr, [form] { form->pressFinish(); }));
    auto stored = f.rows(startup::servicoTable(), "CHAVE_06");
    QCOMPARE(stored[0].baixaServico, std::uint8_t{0});
    QCOMPARE(stored[0].dataEntrega.value, platform::today().value);

    shell::reportRange(app).numero2 = 152;
    auto* reversal = frame_test::openInArea<orders::EstornaNota>(app, f.area);
    QVERIFY(reversal);
    QTRY_COMPARE(reversal->nameDisplay()->text(), QStringLiteral("Balcão"));
    const std::size_t shown = f.texts().size();
    const QPointer reversalLeft(reversal);
    QTest::mouseClick(reversal->okButton(), Qt::LeftButton);
    QTRY_VERIFY(!reversalLeft || reversalLeft->isClosed());
    const auto texts = f.texts();
    QCOMPARE(std::vector(texts.begin() + std::ptrdiff_t(shown), texts.end()),
             std::vector{QStringLiteral("A nota não estava baixada: apenas a data de entrega foi "
                                        "apagada.")});
    stored = f.rows(startup::servicoTable(), "CHAVE_06");
    QCOMPARE(stored[0].baixaServico, std::uint8_t{0});
    QVERIFY(stored[0].dataEntrega.isNull());
    QVERIFY(stored[0].estorno.trimmed().isEmpty());
}

void OrderFormTest::aSecondStationStoresNothingOverTheFirstsChange_data()
{
    QTest::addColumn<QString>("what");
    for (const char* what :
         {"payment", "deposit", "give-back", "garment", "settle", "settle paid"})
        QTest::newRow(what) << QString::fromLatin1(what);
}

// Two stations on one order of 12,50, station 1 writing in a data context of its own on the same
// folder. Station 2 opens the order (F9, or F4 for the garment and the deposit); then station 1
// takes the 12,50 and settles it ("payment", "deposit", "settle"), or gives back the 7,50 paid
// above it on a closed day and settles it ("give-back"), or adds a garment of 8,75 ("garment"),
// or settles it paid already ("settle paid"). Station 2 then does the same from what its form
// read: a cash payment of the 12,50 it shows as owed, a cash payment of 5,00 its totals would
// take for a deposit ("deposit"), a garment in the item form, or F11, which would ask from its
// copy whether 7,50 was given back ("give-back") or whether the garments go ("settle paid").
// Each is refused with stock message 38 before anything is asked: nothing of it is stored, the
// form shows the order as stored, and "Notas Pagas" comes to the money counted by hand. Settled
// at station 1, the order is then only shown: F11 asks nothing and stores nothing.
void OrderFormTest::aSecondStationStoresNothingOverTheFirstsChange()
{
    QFETCH(QString, what);
    Fixture f;
    auto& app = f.program.app;
    f.useProgramItemForm();
    addColour(f);
    const bool giveBack = what == QLatin1String("give-back");
    const bool garment = what == QLatin1String("garment");
    const bool paidAlready = what == QLatin1String("settle paid");
    const bool deposit = what == QLatin1String("deposit");
    const platform::DayNumber yesterday{platform::today().value - 1};
    {
        test_support::ShopData shop;
        auto o = counterOrder(shop, 141)
                     .entered(yesterday)
                     .item({QStringLiteral("CALCA"), QStringLiteral("SEDA"), {}}, "1", "12,50");
        if (giveBack)
            o.payment(QStringLiteral("Dinheiro"), "20", yesterday).amounts("12,50", "20");
        else if (paidAlready)
            o.payment(QStringLiteral("Dinheiro"), "12,50", yesterday).amounts("12,50", "12,50");
        else
            o.amounts("12,50", "0");
        shell::ProcedureContext c(app);
        QVERIFY(shop.writeTo(c.data()));
        if (giveBack)
            QCOMPARE(orders::closeDate(c.data(), yesterday).outcome,
                     orders::ClosingOutcome::Closed);
    }
    auto* browse = f.openBrowse(1);
    QVERIFY(browse);
    CadastraServico* form = order_form_test::formOpenedBy(garment || deposit ? Qt::Key_F4 : Qt::Key_F9);
    QVERIFY(form);
    QCOMPARE(labelText(form, "LOC:ValorDevido"), giveBack      ? QStringLiteral("-7,50")
                                                 : paidAlready ? QStringLiteral("0,00")
                                                               : QStringLiteral("12,50"));

    if (giveBack)
        QVERIFY(theyGiveBackAndSettle(app, 141, "7,50"));
    else if (paidAlready)
        QVERIFY(atTheOtherStation(app, 141, theySettle));
    else if (garment)
        QVERIFY(theyAddAGarment(app, 141, "CAMISA", "8,75"));
    else
        QVERIFY(theyPayAndSettle(app, 141, "12,50"));
    const QStringList payments = storedPayments(f);
    const QStringList garments = storedGarments(f);
    const auto theirOrder = startup::servicoTable().toRecord(f.rows(startup::servicoTable())[0]);

    const std::size_t shown = f.texts().size();
    const std::vector<QString> told{ChangedElsewhere};
    if (what == QLatin1String("payment")) {
        CadastraItensPagamento* pay = nullptr;
        startCashPaymentByKeys(form, pay);
        QVERIFY(pay);
        QCOMPARE(pay->valueEntry()->text(), QStringLiteral("12,50"));   // owed, as read
        press(Qt::Key_F2);
        QVERIFY(Fixture::settled(form));
        QVERIFY(!test_support::openWindow<CadastraItensPagamento>());
    } else if (deposit) {
        // Were the deposit question asked from the form's totals, its "Sim" would print the
        // order's note as a deposit's.
        QVERIFY(f.payInCashByKeys(form, "5", {startup::MessageButton::Sim}));
        QVERIFY(!test_support::openWindow<CadastraItensPagamento>());
        QCOMPARE(orders::orderFormState(app).receiptState, 0);
    } else if (giveBack || paidAlready) {
        // Were the question asked from the copy, its "Sim" would store a second give-back, or
        // settle the order again.
        f.program.sink.answers = {startup::MessageButton::Sim};
        press(Qt::Key_F11);
    } else if (garment) {
        QVERIFY(addGarmentInItemForm(form, "CALCA", "1"));
        QVERIFY(!test_support::openWindow<orders::CadastraItensServico>());
    } else {
        press(Qt::Key_F11);
    }
    QVERIFY(test_support::postedCallsRan());
    const auto texts = f.texts();
    const std::vector toldNow(texts.begin() + std::ptrdiff_t(shown), texts.end());
    // F11 asks nothing from a copy another station has changed.
    for (const char* question : {"O valor pago", "É entrega da roupa"})
        QCOMPARE(countStartingWith(toldNow, QString::fromUtf8(question)), std::size_t{0});
    QCOMPARE(toldNow, told);
    QVERIFY(!form->isClosed());

    // Nothing of station 2's is stored.
    QCOMPARE(storedPayments(f), payments);
    QCOMPARE(storedGarments(f), garments);
    QCOMPARE(startup::servicoTable().toRecord(f.rows(startup::servicoTable())[0]), theirOrder);
    // The money counted by hand: 12,50 taken, or 20,00 taken and 7,50 given back.
    QCOMPARE(paidOrdersTotal(f), money(garment ? "0" : "12,50"));
    // The form shows the order as stored.
    QCOMPARE(labelText(form, "GLO:TotalItem"), garment ? QStringLiteral("21,25")
                                                       : QStringLiteral("12,50"));
    QCOMPARE(labelText(form, "GLO:TotalPago"), garment ? QStringLiteral("0,00")
                                                       : QStringLiteral("12,50"));
    QCOMPARE(labelText(form, "LOC:ValorDevido"), garment ? QStringLiteral("21,25")
                                                         : QStringLiteral("0,00"));
    QCOMPARE(form->garments().list().rows().size(), std::size_t{garment ? 2u : 1u});
    QCOMPARE(form->payments().list().rows().size(), std::size_t(payments.size()));

    // Handed over at station 1: the form only shows the order, and F11 neither asks whether
    // the garments go nor stores anything.
    if (garment)
        return;
    QCOMPARE(form->windowTitle(), QStringLiteral("Visualiza Registro"));
    f.program.sink.answers = {startup::MessageButton::Sim};
    const std::size_t before = f.texts().size();
    press(Qt::Key_F11);
    QVERIFY(!form->isClosed());
    QCOMPARE(f.texts().size(), before);
    QCOMPARE(startup::servicoTable().toRecord(f.rows(startup::servicoTable())[0]), theirOrder);
    QVERIFY(Fixture::leaveForm(form, browse, Qt::Key_Escape));
    QCOMPARE(f.texts().size(), before);
    const auto stored = f.rows(startup::servicoTable());
    QCOMPARE(stored[0].baixaServico, std::uint8_t{1});
    QCOMPARE(stored[0].valorPago, money("12,50"));
    QCOMPARE(stored[0].valorDeve, money("0"));
    QCOMPARE(storedPayments(f), payments);
    QCOMPARE(paidOrdersTotal(f), money("12,50"));
}

void OrderFormTest::oneStationsOwnWritesAllGoIn_data()
{
    QTest::addColumn<bool>("garmentFirst");
    QTest::newRow("two payments in a row") << false;
    QTest::newRow("a garment, then a payment") << true;
}

// One station alone on an order of 12,50 (F4): two cash payments in a row (5,00, a deposit, and
// 7,50), or a garment of 8,75 in the item form and then the 21,25 paid. Each is stored with the
// order's totals, no station's change is told, and F11 settles the order.
void OrderFormTest::oneStationsOwnWritesAllGoIn()
{
    QFETCH(bool, garmentFirst);
    Fixture f;
    f.useProgramItemForm();
    addColour(f);
    {
        test_support::ShopData shop;
        counterOrder(shop, 141)
            .entered(platform::DayNumber{platform::today().value - 1})
            .item({QStringLiteral("CALCA"), QStringLiteral("SEDA"), {}}, "1", "12,50")
            .amounts("12,50", "0");
        QVERIFY(f.store(shop));
    }
    auto* browse = f.openBrowse(1);
    QVERIFY(browse);
    CadastraServico* form = order_form_test::formOpenedBy(Qt::Key_F4);
    QVERIFY(form);
    if (garmentFirst) {
        QVERIFY(addGarmentInItemForm(form, "CAMISA", "1"));
        QVERIFY(f.payInCashByKeys(form, "21,25"));
    } else {
        QVERIFY(f.payInCashByKeys(form, "5", {startup::MessageButton::Sim}));   // a deposit
        QVERIFY(f.payInCashByKeys(form, "7,50"));
    }
    const QString total = garmentFirst ? QStringLiteral("21.25") : QStringLiteral("12.50");
    auto stored = f.rows(startup::servicoTable());
    QCOMPARE(QString::fromStdString(stored[0].valorServico.toPlainText()), total);
    QCOMPARE(QString::fromStdString(stored[0].valorPago.toPlainText()), total);
    const QStringList paid = garmentFirst ? QStringList{QStringLiteral("Dinheiro 21.25")}
                                          : QStringList{QStringLiteral("Dinheiro 5.00"),
                                                        QStringLiteral("Dinheiro 7.50")};
    QCOMPARE(storedPayments(f), paid);
    QCOMPARE(storedGarments(f).size(), qsizetype(garmentFirst ? 2 : 1));
    QCOMPARE(labelText(form, "LOC:ValorDevido"), QStringLiteral("0,00"));

    f.program.sink.answers = {startup::MessageButton::Sim};
    QVERIFY(Fixture::leaveForm(form, browse, Qt::Key_F11));
    const auto texts = f.texts();
    QCOMPARE(std::count(texts.begin(), texts.end(), QStringLiteral("É entrega da roupa")),
             std::ptrdiff_t{1});
    QCOMPARE(std::count(texts.begin(), texts.end(), ChangedElsewhere), std::ptrdiff_t{0});
    stored = f.rows(startup::servicoTable());
    QCOMPARE(stored[0].baixaServico, std::uint8_t{1});
    QCOMPARE(QString::fromStdString(stored[0].valorPago.toPlainText()), total);
    QCOMPARE(QString::fromStdString(stored[0].valorDeve.toPlainText()), QStringLiteral("0.00"));
    QCOMPARE(QString::fromStdString(paidOrdersTotal(f).toPlainText()), total);
}

namespace {

// A command of the order form as the clerk gives it: a key on the garment or payment list
// ("garment F4"), F11, F10, or "Ca&ncela" (Alt+N).
struct FormCommand {
    QString name;
    bool onList() const { return onGarments() || onPayments(); }
    bool onGarments() const { return name.startsWith(QLatin1String("garment")); }
    bool onPayments() const { return name.startsWith(QLatin1String("payment")); }
    Qt::Key key() const
    {
        return name.endsWith(QLatin1String("F2"))    ? Qt::Key_F2
               : name.endsWith(QLatin1String("F4"))  ? Qt::Key_F4
               : name.endsWith(QLatin1String("F6"))  ? Qt::Key_F6
               : name.endsWith(QLatin1String("F10")) ? Qt::Key_F10
                                                      : Qt::Key_F11;
    }
};

// "Ca&ncela" by its letter, with the frame the active window: Alt+N in the program's frame,
// whose menus take the C, and Alt+C in the tests' area, which has no menus.
void pressAltN(CadastraServico* form)
{
    const QString text = form->button(QStringLiteral("Cancela"))->text();
    const qsizetype at = text.indexOf(QLatin1Char('&'));
    QVERIFY2(at >= 0 && at + 1 < text.size() && text.at(at + 1).isLetter(), qPrintable(text));
    const char16_t letter = text.at(at + 1).toUpper().unicode();
    form->window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form->window()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(Qt::Key_A + (letter - u'A')),
                    Qt::AltModifier);
}

// The key of `command` pressed where the clerk presses it: on the first row of its list, after
// a click there; "Ca&ncela" by Alt+N. The questions are answered "Sim" (and Ok for the stock
// question of a deletion); what the key opens is left open.
void pressCommand(Fixture& f, CadastraServico* form, const FormCommand& command)
{
    f.program.sink.answers = {startup::MessageButton::Sim};
    if (command.name == QLatin1String("Ca&ncela")) {
        pressAltN(form);
        QVERIFY(test_support::postedCallsRan());
        return;
    }
    if (command.onList()) {
        clickTab(form, command.onPayments() ? "Tab:2" : "Tab:1");
        QTableView& list =
            (command.onPayments() ? form->payments() : form->garments()).view();
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                          list.visualRect(list.model()->index(0, 0)).center());
        if (command.key() == Qt::Key_F6)
            f.program.sink.answers = {startup::MessageButton::Ok};   // stock message 32
    }
    press(command.key());
}

// What the row form `command` opened filled in and stored as the clerk does it: a shirt, two
// trousers instead of one, a cash payment of 1,00, the deposit made 4,00. Nothing when it
// opened none (a deletion asks only its question).
void completeRowForm(Fixture& f, CadastraServico* form, const FormCommand& command)
{
    if (auto* item = test_support::openWindow<orders::CadastraItensServico>()) {
        const bool insert = command.key() == Qt::Key_F2;
        QTest::keyClick(fillItemForm(item, insert ? "CAMISA" : "CALCA", insert ? "1" : "2"),
                        Qt::Key_F2);
    } else if (auto* pay = test_support::openWindow<CadastraItensPagamento>()) {
        if (command.key() == Qt::Key_F2)
            pay->formList()->setCurrentText(QStringLiteral("Dinheiro"));
        QLineEdit* value = pay->valueEntry();
        value->setFocus();
        value->selectAll();
        QTest::keyClicks(value, command.key() == Qt::Key_F2 ? QStringLiteral("1")
                                                             : QStringLiteral("4"));
        f.program.sink.answers = {startup::MessageButton::Sim};   // a deposit
        press(Qt::Key_F2);
    }
    QVERIFY(Fixture::settled(form));
    QVERIFY(test_support::postedCallsRan());
}

} // namespace

void OrderFormTest::aFormReadAgainAfterAnotherStationsSettlingOnlyShowsIt_data()
{
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<QString>("command");
    for (const char* meanwhile : {"hand-over", "cancel"})
        for (const char* command : {"garment F2", "garment F4", "garment F6", "payment F2",
                                    "payment F4", "payment F6", "F11", "F10", "Ca&ncela"})
            QTest::addRow("%s, %s", command, meanwhile)
                << QString::fromLatin1(meanwhile) << QString::fromLatin1(command);
}

// Two stations on an order of 12,50 (CALCA in silk) with a deposit of 5,00: station 2 holds it
// in its form, opened with F4 from the browse ("Ca&ncela": a new order it took, the deposit and
// the garment typed by keys). Station 1 takes the 7,50 and hands the order over, or cancels it.
// Station 2 then gives one command of its form twice: a key of the garment or payment list, F11,
// F10 or "Ca&ncela". The first is refused with stock message 38 and the form reads the order
// again; it then only shows it, as a consultation does ("Visualiza Registro", its status, no
// button of the lists): the second opens no form of a row, asks nothing and stores nothing
// (F10 prints the second copy and leaves). The order, its garments, its payments and its
// hand-over stay as station 1 left them.
void OrderFormTest::aFormReadAgainAfterAnotherStationsSettlingOnlyShowsIt()
{
    QFETCH(QString, meanwhile);
    QFETCH(QString, command);
    const FormCommand cmd{command};
    const bool newOrder = command == QLatin1String("Ca&ncela");
    const bool cancel = meanwhile == QLatin1String("cancel");
    Fixture f;
    auto& app = f.program.app;
    f.useProgramItemForm();
    addColour(f);
    std::int64_t number = 141;
    orders::PesquisaServico* browse = nullptr;
    CadastraServico* form = nullptr;
    if (newOrder) {
        browse = f.openBrowse(0);
        QVERIFY(browse);
        form = order_form_test::newOrderForTheClient();
        QVERIFY(form);
        number = form->order().numeroServico.raw();
        QVERIFY(addGarmentInItemForm(form, "CALCA", "1"));
        QVERIFY(f.payInCashByKeys(form, "5", {startup::MessageButton::Sim}));
    } else {
        test_support::ShopData shop;
        const platform::DayNumber yesterday{platform::today().value - 1};
        counterOrder(shop, number)
            .entered(yesterday)
            .item({QStringLiteral("CALCA"), QStringLiteral("SEDA"), {}}, "1", "12,50")
            .payment(QStringLiteral("Dinheiro"), "5", yesterday,
                     [](startup::PagamentoRecord& p) { p.sinal = QStringLiteral("S"); })
            .amounts("12,50", "5");
        QVERIFY(f.store(shop));
        browse = f.openBrowse(1);
        QVERIFY(browse);
        form = order_form_test::formOpenedBy(Qt::Key_F4);
        QVERIFY(form);
    }
    QCOMPARE(labelText(form, "LOC:ValorDevido"), QStringLiteral("7,50"));

    if (cancel)
        QVERIFY(atTheOtherStation(app, number, [](shell::ProcedureContext& station) {
            orders::cancelOrder(station.tables().table(startup::servicoTable()).rec,
                                QStringLiteral("Bia"), platform::today());
            return startup::TxUpdateSERVICO(station.data(), true) == 0;
        }));
    else
        QVERIFY(theyPayAndSettle(app, number, "7,50"));
    const QStringList payments = storedPayments(f);
    const QStringList garments = storedGarments(f);
    const auto theirOrder = startup::servicoTable().toRecord(f.rows(startup::servicoTable())[0]);
    const auto shownSince = [&f](std::size_t from) {
        const auto texts = f.texts();
        return std::vector(texts.begin() + std::ptrdiff_t(from), texts.end());
    };

    // The first: refused, the order read again as stored.
    std::size_t shown = f.texts().size();
    pressCommand(f, form, cmd);
    completeRowForm(f, form, cmd);
    auto told = shownSince(shown);
    QVERIFY2(!told.empty() && told.back() == ChangedElsewhere,
             qPrintable(QStringList(told.begin(), told.end()).join(QLatin1String(" | "))));
    QCOMPARE(std::count(told.begin(), told.end(), ChangedElsewhere), std::ptrdiff_t{1});
    QVERIFY(!form->isClosed());
    QCOMPARE(form->windowTitle(), QStringLiteral("Visualiza Registro"));
    QCOMPARE(labelText(form, "LOC:Status"),
             cancel ? QStringLiteral("* CANCELADA *") : QStringLiteral("* PAGO *"));
    QCOMPARE(labelText(form, "LOC:ValorDevido"),
             cancel ? QStringLiteral("7,50") : QStringLiteral("0,00"));
    for (const char* name : {"Insert", "Change", "Delete", "Insert:2", "Change:2", "Delete:2",
                             "Cancela"})
        QVERIFY2(!form->button(QString::fromLatin1(name))->isVisible(), name);
    // One line says why; the keys go to the second copy, or, the order cancelled, to "&Saída".
    QCOMPARE(labelText(form, "LOC:SomenteLeitura"),
             cancel ? QStringLiteral("Somente consulta: esta nota foi cancelada em outra estação "
                                     "por Bia.")
                    : QStringLiteral("Somente consulta: esta nota foi entregue em outra estação "
                                     "por Bia."));
    QVERIFY(form->findChild<QLabel*>(QStringLiteral("LOC:SomenteLeitura"))->isVisible());
    QTRY_COMPARE(QApplication::focusWidget(),
                 static_cast<QWidget*>(form->button(
                     cancel ? QStringLiteral("Saida")
                            : newOrder ? QStringLiteral("OK:1") : QStringLiteral("OK:2"))));

    // The second: nothing opened, asked or stored.
    const QPointer<CadastraServico> stillOpen = form;
    const std::size_t printed = f.printed.size();
    shown = f.texts().size();
    pressCommand(f, form, cmd);
    QVERIFY(!test_support::openWindow<orders::CadastraItensServico>());
    QVERIFY(!test_support::openWindow<CadastraItensPagamento>());
    told = shownSince(shown);
    QVERIFY2(told.empty(),
             qPrintable(QStringList(told.begin(), told.end()).join(QLatin1String(" | "))));
    if (cmd.key() == Qt::Key_F10 && !newOrder) {
        QVERIFY(!stillOpen || stillOpen->isClosed());
        QVERIFY(f.printed.size() > printed);
    } else {
        QVERIFY(stillOpen && !stillOpen->isClosed());
    }
    QCOMPARE(storedPayments(f), payments);
    QCOMPARE(storedGarments(f), garments);
    QCOMPARE(startup::servicoTable().toRecord(f.rows(startup::servicoTable())[0]), theirOrder);
    if (stillOpen && !stillOpen->isClosed())
        QVERIFY(Fixture::leaveForm(form, browse, Qt::Key_Escape));
    QCOMPARE(startup::servicoTable().toRecord(f.rows(startup::servicoTable())[0]), theirOrder);
}

void OrderFormTest::aCancelledNewOrderKeepsItsEntryDate_data()
{
    QTest::addColumn<QString>("deposit");
    QTest::newRow("a garment") << QString();
    QTest::newRow("a garment and a deposit") << QStringLiteral("3");
}

// A new order taken by keys: its client, a garment (its first F2 stores the header, dated
// today) and a deposit of 3,00 or none; then "Ca&ncela" (Alt+N) answered "Sim". The order
// stays, cancelled, with its number and the date it was taken, as the form shows it.
void OrderFormTest::aCancelledNewOrderKeepsItsEntryDate()
{
    QFETCH(QString, deposit);
    Fixture f;
    auto* browse = f.openBrowse(0);
    QVERIFY(browse);
    CadastraServico* form = order_form_test::newOrderForTheClient();
    QVERIFY(form);
    clickTab(form, "Tab:1");
    QVERIFY(f.addGarmentsByF2(form, {{1, 3, "1"}}));
    QCOMPARE(form->entry(QStringLiteral("SER:DataLancamento"))->text(),
             dateShown(platform::today()));
    if (!deposit.isEmpty())
        QVERIFY(f.payInCashByKeys(form, qPrintable(deposit), {startup::MessageButton::Sim}));

    f.program.sink.answers = {startup::MessageButton::Sim};
    QVERIFY(Fixture::leaveForm(form, browse, [form] { pressAltN(form); }));
    QCOMPARE(f.texts().back(), QStringLiteral("Vai cancelar este lançamento ainda incompleto"));
    const auto stored = f.rows(startup::servicoTable(), "CHAVE_06");
    QCOMPARE(stored.size(), std::size_t{1});
    QCOMPARE(stored[0].baixaServico, std::uint8_t{1});
    QCOMPARE(stored[0].dataLancamento.value, platform::today().value);
    QCOMPARE(storedGarments(f).size(), qsizetype{1});
    QCOMPARE(storedPayments(f), deposit.isEmpty() ? QStringList{}
                                                  : QStringList{QStringLiteral("Dinheiro 3.00")});
}

void OrderFormTest::aGiveBackIsUndoneWhereItsOrderAllows_data()
{
    QTest::addColumn<bool>("handedOver");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("order not handed over")
        << false
        << QStringLiteral("Esta sangria é o valor devolvido ao cliente na nota 141, que não foi "
                          "entregue.\nPara desfazê-la, abra a nota (F4), aba \"2-Pagamento\", e "
                          "exclua a linha (F6).");
    QTest::newRow("order handed over")
        << true
        << QStringLiteral("Esta sangria é o valor devolvido ao cliente na entrega da nota 141 e "
                          "não pode ser alterada nem excluída aqui.\nPara desfazê-la, estorne a "
                          "entrega da nota (C-Estorna Nota de Serviço).");
}

// An order of 25,00 paid 40,00 whose 15,00 went back to the client at its hand-over, and which
// was then handed over ("É entrega da roupa" Sim), or not (Não). F4 and F6 on the give-back in
// "Pesquisa SANGRIA" are refused, naming the way that undoes it: the reversal of the hand-over,
// or, for the order not handed over, F6 on the order's payment tab, which then removes it.
void OrderFormTest::aGiveBackIsUndoneWhereItsOrderAllows()
{
    QFETCH(bool, handedOver);
    QFETCH(QString, refusal);
    Fixture f;
    auto& app = f.program.app;
    const platform::DayNumber today = platform::today();
    const platform::DayNumber yesterday{today.value - 1};
    {
        test_support::ShopData shop;
        auto o = counterOrder(shop, 141)
                     .entered(yesterday)
                     .item({QStringLiteral("CALCA"), {}, {}}, "1", "25")
                     .payment(QStringLiteral("Dinheiro"), "40", yesterday)
                     .payment(QStringLiteral("SANGRIA"), "-15", today,
                              [](startup::PagamentoRecord& p) { p.sinal = QStringLiteral("E"); })
                     .amounts("25", "25");
        if (handedOver)
            o.settled().delivered(today);
        QVERIFY(f.store(shop));
    }
    auto* withdrawals = frame_test::openInArea<orders::PesquisaSangria>(app, f.area);
    QVERIFY(withdrawals);
    QTableView* list = withdrawals->listWidget();
    QTRY_COMPARE(list->model()->rowCount(), 1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(0, 0)).center());
    QTRY_VERIFY(list->hasFocus());
    for (const Qt::Key key : {Qt::Key_F4, Qt::Key_F6}) {
        const std::size_t before = f.texts().size();
        QTest::keyClick(list, key);
        QVERIFY(Fixture::settled(withdrawals));
        QVERIFY(test_support::postedCallsRan());
        QCOMPARE(f.texts().size(), before + 1);
        QCOMPARE(f.texts().back(), refusal);
        QVERIFY(!test_support::openWindow<orders::CadastraSangria>());
    }
    QCOMPARE(f.rows(startup::pagamentoTable()).size(), std::size_t{2});
    if (handedOver)
        return;

    // The way named: the order (F4), its payment tab, the give-back's line, F6.
    auto* browse = f.openBrowse(1);
    QVERIFY(browse);
    CadastraServico* form = order_form_test::formOpenedBy(Qt::Key_F4);
    QVERIFY(form);
    clickTab(form, "Tab:2");
    QTableView& payments = form->payments().view();
    QTest::mouseClick(payments.viewport(), Qt::LeftButton, {},
                      payments.visualRect(payments.model()->index(1, 0)).center());
    QCOMPARE(payments.currentIndex().row(), 1);
    QCOMPARE(payments.model()->index(1, 0).data().toString().trimmed(), QStringLiteral("SANGRIA"));
    f.program.sink.answers = {startup::MessageButton::Ok};   // stock message 32
    press(Qt::Key_F6);
    QVERIFY(Fixture::settled(form));
    QVERIFY(test_support::postedCallsRan());
    QCOMPARE(storedPayments(f), QStringList{QStringLiteral("Dinheiro 40.00")});
    const auto stored = f.rows(startup::servicoTable());
    QCOMPARE(stored[0].valorPago, money("40"));
    QCOMPARE(stored[0].valorDeve, money("-15"));
    QCOMPARE(labelText(form, "LOC:ValorDevido"), QStringLiteral("-15,00"));
}

// "→" pasted into a text of the order, where the clerk types one: "Nosso Nº" of a new order,
// saved by the first F2 before its first garment, and the remarks of a settled order ("3-OBS"),
// saved by the toolbar's save-and-move. The message names the field as the form labels it and
// the character, the field's tab comes forward with the focus on it, and nothing is stored. With
// the character replaced, the same step stores the order.
void OrderFormTest::aCharacterTheOrdersFileCannotHoldIsNamedAtItsField()
{
    Fixture f;
    f.wanted = {{1, 3, "1"}};
    const auto paste = [](QLineEdit* entry, const QString& text) {
        QTest::mouseClick(entry, Qt::LeftButton);
        QTest::keyClick(entry, Qt::Key_End);
        QApplication::clipboard()->setText(text);
        QTest::keyClick(entry, Qt::Key_V, Qt::ControlModifier);
    };
    const auto refused = [](const char* label) {
        return QStringLiteral("O campo \"%1\" tem um caractere que o arquivo não guarda: →. "
                              "Troque-o e grave de novo.")
            .arg(QString::fromUtf8(label));
    };

    // A new order: F2 saves the header first.
    CadastraServico* form = f.open(Request::Insert);
    QVERIFY(form);
    QVERIFY(QTest::qWaitFor([&] { return form->isNumbered(); }));
    typeInto(form->entry(QStringLiteral("SER:Telefone")), QStringLiteral("5551234"));
    QLineEdit* nosso = form->entry(QStringLiteral("SER:NossoNumero"));
    paste(nosso, QStringLiteral("A→1"));
    QTest::mouseClick(form->garments().view().viewport(), Qt::LeftButton);
    std::size_t shown = f.texts().size();
    press(Qt::Key_F2);
    QVERIFY(Fixture::settled(form));
    QCOMPARE(f.texts().size(), shown + 1);
    QCOMPARE(f.texts().back(), refused("Nosso Nº"));
    QCOMPARE(form->focusWidget(), static_cast<QWidget*>(nosso));
    QCOMPARE(nosso->text(), QStringLiteral("A→1"));
    auto stored = f.rows(startup::servicoTable(), "CHAVE_06");
    QCOMPARE(stored.size(), std::size_t{1});
    QCOMPARE(stored[0].nossoNumero, QString());
    QVERIFY(f.rows(startup::itensTable()).empty());
    QTest::keyClick(nosso, Qt::Key_Backspace);
    QTest::keyClick(nosso, Qt::Key_Backspace);
    QTest::keyClicks(nosso, QStringLiteral("-1"));
    QTest::mouseClick(form->garments().view().viewport(), Qt::LeftButton);
    press(Qt::Key_F2);
    QVERIFY(Fixture::settled(form));
    QVERIFY(test_support::postedCallsRan());
    QCOMPARE(f.texts().size(), shown + 1);
    stored = f.rows(startup::servicoTable(), "CHAVE_06");
    QCOMPARE(stored.size(), std::size_t{1});
    QCOMPARE(stored[0].nossoNumero, QStringLiteral("A-1"));
    QCOMPARE(f.rows(startup::itensTable()).size(), std::size_t{1});
    form->pressCancela();   // "Não": the order stays open
    f.program.sink.answers = {startup::MessageButton::Sim};
    form->pressCancela();
    QVERIFY(QTest::qWaitFor([&] { return form->isClosed(); }));

    // A settled order: its remarks, saved by the toolbar's "Grava alterações e vai para o
    // próximo registro".
    test_support::ShopData shop;
    auto settled = counterOrder(shop, 180)
                       .item({QStringLiteral("CALCA"), {}, {}}, "1", "20")
                       .payment(QStringLiteral("Dinheiro"), "20", platform::today())
                       .amounts("20", "20")
                       .delivered(platform::today())
                       .settled();
    {
        QVERIFY(f.store(shop));
    }
    const startup::ServicoRecord row = settled.row();
    form = f.open(Request::Change, &row);
    QVERIFY(form);
    clickTab(form, "Tab3");
    QLineEdit* obs = form->entry(QStringLiteral("SER:Obs"));
    paste(obs, QStringLiteral("Ligar antes → portaria"));
    shown = f.texts().size();
    form->handleToolbar(shell::frames::ToolbarCode::Next);
    QVERIFY(test_support::postedCallsRan());
    QVERIFY(!form->isClosed());
    QCOMPARE(f.texts().size(), shown + 1);
    QCOMPARE(f.texts().back(), refused("Observação"));
    QCOMPARE(form->sheet()->currentWidget()->objectName(), QStringLiteral("Tab3"));
    QCOMPARE(form->focusWidget(), static_cast<QWidget*>(obs));
    QCOMPARE(obs->text(), QStringLiteral("Ligar antes → portaria"));
    const auto storedObs = [&] {
        for (const auto& o : f.rows(startup::servicoTable(), "CHAVE_06"))
            if (o.numeroServico.raw() == 180)
                return o.obs;
        return QStringLiteral("?");
    };
    QCOMPARE(storedObs(), QString());
    QTest::keyClick(obs, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(obs, QStringLiteral("Ligar antes - portaria"));
    form->handleToolbar(shell::frames::ToolbarCode::Next);
    QVERIFY(QTest::qWaitFor([&] { return form->isClosed(); }));
    QCOMPARE(f.texts().size(), shown + 1);
    QCOMPARE(storedObs(), QStringLiteral("Ligar antes - portaria"));
}

// Two stations on order 141 of Maria's (7, 5551234): one garment of 12,50, nothing paid. In the
// last six months Maria paid 30,00 and Ana (262, 1133330106) 65,00. Station 2 opens the order
// (F4); station 1 then gives it to Ana (her telephone typed over Maria's, Tab, F11). Station 2's
// F11 is told stock message 38 and the form then holds the order as stored with its client:
// Ana's name beside her telephone, her circle and her 65,00. Its next F11 keeps the order Ana's.
void OrderFormTest::theOrderTakenAsStoredBringsItsClient()
{
    Fixture f;
    auto& app = f.program.app;
    const platform::DayNumber today = platform::today();
    const platform::DayNumber lastMonth{today.value - 30};
    {
        test_support::ShopData shop;
        auto& ana = shop.client(262, QStringLiteral("Ana Almeida 262"));
        ana.telefones = QStringLiteral("1133330106");
        ana.status = 3;   // red
        counterOrder(shop, 141)
            .entered(today)
            .with([](startup::ServicoRecord& o) { o.telefone = QStringLiteral("5551234"); })
            .item({QStringLiteral("CALCA"), QStringLiteral("SEDA"), {}}, "1", "12,50")
            .amounts("12,50", "0");
        counterOrder(shop, 120).entered(lastMonth).amounts("30", "30").settled().delivered(
            lastMonth);
        for (const auto& [number, paid] : {std::pair{121, "40"}, std::pair{122, "25"}})
            shop.order(1, number)
                .client(262, QStringLiteral("Ana Almeida 262"))
                .entered(lastMonth)
                .amounts(paid, paid)
                .settled()
                .delivered(lastMonth);
        QVERIFY(f.store(shop));
    }
    auto* browse = f.openBrowse(1);
    QVERIFY(browse);
    CadastraServico* form = order_form_test::formOpenedBy(Qt::Key_F4);
    QVERIFY(form);
    QCOMPARE(labelText(form, "CLI:NOME"), QStringLiteral("Maria da Silva"));
    QCOMPARE(labelText(form, "LOC:TotalCliente"), QStringLiteral("30,00"));

    QVERIFY(atTheOtherStation(app, 141, [](shell::ProcedureContext& station) {
        auto& o = station.tables().table(startup::servicoTable()).rec;
        o.codigoCliente = 262;
        o.nomeCliente = QStringLiteral("Ana Almeida 262");
        o.telefone = QStringLiteral("1133330106");
        return startup::TxUpdateSERVICO(station.data(), true) == 0;
    }));
    const std::size_t shown = f.texts().size();
    press(Qt::Key_F11);
    QCOMPARE(f.texts().size(), shown + 1);
    QCOMPARE(f.texts().back(), ChangedElsewhere);
    QVERIFY(!form->isClosed());
    QCOMPARE(form->entry(QStringLiteral("SER:Telefone"))->text(), QStringLiteral("1133330106"));
    QCOMPARE(labelText(form, "CLI:NOME"), QStringLiteral("Ana Almeida 262"));
    QCOMPARE(labelText(form, "LOC:TotalCliente"), QStringLiteral("65,00"));
    auto* circle = form->findChild<QLabel*>(QStringLiteral("Circulo"));
    QVERIFY(circle && circle->isVisible());
    QVERIFY(circle->styleSheet().contains(QStringLiteral("#ff0000")));

    QVERIFY(Fixture::leaveForm(form, browse, Qt::Key_F11));
    const auto stored = f.rows(startup::servicoTable(), "CHAVE_06");
    const auto it = std::find_if(stored.begin(), stored.end(),
                                 [](const auto& o) { return o.numeroServico.raw() == 141; });
    QVERIFY(it != stored.end());
    QCOMPARE(it->codigoCliente, 262);
    QCOMPARE(it->nomeCliente.trimmed(), QStringLiteral("Ana Almeida 262"));
    QCOMPARE(it->telefone.trimmed(), QStringLiteral("1133330106"));
}

void OrderFormTest::anOrderDeletedElsewhereTakesNothingMore_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("numberTaken");
    for (const bool taken : {false, true})
        for (const char* how :
             {"a payment", "a garment", "F11 on an over-paid order", "a payment form left"})
            QTest::newRow(qPrintable(QString::fromLatin1(how)
                                     + (taken ? QStringLiteral(", a new order took its number")
                                              : QString())))
                << QString::fromLatin1(how) << taken;
}

// Two stations on order 141 of 12,50. Station 2 opens it (F4; F9 for the order paid 20,00);
// station 1 then deletes it with its garments and payments, and may take a new order of Ana's
// under the same number (it went back to the receipt book): CAMISA 30,00, still being taken.
// Station 2 takes a cash payment of 12,50, or a garment, or presses F11 at the hand-over,
// where the 7,50 paid above would be offered back, or leaves a payment form it opened (Esc);
// then F11 if its form is still there: stock message 35 for SERVICO is told once, no question
// is asked (neither to give back, nor to hand over, nor to try the write again), nothing is
// stored, and the order form ends, never showing Ana's garment as its own. Ana's order keeps
// its rows, its total, what was paid and its receipt unissued.
void OrderFormTest::anOrderDeletedElsewhereTakesNothingMore()
{
    QFETCH(QString, how);
    QFETCH(bool, numberTaken);
    const bool giveBack = how.startsWith(QLatin1String("F11"));
    const bool garment = how == QLatin1String("a garment");
    const bool leftPayment = how == QLatin1String("a payment form left");
    Fixture f;
    auto& app = f.program.app;
    f.useProgramItemForm();
    addColour(f);
    const platform::DayNumber yesterday{platform::today().value - 1};
    {
        test_support::ShopData shop;
        auto o = counterOrder(shop, 141)
                     .entered(yesterday)
                     .item({QStringLiteral("CALCA"), QStringLiteral("SEDA"), {}}, "1", "12,50");
        if (giveBack)
            o.payment(QStringLiteral("Dinheiro"), "20", yesterday).amounts("12,50", "20");
        else
            o.amounts("12,50", "0");
        QVERIFY(f.store(shop));
    }
    auto* browse = f.openBrowse(1);
    QVERIFY(browse);
    const QPointer<CadastraServico> form =
        order_form_test::formOpenedBy(giveBack ? Qt::Key_F9 : Qt::Key_F4);
    QVERIFY(form);
    QVERIFY(atTheOtherStation(app, 141, [](shell::ProcedureContext& station) {
        return startup::TxDeleteSERVICO(station.data()) == 0;
    }));
    if (numberTaken) {
        test_support::ShopData shop;
        shop.order(1, 141)
            .with([](startup::ServicoRecord& o) {
                o.tipoColeta = o.tipoEntrega = QStringLiteral("B");
                o.incompleto = 1;
            })
            .client(262, QStringLiteral("Ana Almeida"))
            .entered(platform::today())
            .item({QStringLiteral("CAMISA"), QStringLiteral("ALGODAO"), {}}, "1", "30")
            .amounts("30", "0");
        QVERIFY(f.store(shop));
    }
    const auto theirOrders = f.rows(startup::servicoTable());
    const QStringList theirGarments = storedGarments(f);
    const QStringList theirPayments = storedPayments(f);
    QCOMPARE(theirOrders.size(), std::size_t{numberTaken ? 1u : 0u});

    const std::size_t shown = f.texts().size();
    const std::size_t printedBefore = f.printed.size();
    // The answers the code before gave its questions: the give-back "Sim", the hand-over
    // "Não", the failed write's message, and "Não" to trying it again.
    f.program.sink.answers = {startup::MessageButton::Sim, startup::MessageButton::Nao,
                              startup::MessageButton::Ok, startup::MessageButton::Nao};
    if (giveBack) {
        press(Qt::Key_F11);
    } else if (garment) {
        clickTab(form, "Tab:1");
        form->garments().view().setFocus();
        QTest::keyClick(&form->garments().view(), Qt::Key_F2);
        auto* item = openedWindow<orders::CadastraItensServico>();
        QVERIFY(item);
        QTest::keyClick(fillItemForm(item, "CALCA", "1"), Qt::Key_F2);
    } else if (leftPayment) {
        clickTab(form, "Tab:2");
        CadastraItensPagamento* pay = nullptr;
        startCashPaymentByKeys(form, pay);
        QVERIFY(pay);
        press(Qt::Key_Escape);
    } else {
        clickTab(form, "Tab:2");
        CadastraItensPagamento* pay = nullptr;
        startCashPaymentByKeys(form, pay);
        QVERIFY(pay);
        press(Qt::Key_Tab);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("12,50"));
        press(Qt::Key_F2);
    }
    QVERIFY(test_support::postedCallsRan());
    QVERIFY(QTest::qWaitFor([&] { return !form || !form->isCalling(); }));
    QVERIFY(test_support::postedCallsRan());
    // The clerk goes on to finish the order, were its form still there.
    if (form && !form->isClosed()) {
        // What it shows is still its own order: never Ana's garment, nor what she owes.
        QVERIFY(labelText(form, "LOC:ValorDevido") != QStringLiteral("30,00"));
        form->garments().view().setFocus();
        press(Qt::Key_F11);
    }
    QVERIFY(QTest::qWaitFor([&] { return !form || form->isClosed(); }));
    QVERIFY(Fixture::settled(browse));
    QVERIFY(test_support::postedCallsRan());
    QVERIFY(!test_support::openWindow<CadastraItensPagamento>());
    QVERIFY(!test_support::openWindow<orders::CadastraItensServico>());
    QCOMPARE(storedGarments(f), theirGarments);
    QCOMPARE(storedPayments(f), theirPayments);
    const auto orders = f.rows(startup::servicoTable());
    QCOMPARE(orders.size(), theirOrders.size());
    if (numberTaken) {
        QCOMPARE(startup::servicoTable().toRecord(orders[0]),
                 startup::servicoTable().toRecord(theirOrders[0]));
        QCOMPARE(orders[0].valorServico, money("30"));
        QCOMPARE(orders[0].valorPago, money("0"));
        QCOMPARE(orders[0].reciboEmitido, std::uint8_t{0});
    }
    QCOMPARE(f.printed.size(), printedBefore);
    const auto texts = f.texts();
    const std::vector told(texts.begin() + std::ptrdiff_t(shown), texts.end());
    QCOMPARE(told.size(), std::size_t{1});
    QCOMPARE(told[0], QStringLiteral("Erro: (Registro não encontrado (35)) tentando acessar um "
                                     "registro do arquivo SERVICO.  Retornando para janela "
                                     "anterior."));
}

void OrderFormTest::aClosedTodayRefusesAPaymentBeforeItIsTyped_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("closed");
    for (const bool closed : {true, false})
        for (const char* how : {"F2 key", "F2 Inclui button", "F11 on an over-paid order"})
            QTest::newRow(qPrintable(QString::fromLatin1(how)
                                     + (closed ? QStringLiteral(", today closed")
                                               : QStringLiteral(", today open"))))
                << QString::fromLatin1(how) << closed;
}

// An order of 12,50 taken yesterday, unpaid (F4) or paid 20,00 (F9, the hand-over). With today
// closed, a new payment ("F2 Inclui", key or button) is refused with the closed day's message
// before the payment form opens; F11 at the hand-over shows that message where it would offer
// the 7,50 back, and stops there: nothing stored, the form open. With today open both go on:
// the payment form opens, the give-back is offered.
void OrderFormTest::aClosedTodayRefusesAPaymentBeforeItIsTyped()
{
    QFETCH(QString, how);
    QFETCH(bool, closed);
    const bool giveBack = how.startsWith(QLatin1String("F11"));
    Fixture f;
    const platform::DayNumber today = platform::today();
    const platform::DayNumber yesterday{today.value - 1};
    {
        test_support::ShopData shop;
        auto o = counterOrder(shop, 141)
                     .entered(yesterday)
                     .item({QStringLiteral("CALCA"), QStringLiteral("SEDA"), {}}, "1", "12,50");
        if (giveBack)
            o.payment(QStringLiteral("Dinheiro"), "20", yesterday).amounts("12,50", "20");
        else
            o.amounts("12,50", "0");
        shell::ProcedureContext c(f.program.app);
        QVERIFY(shop.writeTo(c.data()));
        if (closed)
            QCOMPARE(orders::closeDate(c.data(), today).outcome, orders::ClosingOutcome::Closed);
    }
    auto* browse = f.openBrowse(1);
    QVERIFY(browse);
    CadastraServico* form = order_form_test::formOpenedBy(giveBack ? Qt::Key_F9 : Qt::Key_F4);
    QVERIFY(form);
    const auto storedOrder = startup::servicoTable().toRecord(f.rows(startup::servicoTable())[0]);
    const std::size_t shown = f.texts().size();
    f.program.sink.answers = {startup::MessageButton::Nao};
    if (giveBack) {
        press(Qt::Key_F11);
    } else {
        clickTab(form, "Tab:2");
        if (how == QLatin1String("F2 key")) {
            QTest::mouseClick(form->payments().view().viewport(), Qt::LeftButton);
            press(Qt::Key_F2);
        } else {
            QTest::mouseClick(form->button(QStringLiteral("Insert:2")), Qt::LeftButton);
            QVERIFY(test_support::postedCallsRan());
        }
    }
    const auto texts = f.texts();
    const std::vector told(texts.begin() + std::ptrdiff_t(shown), texts.end());
    auto* pay = test_support::openWindow<CadastraItensPagamento>();
    if (!closed) {
        if (giveBack) {
            QVERIFY(!told.empty());
            QCOMPARE(told[0], orders::giveBackQuestion(money("12,50"), money("20")));
        } else {
            QVERIFY(told.empty());
            QVERIFY(pay);
            pay->cancelButton()->click();
            QVERIFY(Fixture::settled(form));
        }
        return;
    }
    QCOMPARE(told, std::vector<QString>{orders::closedDateMessage(today)});
    QVERIFY(!pay);
    QVERIFY(!form->isClosed());
    QCOMPARE(f.rows(startup::pagamentoTable()).size(), std::size_t{giveBack ? 1u : 0u});
    QCOMPARE(startup::servicoTable().toRecord(f.rows(startup::servicoTable())[0]), storedOrder);
}

// A new order for Maria; on its payment tab a payment is refused and the payment form left
// ("&Saída"): a cash payment of 10,00 refused by the check of its value ("Pagamento não pode ser
// maior que o total a receber", nothing owed yet), or the payment form's own OK refusing the
// default "Cheque" without its bank data. The first garment (12,50) then saves the order's
// header without asking whether the garments go; the order cannot be left unfinished; F11 with
// nothing paid prints the note and leaves the order open with 12,50 owed, in the browse's list.
// The guard: a new order paid in full is asked at F11 whether its garments go.
void OrderFormTest::aRefusedPaymentArmsNoHandOver()
{
    struct Row {
        const char* name;
        bool cheque;   // the payment form's OK refuses; else the value's check
    };
    const Row rows[] = {
        {"the value's check refuses", false},
        {"the payment form's OK refuses a cheque without its bank data", true},
    };
    Fixture f;
    auto* browse = f.openBrowse(0);
    QVERIFY(browse);
    const QString handOver = QStringLiteral("É entrega da roupa");
    int orders = 0;
    for (const Row& row : rows) {
        const QByteArray name(row.name);
        browse->listWidget()->setFocus();
        CadastraServico* form = order_form_test::newOrderForTheClient();
        QVERIFY2(form, name);
        clickTab(form, "Tab:2");
        CadastraItensPagamento* pay = nullptr;
        if (row.cheque) {
            QTest::mouseClick(form->payments().view().viewport(), Qt::LeftButton);
            press(Qt::Key_F2);
            QVERIFY2((pay = order_form_test::openedWindow<CadastraItensPagamento>()), name);
            QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(pay->dateEntry()));
            QCOMPARE(pay->formList()->currentText(), QStringLiteral("Cheque"));
            QTest::mouseClick(pay->okButton(), Qt::LeftButton);
            QVERIFY2(test_support::postedCallsRan(), name);
            QCOMPARE(f.texts().back(), QStringLiteral("Preencher DADOS DO CHEQUE"));
        } else {
            startCashPaymentByKeys(form, pay);
            QVERIFY2(pay, name);
            press(Qt::Key_Tab);
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("10,00"));
            press(Qt::Key_F2);
            QCOMPARE(f.texts().back(),
                     QStringLiteral("Pagamento não pode ser maior que o total a receber"));
        }
        QVERIFY2(!pay->isClosed(), name);
        QTest::mouseClick(pay->cancelButton(), Qt::LeftButton);
        QVERIFY2(Fixture::settled(form), name);
        QVERIFY2(test_support::postedCallsRan(), name);
        QVERIFY2(f.rows(startup::pagamentoTable()).empty(), name);

        clickTab(form, "Tab:1");
        QVERIFY2(f.addGarmentsByF2(form, {{1, 3, "1"}}), name);   // CALCA in silk, 12,50
        QCOMPARE(labelText(form, "GLO:TotalItem"), QStringLiteral("12,50"));
        QVERIFY2(countStartingWith(f.texts(), handOver) == 0, name);
        QTest::mouseClick(form->button(QStringLiteral("Saida")), Qt::LeftButton);
        QVERIFY2(test_support::postedCallsRan(), name);
        QCOMPARE(f.texts().back(),
                 QStringLiteral("Você não pode sair enquanto não Finalizar o Recebimento"));
        QVERIFY2(!form->isClosed(), name);

        f.printed.clear();
        QVERIFY2(Fixture::leaveForm(form, browse, Qt::Key_F11), name);
        ++orders;
        QVERIFY2(countStartingWith(f.texts(), handOver) == 0, name);
        QVERIFY2(!f.printed.empty(), name);
        QCOMPARE(f.printed[0].procedure, QStringLiteral("RelatorioServico"));
        auto stored = f.rows(startup::servicoTable(), "CHAVE_06");
        QCOMPARE(stored.size(), std::size_t(orders));
        const auto& order = stored.back();
        QCOMPARE(order.baixaServico, std::uint8_t{0});
        QVERIFY(order.dataEntrega.isNull());
        QCOMPARE(order.valorServico, money("12,50"));
        QCOMPARE(order.valorPago, money("0"));
        QCOMPARE(order.valorDeve, money("12,50"));
        QTRY_COMPARE(browse->listWidget()->model()->rowCount(), orders);
    }

    // The guard: paid in full, F11 asks.
    browse->listWidget()->setFocus();
    CadastraServico* form = order_form_test::newOrderForTheClient();
    QVERIFY(form);
    QVERIFY(f.addGarmentsByF2(form, {{1, 3, "1"}}));
    QVERIFY(f.payInCashByKeys(form, "12,50"));
    const std::size_t before = f.texts().size();
    f.program.sink.answers = {startup::MessageButton::Nao};
    QVERIFY(Fixture::leaveForm(form, browse, Qt::Key_F11));
    QCOMPARE(f.texts().size(), before + 1);
    QCOMPARE(f.texts().back(), handOver);
}

UI_TEST_CLASS(OrderFormTest)

namespace {

// The copy a restore begun by hand in the tests' folder names.
const QString RestoredCopy = QStringLiteral("/media/backup/VESTRINA-2026-12-15-070000");

// Puts into `folder`, by hand, the mark a restore of RestoredCopy writes there; its path.
QString markedByARestore(const QString& folder)
{
    const QString mark = QDir(folder).filePath(QStringLiteral("RESTAURACAO.INCOMPLETA"));
    test_support::writeAll(mark, QStringLiteral("{\"formato\": 2, \"copia\": \"%1\"}\n")
                                     .arg(RestoredCopy)
                                     .toUtf8());
    return mark;
}

// Whether `act` ended the program.
bool endsTheProgram(const std::function<void()>& act)
{
    try {
        act();
    } catch (const startup::ProgramHalted&) {
        return true;
    }
    return false;
}

} // namespace

// A restore begun in the folder while the order form is open (its mark put there by hand: a
// restore refuses while a station holds a table): the payment typed then is not stored in the
// folder, which holds part of a copy now. Its OK tells "Restauração Incompleta", naming the copy,
// and, tables of the folder being open, not that nothing was opened; the program ends.
void OrderFormTest::aPaymentTypedAsARestoreBeganIsNotStored()
{
    Fixture f;
    const startup::ServicoRecord o = f.storeOrder(130, "100");
    CadastraServico* form = f.open(Request::Change, &o);
    QVERIFY(form);
    auto* pay = payInCash(*form, "100");
    QVERIFY(pay);
    const QString mark = markedByARestore(f.program.app.folders.data);
    const std::size_t before = f.program.sink.shown.size();
    QVERIFY(endsTheProgram([&] { pay->okButton()->click(); }));
    QVERIFY(f.program.sink.shown.size() > before);
    const auto& told = f.program.sink.shown.back();
    QCOMPARE(told.caption, QStringLiteral("Restauração Incompleta"));
    QVERIFY2(told.text.contains(RestoredCopy), qPrintable(told.text));
    QVERIFY2(!told.text.contains(QStringLiteral("Nada foi aberto")), qPrintable(told.text));
    QVERIFY(QFile::remove(mark));
    QCOMPARE(f.rows(startup::pagamentoTable()).size(), std::size_t(0));
}

void OrderFormTest::aKeyOrAProcedureAsARestoreBeganTellsTheRestore_data()
{
    QTest::addColumn<QString>("act");
    QTest::newRow("F10 2a Via") << QStringLiteral("F10");
    QTest::newRow("F11 Finaliza") << QStringLiteral("F11");
    QTest::newRow("um procedimento do menu") << QStringLiteral("PesquisaServico");
}

// A restore begun in the folder while the order form is open (its mark put there by hand): F10,
// F11 or a procedure started from the menu reads the operator's rights again, and that read,
// refused, tells "Restauração Incompleta" naming the copy (not that nothing was opened: tables
// of the folder are open) and ends the program. The keys' buttons never vanish in silence, and
// nothing is printed nor stored.
void OrderFormTest::aKeyOrAProcedureAsARestoreBeganTellsTheRestore()
{
    QFETCH(QString, act);
    Fixture f;
    auto& app = f.program.app;
    app.passwordCost = platform::access::HashCost::minimum();
    const QString password = QStringLiteral("senha-da-loja");
    const auto in = platform::access::AccessStore(app.folders.data, app.passwordCost)
                        .createFirstAdministrator(QStringLiteral("ana"), QStringLiteral("Ana"),
                                                  password, password);
    QVERIFY(in.session.isValid());
    shell::AccessRights(app).logIn(in.session);
    shell::installAccessServices(app, {});
    orders::installFollowUpProcedures(app);
    const startup::ServicoRecord o = f.storeOrder(140, "100");
    CadastraServico* form = f.open(Request::Change, &o);
    QVERIFY(form);
    QVERIFY(form->button(QStringLiteral("OK:1"))->isVisible());
    QVERIFY(form->button(QStringLiteral("OK:2"))->isVisible());
    const auto ordersBefore = f.rows(startup::servicoTable(), "CHAVE_06");
    const auto printedBefore = f.printed.size();
    const QString mark = markedByARestore(app.folders.data);
    const std::size_t before = f.program.sink.shown.size();
    QVERIFY(endsTheProgram([&] {
        if (act == QLatin1String("F10")) {
            QTest::keyClick(form, Qt::Key_F10);
        } else if (act == QLatin1String("F11")) {
            QTest::keyClick(form, Qt::Key_F11);
        } else {
            shell::ProcedureContext menu(app);
            (void)app.services.procedures.at(act)(menu);
        }
        (void)test_support::postedCallsRan();
    }));
    QCOMPARE(f.program.sink.shown.size(), before + 1);
    const auto& told = f.program.sink.shown.back();
    QCOMPARE(told.caption, QStringLiteral("Restauração Incompleta"));
    QVERIFY2(told.text.contains(RestoredCopy), qPrintable(told.text));
    QVERIFY2(!told.text.contains(QStringLiteral("Nada foi aberto")), qPrintable(told.text));
    QVERIFY(QFile::remove(mark));
    QCOMPARE(f.printed.size(), printedBefore);
    const auto ordersAfter = f.rows(startup::servicoTable(), "CHAVE_06");
    QCOMPARE(ordersAfter.size(), ordersBefore.size());
    QCOMPARE(ordersAfter[0].valorPago, ordersBefore[0].valorPago);
    QCOMPARE(ordersAfter[0].baixaServico, ordersBefore[0].baixaServico);
    QCOMPARE(f.rows(startup::pagamentoTable()).size(), std::size_t(0));
}

#include "cadastra_servico_uitest.moc"
