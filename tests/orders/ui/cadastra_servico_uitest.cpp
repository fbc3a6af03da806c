// The order form and the payment form offscreen: an order taken in end to end, a new order
// abandoned, the rights of the finishing and second-copy buttons, one order form at a time,
// and the payment rules as the payment form applies them.
#include "orders/ui/cadastra_itens_pagamento.h"
#include "orders/ui/cadastra_itens_servico.h"
#include "orders/ui/order_rows_pane.h"
#include "orders/ui/scanner_editor.h"
#include "tests/orders/ui/order_form_fixture.h"
#include "tests/support/qt_waits.h"

#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QRadioButton>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

namespace {

using order_form_test::Fixture;
using orders::CadastraItensPagamento;
using orders::CadastraServico;
using shell::Request;

platform::Decimal<9, 2> money(const char* text)
{
    return *platform::Decimal<9, 2>::parse(text);
}

void typeInto(QLineEdit* entry, const QString& text)
{
    entry->setFocus();
    entry->selectAll();
    QTest::keyClicks(entry, text);
    QTest::keyClick(entry, Qt::Key_Return);
}

// Opens the payment form from the order form and pays `value` in cash.
CadastraItensPagamento* payInCash(CadastraServico& form, const char* value)
{
    form.insertPayment();
    CadastraItensPagamento* pay = nullptr;
    const auto opened = [&] { return (pay = test_support::openWindow<CadastraItensPagamento>()); };
    if (!QTest::qWaitFor(opened))
        return nullptr;
    pay->formList()->setCurrentText(QStringLiteral("Dinheiro"));
    typeInto(pay->valueEntry(), QString::fromLatin1(value));
    return pay;
}

class OrderFormTest : public QObject {
    Q_OBJECT
private slots:
    void takesAnOrderEndToEnd_data();
    void takesAnOrderEndToEnd();
    void anOrderLeftBeforeItsFirstSaveGivesItsNumberBack();
    void theFinishingAndSecondCopyRightsHoldFromTheOpening();
    void aSecondOrderFormBringsTheOpenOneToTheFront();
    void theHistoryKeyRepeatsAFieldOfTheLastSavedOrder();
    void aShortPaymentIsADepositOutsideAHandOverAndRefusedAtOne();
    void aHandOverSettlesTheOrderWhenTheRestIsPaid();
    void cancelAndDeleteRunWithoutAWindow();
    void pictureOperationsMoveThePixels();
    void thePhotoEditorStoresTheEditedPhotoOnlyWhenAsked();
    void aMobileNumberTypedWithoutPunctuationFindsItsClient();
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
    }
    f.wanted = {{1, 3, "2"}, {2, 3, "1"}};
    CadastraServico* form = f.open(Request::Insert);
    QVERIFY(form);
    QVERIFY(QTest::qWaitFor([&] { return form->isNumbered(); }));
    QCOMPARE(form->order().numeroServico.raw(), 101);
    QCOMPARE(form->entry(QStringLiteral("SER:NumeroServico"))->text(), QStringLiteral("101"));
    typeInto(form->entry(QStringLiteral("SER:Telefone")), QStringLiteral("5551234"));
    QCOMPARE(form->findChild<QLabel*>(QStringLiteral("CLI:NOME"))->text(),
             QStringLiteral("Maria da Silva"));

    // The first F2 saves the header, then calls the item form for the first garment.
    for (const auto& [garment, quantity] : {std::pair{"CALCA", "2"}, std::pair{"CAMISA", "1"}}) {
        form->insertGarment();
        if (itemForm) {
            orders::CadastraItensServico* item = nullptr;
            QVERIFY(QTest::qWaitFor([&] {
                return (item = test_support::openWindow<orders::CadastraItensServico>());
            }));
            auto* garments = item->findChild<QComboBox*>(QStringLiteral("List"));
            garments->setCurrentIndex(garments->findText(QString::fromLatin1(garment)));
            auto* fabrics = item->findChild<QComboBox*>(QStringLiteral("List:2"));
            fabrics->setCurrentIndex(fabrics->findText(QStringLiteral("SEDA")));
            typeInto(item->findChild<QLineEdit*>(QStringLiteral("ITE:Quantidade")),
                     QString::fromLatin1(quantity));
            item->okButton()->click();
        }
        QVERIFY(test_support::postedCallsRan());
        QVERIFY(Fixture::settled(form));
        QVERIFY(test_support::postedCallsRan());
    }
    QCOMPARE(f.program.app.order.totalItems, money("33,75"));   // 2 x 12,50 + 8,75
    QCOMPARE(form->garments().list().rows().size(), std::size_t{2});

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
    QCOMPARE(f.program.app.order.totalPaid, money("33,75"));

    form->pressFinish();   // "É entrega da roupa": the default, Não
    QVERIFY(QTest::qWaitFor([&] { return form->isClosed(); }));
    const auto orders = f.rows(startup::servicoTable(), "CHAVE_06");
    QCOMPARE(orders.size(), std::size_t{1});
    const auto& o = orders[0];
    QCOMPARE(o.valorServico, money("33,75"));
    QCOMPARE(o.valorPago, money("33,75"));
    QCOMPARE(o.codigoCliente, 7);
    QCOMPARE(o.nomeCliente, QStringLiteral("Maria da Silva"));
    QCOMPARE(o.baixaServico, std::uint8_t{0});
    QCOMPARE(o.reciboEmitido, std::uint8_t{1});
    QCOMPARE(o.usuarioRecebimento, QStringLiteral("Ana"));
    QVERIFY(!o.dataPrevistaEntrega.isNull());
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
    QCOMPARE(printed, (QStringList{QStringLiteral("RelatorioServico/3/101"),
                                   QStringLiteral("ImprimeEtiquetaLavavel/0/101"),
                                   QStringLiteral("ImprimeEtiquetaLavavel/0/101"),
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
         "O total pago está menor que o total a receber.|O recibo sairá como SINAL"},
        {true, "30", {}, 0, "",
         "O valor pago está menor que o total a receber, no entanto não pode haver SINAL na "
         "saída da nota"},
        {false, "100,01", {}, 0, "", "Pagamento não pode ser maior que o total a receber"},
    };
    for (const Case& c : cases) {
        Fixture f;
        const startup::ServicoRecord o = f.storeOrder(130, "100");
        f.program.app.order.handOverMode = c.handOver;
        CadastraServico* form = f.open(Request::Change, &o);
        QVERIFY(form);
        QCOMPARE(f.program.app.order.totalItems, money("100"));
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
            QCOMPARE(f.program.app.order.receiptState, 2);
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
    f.program.app.order.handOverMode = true;
    CadastraServico* form = f.open(Request::Change, &o);
    QVERIFY(form);
    QCOMPARE(form->sheet()->currentWidget()->objectName(), QStringLiteral("Tab:2"));
    QVERIFY(!form->entry(QStringLiteral("SER:NossoNumero"))->isEnabled());
    QCOMPARE(form->button(QStringLiteral("OK:1"))->text(), QStringLiteral("F11 Finaliza Entrega"));
    auto* pay = payInCash(*form, "60");
    QVERIFY(pay);
    pay->okButton()->click();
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
    QCOMPARE(f.printed.size(), printedBefore);
    QVERIFY(!f.program.app.order.handOverMode);
}

// The browse's cancel asks and settles the order with the operator in its remark; its delete
// asks and takes the order with its garments; neither shows the form.
void OrderFormTest::cancelAndDeleteRunWithoutAWindow()
{
    Fixture f;
    const startup::ServicoRecord o = f.storeOrder(160, "10");
    f.program.app.order.cancelMode = true;
    f.program.sink.answers = {startup::MessageButton::Sim};
    f.open(Request::Change, &o);
    QVERIFY(QTest::qWaitFor([] { return !test_support::openWindow<CadastraServico>(); }));
    f.program.app.order.cancelMode = false;
    auto stored = f.rows(startup::servicoTable(), "CHAVE_06");
    QCOMPARE(stored[0].baixaServico, std::uint8_t{1});
    QCOMPARE(stored[0].obs,
             QStringLiteral("Movimento baixado pelo uso da Tecla F6. Operador: Ana"));
    QCOMPARE(stored[0].usuarioEntrega, QStringLiteral("Ana"));

    f.program.sink.answers = {startup::MessageButton::Ok};   // stock message 32
    f.open(Request::Delete, &stored[0]);
    QVERIFY(QTest::qWaitFor([] { return !test_support::openWindow<CadastraServico>(); }));
    QVERIFY(f.rows(startup::servicoTable(), "CHAVE_06").empty());
    QVERIFY(f.rows(startup::itensTable()).empty());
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
// changes nothing stored until "&9-Grava na Roupa"; the form then shows the stored photo.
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
    orders::Scanner_editor* editor = nullptr;
    QVERIFY(QTest::qWaitFor([&] {
        return (editor = test_support::openWindow<orders::Scanner_editor>()) != nullptr;
    }));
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
    editor->action(QStringLiteral("X-Saída"))->trigger();
    QVERIFY(Fixture::settled(form));
    QVERIFY(test_support::postedCallsRan());
    QVERIFY(!form->isClosed());
}

} // namespace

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
    QCOMPARE(form->findChild<QLabel*>(QStringLiteral("CLI:NOME"))->text(),
             QStringLiteral("Zeca Lima"));
    QCOMPARE(phone->text(), QStringLiteral("(11) 98765-4321"));
    QCOMPARE(form->order().telefone.trimmed(), QStringLiteral("(11) 98765-4321"));
    // Fifteen characters go in as typed and find the same client.
    typeInto(phone, QStringLiteral("(11)98765-4321"));
    QCOMPARE(form->findChild<QLabel*>(QStringLiteral("CLI:NOME"))->text(),
             QStringLiteral("Zeca Lima"));
    typeInto(phone, QStringLiteral("(11) 98765-4321"));
    QCOMPARE(phone->text(), QStringLiteral("(11) 98765-4321"));
    QCOMPARE(form->order().telefone.trimmed(), QStringLiteral("(11) 98765-4321"));
}

QTEST_MAIN(OrderFormTest)
#include "cadastra_servico_uitest.moc"
