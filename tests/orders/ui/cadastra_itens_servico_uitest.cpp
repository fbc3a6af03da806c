// The item form offscreen: a new item primed, priced and photographed by the test camera, then
// stored with the order's key; an unchanged change written or not by how it was left; delete and
// view; the quantity's checks, the discount rule and the order-number guard; the camera's
// device, zoom and no-frame paths; the brand and remark pickers' tags, joins and limits.

#include "tests/orders/ui/item_form_fixture.h"

#include "orders/item_pricing.h"
#include "orders/ui/tag_picker.h"
#include "shell/ui/neat_message.h"
#include "tests/shell/ui/message_answers.h"
#include "tests/support/entry_clicks.h"
#include "tests/support/qt_test_classes.h"
#include "tests/support/qt_waits.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

using item_form_test::Fixture;
using item_form_test::money;
using orders::CadastraItensServico;
using orders::TagPicker;
using shell::Request;
using shell::Response;
using startup::MessageButton;

namespace {

platform::Decimal<9, 2> total(const char* text)
{
    return *platform::Decimal<9, 2>::parse(text);
}

template <class W = QWidget>
W* child(QWidget* form, const char* name)
{
    return form->findChild<W*>(QString::fromLatin1(name));
}

void choose(QWidget* form, const char* list, const char* text)
{
    auto* box = child<QComboBox>(form, list);
    box->setCurrentIndex(box->findText(QString::fromLatin1(text)));
}

// Types into an entry and accepts it, as Enter does.
void type(QWidget* form, const char* entry, const QString& text)
{
    auto* e = child<QLineEdit>(form, entry);
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, text);
    QTest::keyClick(e, Qt::Key_Return);
}

void click(QWidget* form, const char* button)
{
    child<QPushButton>(form, button)->click();
}

// The least an item is stored with: a blue cotton shirt, one piece.
void chooseShirt(QWidget* form)
{
    choose(form, "List", "CAMISA");
    choose(form, "List:2", "ALGODAO");
    choose(form, "List:3", "AZUL");
    type(form, "ITE:Quantidade", QStringLiteral("1"));
}

// From the garment list, where the form opens, to the quantity as a clerk goes: the garment,
// fabric and colour typed with Tab between them.
void tabToTheQuantity(QWidget* form)
{
    const auto key = [](Qt::Key k) {
        QTest::keyClick(QApplication::focusWidget(), k);
        QVERIFY(test_support::postedCallsRan());
    };
    const auto typeHere = [](const char* text) {
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(text));
    };
    QTRY_COMPARE(QApplication::focusWidget(), child<QWidget>(form, "List"));
    typeHere("CAMISA");
    key(Qt::Key_Tab);   // "Seleção"
    key(Qt::Key_Tab);   // brands
    key(Qt::Key_Tab);
    typeHere("ALGODAO");
    key(Qt::Key_Tab);
    typeHere("AZUL");
    key(Qt::Key_Tab);   // activity
    key(Qt::Key_Tab);
}

TagPicker* waitPicker()
{
    TagPicker* picker = nullptr;
    (void)QTest::qWaitFor(
        [&] { return (picker = test_support::openWindow<TagPicker>()) != nullptr; });
    return picker;
}

// Highlights the row of that text and tags it as F8 does.
void tag(TagPicker* picker, const QString& text)
{
    const auto found = picker->list()->findItems(text, Qt::MatchExactly);
    QVERIFY(!found.isEmpty());
    picker->list()->setCurrentItem(found.front());
    picker->toggleSelected();
}

void closePicker(TagPicker* picker, CadastraItensServico* form)
{
    child<QPushButton>(picker, "Close")->click();
    QTRY_VERIFY(!form->isCalling());
    QVERIFY(test_support::postedCallsRan());
}

} // namespace

class ItemFormTest : public QObject {
    Q_OBJECT
private slots:
    void newItemIsPrimedPricedPhotographedAndStored();
    void typingOverTheQuantityAndPriceReplacesThem();
    void aClickIntoTheQuantityThenADigitReplacesIt_data();
    void aClickIntoTheQuantityThenADigitReplacesIt();
    void aClickIntoTheQuantityReachedByTabOrAMessageThenADigitReplacesIt_data();
    void aClickIntoTheQuantityReachedByTabOrAMessageThenADigitReplacesIt();
    void newItemPrimingFollowsTheShopSetting_data();
    void newItemPrimingFollowsTheShopSetting();
    void openingAddsTheBlankCatalogueRowsOnce();
    void aNewItemOnAnEmptyCatalogueSaysWhatToRegisterFirst_data();
    void aNewItemOnAnEmptyCatalogueSaysWhatToRegisterFirst();
    void unchangedItemIsConfirmedOrLeftByNavigation();
    void changedItemKeepsANameNoLongerInTheCatalogue();
    void historyRepeatsTheLastSavedItemsFields();
    void deleteAsksFirst();
    void viewSavesNothing();
    void quantityNeedsGarmentFabricAndColour();
    void okNeedsGarmentFabricColourAndAQuantity();
    void negativePriceOnlyOnDiscountLines();
    void orderNumberTooWideIsRefused();
    void cameraDevicesZoomAndFailedCapture();
    void qtCameraWithoutDevicesStoresNoPhoto();
    void brandTagsJoinInStoredOrderWithinThirty();
    void remarkTagsCountSeparatorsOnEveryOperation();
};

void ItemFormTest::newItemIsPrimedPricedPhotographedAndStored()
{
    Fixture f;
    f.clearItem();
    auto* form = f.open(Request::Insert);
    QVERIFY(form);
    QCOMPARE(form->windowTitle(), QStringLiteral("Registo será incluido"));
    QCOMPARE(child<QComboBox>(form, "ITE:Entrega")->currentText(), QStringLiteral("Pendurada"));
    QCOMPARE(child<QComboBox>(form, "ITE:Atividade")->currentText(), QStringLiteral("L/P"));
    // The blank row comes first in each catalogue list.
    QCOMPARE(child<QComboBox>(form, "List")->itemText(0), QString());
    QCOMPARE(child<QComboBox>(form, "List")->itemText(1), QStringLiteral("CALCA"));

    choose(form, "List", "CAMISA");
    choose(form, "List:2", "ALGODAO");
    choose(form, "List:3", "AZUL");
    type(form, "ITE:Quantidade", QStringLiteral("2"));
    QCOMPARE(child<QLineEdit>(form, "ITE:PrecoUnitario")->text(), QStringLiteral("12,50"));
    QCOMPARE(child<QLabel>(form, "ITE:PrecoTotal")->text(), QStringLiteral("25,00"));
    // The fabric's 2 days move the empty forecast from today, around Sundays.
    const platform::DayNumber expected =
        orders::AdjustOrderForecast(platform::today(), platform::DayNumber{}, 2);
    QCOMPARE(f.order().dataPrevistaEntrega.value, expected.value);

    click(form, "BotaoIniciar");
    click(form, "BotaoFotografar");
    QCOMPARE(child<QLabel>(form, "LOC:Mensagem")->text(), QStringLiteral("Fotografia Ok !"));
    const QString photo = form->capturedPhotoPath();
    QFile file(photo);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray jpeg = file.readAll();
    QVERIFY(jpeg.startsWith("\xFF\xD8"));

    child<QPlainTextEdit>(form, "ITE:Cuidados")->setPlainText(QStringLiteral("Lavar à mão"));
    click(form, "OK");
    QTRY_VERIFY(f.ended);
    QCOMPARE(f.response, Response::Completed);
    QCOMPARE(f.context.globalResponse(), Response::Completed);
    const auto stored = f.storedItems();
    QCOMPARE(stored.size(), std::size_t(1));
    const auto& row = stored.front();
    QCOMPARE(row.numeroServico.toInteger(), 4321);
    QCOMPARE(row.numeroTalao, 77u);
    QCOMPARE(row.nomeRoupa, QStringLiteral("CAMISA"));
    QCOMPARE(row.nomeTecido, QStringLiteral("ALGODAO"));
    QCOMPARE(row.nomeCor, QStringLiteral("AZUL"));
    QCOMPARE(row.quantidade, money("2"));
    QCOMPARE(row.precoTotal, total("25,00"));
    QCOMPARE(row.emiteEtiqueta, std::uint8_t(1));
    QCOMPARE(row.cuidados, QStringLiteral("Lavar à mão"));
    QCOMPARE(row.imagem, jpeg);
}

// A clerk picks the rows by typing their names and Tabs into the quantity, which shows 0,00:
// what is typed replaces the whole field, in the quantity and in the unit price, also when
// the field is typed over a second time.
void ItemFormTest::typingOverTheQuantityAndPriceReplacesThem()
{
    Fixture f;
    f.clearItem();
    auto* form = f.open(Request::Insert);
    QVERIFY(form);
    auto* quantity = child<QLineEdit>(form, "ITE:Quantidade");
    auto* price = child<QLineEdit>(form, "ITE:PrecoUnitario");
    auto* totalShown = child<QLabel>(form, "ITE:PrecoTotal");
    const auto key = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), k, m);
        QVERIFY(test_support::postedCallsRan());
    };
    const auto typeHere = [](const char* text) {
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(text));
    };
    tabToTheQuantity(form);
    QCOMPARE(QApplication::focusWidget(), quantity);
    QCOMPARE(quantity->text(), QStringLiteral("0,00"));
    QCOMPARE(price->text(), QStringLiteral("12,50"));   // priced as the field was entered
    typeHere("2");
    key(Qt::Key_Tab);
    QCOMPARE(quantity->text(), QStringLiteral("2,00"));
    QCOMPARE(totalShown->text(), QStringLiteral("25,00"));
    QCOMPARE(QApplication::focusWidget(), price);
    typeHere("7");
    key(Qt::Key_Tab);
    QCOMPARE(price->text(), QStringLiteral("7,00"));
    QCOMPARE(totalShown->text(), QStringLiteral("14,00"));
    key(Qt::Key_Tab, Qt::ShiftModifier);
    key(Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), quantity);
    typeHere("1");
    key(Qt::Key_Tab);
    QCOMPARE(quantity->text(), QStringLiteral("1,00"));
    QCOMPARE(totalShown->text(), QStringLiteral("7,00"));
    // Typed ahead: the field is entered and its first digit typed before the form has priced
    // it; the digits that follow still go after the first.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), quantity);
    typeHere("1");
    QVERIFY(test_support::postedCallsRan());
    typeHere("2");
    key(Qt::Key_Tab);
    QCOMPARE(quantity->text(), QStringLiteral("12,00"));
    QCOMPARE(totalShown->text(), QStringLiteral("84,00"));
    key(Qt::Key_F2);
    QTRY_VERIFY(f.ended);
    const auto stored = f.storedItems();
    QCOMPARE(stored.size(), std::size_t(1));
    QCOMPARE(stored.front().nomeRoupa, QStringLiteral("CAMISA"));
    QCOMPARE(stored.front().nomeTecido, QStringLiteral("ALGODAO"));
    QCOMPARE(stored.front().nomeCor, QStringLiteral("AZUL"));
    QCOMPARE(stored.front().quantidade, money("12"));
    QCOMPARE(stored.front().precoUnitario, money("7"));
    QCOMPARE(stored.front().precoTotal, total("84,00"));
}

void ItemFormTest::aClickIntoTheQuantityThenADigitReplacesIt_data()
{
    test_support::addClickPlaces();
}

// The clerk clicks into "Qtde" (it shows 0,00) wherever the pointer falls and types 3: the
// quantity is 3, not 30 or 0,003; a second click places the cursor where it falls.
void ItemFormTest::aClickIntoTheQuantityThenADigitReplacesIt()
{
    QFETCH(int, place);
    Fixture f;
    f.clearItem();
    auto* form = f.open(Request::Insert);
    QVERIFY(form);
    f.area.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.area));
    choose(form, "List", "CAMISA");
    choose(form, "List:2", "ALGODAO");
    choose(form, "List:3", "AZUL");
    auto* quantity = child<QLineEdit>(form, "ITE:Quantidade");
    auto* totalShown = child<QLabel>(form, "ITE:PrecoTotal");
    QCOMPARE(quantity->text(), QStringLiteral("0,00"));

    test_support::clickInto(quantity, place);
    QVERIFY(test_support::postedCallsRan());
    QCOMPARE(QApplication::focusWidget(), quantity);
    QTest::keyClick(quantity, Qt::Key_3);
    QTest::keyClick(quantity, Qt::Key_Tab);
    QVERIFY(test_support::postedCallsRan());
    QCOMPARE(quantity->text(), QStringLiteral("3,00"));
    QCOMPARE(totalShown->text(), QStringLiteral("37,50"));

    // Back in the field, a first click selects it again; a second one places the cursor.
    test_support::clickInto(quantity, test_support::LeftEdge);
    QVERIFY(test_support::postedCallsRan());
    QCOMPARE(quantity->selectedText(), QStringLiteral("3,00"));
    test_support::clickInto(quantity, test_support::LeftEdge);
    QVERIFY(test_support::postedCallsRan());
    QVERIFY(!quantity->hasSelectedText());
    QCOMPARE(quantity->cursorPosition(), 0);
    QTest::keyClick(quantity, Qt::Key_1);
    QTest::keyClick(quantity, Qt::Key_Tab);
    QVERIFY(test_support::postedCallsRan());
    QCOMPARE(quantity->text(), QStringLiteral("13,00"));
    QCOMPARE(totalShown->text(), QStringLiteral("162,50"));

    click(form, "OK");
    QTRY_VERIFY(f.ended);
    QCOMPARE(f.response, Response::Completed);
    const auto stored = f.storedItems();
    QCOMPARE(stored.size(), std::size_t(1));
    QCOMPARE(stored.front().quantidade, money("13"));
    QCOMPARE(stored.front().precoUnitario, money("12,50"));
    QCOMPARE(stored.front().precoTotal, total("162,50"));
}

void ItemFormTest::aClickIntoTheQuantityReachedByTabOrAMessageThenADigitReplacesIt_data()
{
    QTest::addColumn<bool>("afterTheMessage");
    QTest::newRow("by Tab") << false;
    QTest::newRow("after the message") << true;
}

// The clerk types the garment, fabric and colour and Tabs into "Qtde", which shows 0,00
// selected (and, when F2 said "A Quantidade deve ser maior que zero" and Ok was clicked in the
// program's message window, shows it still): a click at its left edge and 2 make the quantity
// 2, and F2 stores 2 pieces at 25,00.
void ItemFormTest::aClickIntoTheQuantityReachedByTabOrAMessageThenADigitReplacesIt()
{
    QFETCH(bool, afterTheMessage);
    Fixture f;
    shell::NeatMessageSink messages(f.program.app, &f.area);
    f.program.app.messages = &messages;
    f.clearItem();
    auto* form = f.open(Request::Insert);
    QVERIFY(form);
    f.area.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.area));
    auto* quantity = child<QLineEdit>(form, "ITE:Quantidade");
    const auto key = [](Qt::Key k) {
        QTest::keyClick(QApplication::focusWidget(), k);
        QVERIFY(test_support::postedCallsRan());
    };
    tabToTheQuantity(form);
    QCOMPARE(QApplication::focusWidget(), quantity);
    QCOMPARE(quantity->selectedText(), QStringLiteral("0,00"));
    if (afterTheMessage) {
        QString said;
        frame_test::answerWithAClick(&f.area, QStringLiteral("Ok"), &said);
        key(Qt::Key_F2);
        QCOMPARE(said, QStringLiteral("A Quantidade deve ser maior que zero"));
        QTRY_COMPARE(QApplication::focusWidget(), quantity);
        QCOMPARE(quantity->text(), QStringLiteral("0,00"));
        QVERIFY(f.storedItems().empty());
    }

    test_support::clickInto(quantity, test_support::LeftEdge);
    QTest::keyClick(quantity, Qt::Key_2);
    QCOMPARE(quantity->text(), QStringLiteral("2"));
    key(Qt::Key_F2);
    QTRY_VERIFY(f.ended);
    QCOMPARE(f.response, Response::Completed);
    const auto stored = f.storedItems();
    QCOMPARE(stored.size(), std::size_t(1));
    QCOMPARE(stored.front().quantidade, money("2"));
    QCOMPARE(stored.front().precoTotal, total("25,00"));
    f.program.app.messages = &f.program.sink;
}

void ItemFormTest::newItemPrimingFollowsTheShopSetting_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("entrega");
    QTest::newRow("P") << QStringLiteral("P") << QStringLiteral("Pendurada");
    QTest::newRow("D") << QStringLiteral("D") << QStringLiteral("Dobrada");
    QTest::newRow("other") << QStringLiteral("X") << QString();
}

void ItemFormTest::newItemPrimingFollowsTheShopSetting()
{
    QFETCH(QString, setting);
    QFETCH(QString, entrega);
    Fixture f;
    f.context.tables().table(startup::usuarioTable()).rec.penduradaDobrada = setting;
    f.clearItem();
    auto* form = f.open(Request::Insert);
    QVERIFY(form);
    QCOMPARE(child<QComboBox>(form, "ITE:Entrega")->currentText(), entrega);
    // Saved with nothing but the garment, fabric, colour and quantity chosen: as primed.
    chooseShirt(form);
    click(form, "OK");
    QTRY_VERIFY(f.ended);
    QCOMPARE(f.response, Response::Completed);
    const auto stored = f.storedItems();
    QCOMPARE(stored.size(), std::size_t(1));
    QCOMPARE(stored.front().entrega, entrega);
    QCOMPARE(stored.front().atividade, QStringLiteral("L/P"));
    QCOMPARE(stored.front().nomeRoupa, QStringLiteral("CAMISA"));
}

void ItemFormTest::openingAddsTheBlankCatalogueRowsOnce()
{
    Fixture f;
    const auto blankRows = [&f] {
        shell::ProcedureContext other(f.program.app);
        int blanks = 0;
        auto& roupa = other.useTable(startup::roupaTable());
        roupa.setPhysical();
        while (roupa.next())
            blanks += roupa.rec.codigo == 0 && roupa.rec.roupa.isEmpty();
        auto& marca = other.useTable(startup::marcaTable());
        marca.setPhysical();
        while (marca.next())
            blanks += marca.rec.codigo == 0 && marca.rec.descricao.isEmpty();
        return blanks;
    };
    QCOMPARE(blankRows(), 0);
    for (int round = 0; round < 2; ++round) {
        f.clearItem();
        auto* form = f.open(Request::Insert);
        QVERIFY(form);
        click(form, "Cancel");
        QTRY_VERIFY(f.ended);
        QCOMPARE(f.response, Response::Cancelled);
        QCOMPARE(blankRows(), 2);   // one garment and one brand, however often it opens
    }
    QVERIFY(f.storedItems().empty());
}

// A new shop: the item form opened for a new item finds a list with nothing to choose; it
// says what to register first, naming each empty catalogue's menu entry, and closes without
// storing anything. A shop that lacks only its colours is told only that.
void ItemFormTest::aNewItemOnAnEmptyCatalogueSaysWhatToRegisterFirst_data()
{
    QTest::addColumn<QStringList>("emptied");
    QTest::addColumn<QString>("told");
    const QString head = QStringLiteral(
        "Antes de incluir itens na nota, cadastre as roupas, os tecidos, as cores e os preços."
        "|Ainda não há cadastro de:");
    QTest::newRow("new shop")
        << QStringList{QStringLiteral("ROUPA"), QStringLiteral("TECIDO"), QStringLiteral("COR"),
                       QStringLiteral("PRECO")}
        << head + QStringLiteral("|- Roupas: menu A-Cadastros > 2-Roupas"
                                 "|- Tecidos: menu A-Cadastros > 3-Tecidos"
                                 "|- Cores: menu A-Cadastros > 4-Cores"
                                 "|- Preços: menu A-Cadastros > 5-Preços");
    QTest::newRow("no colours") << QStringList{QStringLiteral("COR")}
                                << head + QStringLiteral("|- Cores: menu A-Cadastros > 4-Cores");
}

void ItemFormTest::aNewItemOnAnEmptyCatalogueSaysWhatToRegisterFirst()
{
    QFETCH(QStringList, emptied);
    QFETCH(QString, told);
    Fixture f;
    const auto empty = [&](auto& table) {
        if (!emptied.contains(table.decl().label))
            return;
        table.setPhysical();
        while (table.next())
            QVERIFY(table.remove());
    };
    empty(f.context.tables().table(startup::roupaTable()));
    empty(f.context.tables().table(startup::tecidoTable()));
    empty(f.context.tables().table(startup::corTable()));
    empty(f.context.tables().table(startup::precoTable()));
    f.clearItem();
    f.program.sink.shown.clear();
    f.context.setGlobalRequest(Request::Insert);
    f.context.setNavigationRequest(0);
    auto* form = new CadastraItensServico(
        f.context, [&f] { return std::make_unique<item_form_test::TestCamera>(f.camera); });
    QObject::connect(form, &shell::ProcedureWindow::finished,
                     [&f](Response r, int) { f.ended = true, f.response = r; });
    QVERIFY(form->openInArea(f.area));
    QTRY_VERIFY(f.ended);
    QCOMPARE(f.response, Response::Cancelled);
    QCOMPARE(f.program.sink.texts(), std::vector<QString>{told});
    QCOMPARE(f.program.sink.shown[0].caption, QStringLiteral("Aviso"));
    QVERIFY(f.storedItems().empty());
}

void ItemFormTest::unchangedItemIsConfirmedOrLeftByNavigation()
{
    Fixture f;
    f.selectStored(item_form_test::shirtRow());
    auto* form = f.open(Request::Change);
    QVERIFY(form);
    QCOMPARE(child<QComboBox>(form, "List")->currentText(), QStringLiteral("CAMISA"));
    form->handleToolbar(2008);   // nothing changed: not written, response 2 and the code
    QTRY_VERIFY(f.ended);
    QCOMPARE(f.response, Response::Cancelled);
    QCOMPARE(f.navigation, 2008);

    form = f.open(Request::Change);
    QVERIFY(form);
    // Another station changes the row meanwhile: an unchanged item is not written, so OK
    // neither collides with it nor undoes it.
    {
        shell::ProcedureContext other(f.program.app);
        auto& t = other.useTable(startup::itensTable());
        QVERIFY(static_cast<bool>(t.setKey(QStringLiteral("CHAVE_01"))));
        QVERIFY(static_cast<bool>(t.next()));
        t.rec.cuidados = QStringLiteral("outra estação");
        QVERIFY(static_cast<bool>(t.put()));
        other.releaseTable(t);
    }
    click(form, "OK");
    QTRY_VERIFY(f.ended);
    QCOMPARE(f.response, Response::Completed);
    QCOMPARE(f.navigation, 0);
    QVERIFY(f.program.sink.shown.empty());
    QCOMPARE(f.storedItems().front().cuidados, QStringLiteral("outra estação"));
}

void ItemFormTest::changedItemKeepsANameNoLongerInTheCatalogue()
{
    Fixture f;
    f.selectStored(item_form_test::itemRow(4321, QStringLiteral("JAQUETA"),
                                           QStringLiteral("ALGODAO"), QStringLiteral("AZUL")));
    auto* form = f.open(Request::Change);
    QVERIFY(form);
    QCOMPARE(child<QComboBox>(form, "List")->currentText(), QStringLiteral("JAQUETA"));
    type(form, "ITE:Quantidade", QStringLiteral("3"));
    click(form, "OK");
    QTRY_VERIFY(f.ended);
    QCOMPARE(f.response, Response::Completed);
    const auto row = f.storedItems().front();
    QCOMPARE(row.nomeRoupa, QStringLiteral("JAQUETA"));
    QCOMPARE(row.quantidade, money("3"));
    QCOMPARE(row.precoTotal, total("37,50"));   // its price stays
}

void ItemFormTest::historyRepeatsTheLastSavedItemsFields()
{
    Fixture f;
    f.clearItem();
    auto* form = f.open(Request::Insert);
    QVERIFY(form);
    choose(form, "List", "CAMISA");
    choose(form, "List:2", "ALGODAO");
    choose(form, "List:3", "AZUL");
    type(form, "ITE:Quantidade", QStringLiteral("3"));
    click(form, "OK");
    QTRY_VERIFY(f.ended);

    f.clearItem();
    form = f.open(Request::Insert);
    QVERIFY(form);
    choose(form, "List", "CAMISA");
    choose(form, "List:2", "SEDA");
    choose(form, "List:3", "AZUL");
    auto* quantity = child<QLineEdit>(form, "ITE:Quantidade");
    quantity->setFocus();
    QVERIFY(test_support::postedCallsRan());
    form->copyFromHistory();
    QCOMPARE(quantity->text(), QStringLiteral("3,00"));
    // On a catalogue list it copies nothing.
    child<QComboBox>(form, "List:2")->setFocus();
    form->copyFromHistory();
    QCOMPARE(child<QComboBox>(form, "List:2")->currentText(), QStringLiteral("SEDA"));
    click(form, "Cancel");
    QTRY_VERIFY(f.ended);
}

void ItemFormTest::deleteAsksFirst()
{
    Fixture f;
    f.selectStored(item_form_test::shirtRow());
    // Cancel (the default of message 32) keeps the row; OK deletes it.
    QVERIFY(!f.open(Request::Delete));
    QTRY_VERIFY(f.ended);
    QCOMPARE(f.response, Response::Cancelled);
    QCOMPARE(f.storedItems().size(), std::size_t(1));
    QCOMPARE(f.program.sink.shown.back().caption, QStringLiteral("Confirmação de Exclusão"));

    f.program.sink.answers = {MessageButton::Ok};
    QVERIFY(!f.open(Request::Delete));
    QTRY_VERIFY(f.ended);
    QCOMPARE(f.response, Response::Completed);
    QVERIFY(f.storedItems().empty());
}

void ItemFormTest::viewSavesNothing()
{
    Fixture f;
    f.selectStored(item_form_test::shirtRow());
    auto* form = f.open(Request::View);
    QVERIFY(form);
    QCOMPARE(form->windowTitle(), QStringLiteral("Visualiza Registro"));
    click(form, "OK");
    QVERIFY(test_support::postedCallsRan());
    QVERIFY(!f.ended);
    click(form, "Cancel");
    QTRY_VERIFY(f.ended);
    QCOMPARE(f.response, Response::Cancelled);
}

void ItemFormTest::quantityNeedsGarmentFabricAndColour()
{
    Fixture f;
    f.clearItem();
    auto* form = f.open(Request::Insert);
    QVERIFY(form);
    auto* quantity = child<QLineEdit>(form, "ITE:Quantidade");
    const char* const expected[] = {"A Roupa deve ser selecionada", "O Tecido deve ser selecionado",
                                    "A Cor deve ser selecionada"};
    const char* const lists[] = {"List", "List:2", "List:3"};
    const char* const rows[] = {"CAMISA", "ALGODAO", "AZUL"};
    for (int i = 0; i < 3; ++i) {
        f.program.sink.shown.clear();
        child<QWidget>(form, "ITE:Cuidados")->setFocus();
        quantity->setFocus();
        QTRY_COMPARE(f.program.sink.shown.size(), std::size_t(1));   // one message at a time
        QCOMPARE(f.program.sink.shown[0].text, QString::fromUtf8(expected[i]));
        QCOMPARE(f.program.sink.shown[0].caption, QStringLiteral("Aviso"));
        QCOMPARE(f.program.sink.shown[0].options.fontStyle, 700);
        QCOMPARE(QApplication::focusWidget(), child<QWidget>(form, lists[i]));
        QCOMPARE(quantity->text(), QStringLiteral("0,00"));
        choose(form, lists[i], rows[i]);
    }
    // With all three, entering the quantity prices the item.
    f.program.sink.shown.clear();
    quantity->setFocus();
    QTRY_COMPARE(child<QLineEdit>(form, "ITE:PrecoUnitario")->text(), QStringLiteral("12,50"));
    QVERIFY(f.program.sink.shown.empty());
}

// "F2 OK" on a new item refuses, one message at a time and with the quantity field's own
// texts, what the item lacks: the garment, the fabric, the colour (the focus on that list),
// then a quantity above 0 (the focus on the quantity). Nothing is stored until all are there.
void ItemFormTest::okNeedsGarmentFabricColourAndAQuantity()
{
    Fixture f;
    f.clearItem();
    auto* form = f.open(Request::Insert);
    QVERIFY(form);
    QTRY_COMPARE(QApplication::focusWidget(), child<QWidget>(form, "List"));
    const auto key = [](Qt::Key k) {
        QTest::keyClick(QApplication::focusWidget(), k);
        QVERIFY(test_support::postedCallsRan());
    };
    struct Step {
        const char* typed;      // typed where the focus is, before F2
        const char* refusal;    // what F2 then says
        const char* focus;      // and where it puts the focus
    };
    const Step steps[] = {
        {"", "A Roupa deve ser selecionada", "List"},
        {"CAMISA", "O Tecido deve ser selecionado", "List:2"},
        {"ALGODAO", "A Cor deve ser selecionada", "List:3"},
        {"AZUL", "A Quantidade deve ser maior que zero", "ITE:Quantidade"},
        {"0", "A Quantidade deve ser maior que zero", "ITE:Quantidade"},
    };
    for (const Step& step : steps) {
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(step.typed));
        QVERIFY(test_support::postedCallsRan());
        f.program.sink.shown.clear();
        key(Qt::Key_F2);
        QCOMPARE(f.program.sink.texts(), std::vector<QString>{QString::fromUtf8(step.refusal)});
        QCOMPARE(f.program.sink.shown[0].caption, QStringLiteral("Aviso"));
        QCOMPARE(f.program.sink.shown[0].options.fontStyle, 700);
        QCOMPARE(QApplication::focusWidget(), child<QWidget>(form, step.focus));
        QVERIFY(!f.ended);
        QVERIFY(f.storedItems().empty());
    }
    auto* quantity = child<QLineEdit>(form, "ITE:Quantidade");
    quantity->selectAll();
    QTest::keyClicks(quantity, QStringLiteral("2"));
    key(Qt::Key_F2);
    QTRY_VERIFY(f.ended);
    QCOMPARE(f.response, Response::Completed);
    const auto stored = f.storedItems();
    QCOMPARE(stored.size(), std::size_t(1));
    QCOMPARE(stored.front().nomeRoupa, QStringLiteral("CAMISA"));
    QCOMPARE(stored.front().nomeTecido, QStringLiteral("ALGODAO"));
    QCOMPARE(stored.front().nomeCor, QStringLiteral("AZUL"));
    QCOMPARE(stored.front().quantidade, money("2"));
    QCOMPARE(stored.front().precoTotal, total("25,00"));
}

void ItemFormTest::negativePriceOnlyOnDiscountLines()
{
    Fixture f;
    f.clearItem();
    auto* form = f.open(Request::Insert);
    QVERIFY(form);
    choose(form, "List", "CAMISA");
    choose(form, "List:2", "ALGODAO");
    choose(form, "List:3", "AZUL");
    type(form, "ITE:Quantidade", QStringLiteral("-1"));   // the quantity takes no sign
    QCOMPARE(child<QLineEdit>(form, "ITE:Quantidade")->text(), QStringLiteral("1,00"));
    type(form, "ITE:PrecoUnitario", QStringLiteral("-5,00"));
    QCOMPARE(f.program.sink.texts().back(),
             QStringLiteral("Só podem ser lançados valores negativos quando for DESCONTO"));
    click(form, "OK");   // refused again: nothing stored
    QVERIFY(test_support::postedCallsRan());
    QVERIFY(!f.ended);
    QVERIFY(f.storedItems().empty());

    choose(form, "List", "DESCONTO");
    f.program.sink.shown.clear();
    click(form, "OK");
    QTRY_VERIFY(f.ended);
    QCOMPARE(f.response, Response::Completed);
    QVERIFY(f.program.sink.shown.empty());
    QCOMPARE(f.storedItems().front().precoTotal, total("-5,00"));
}

void ItemFormTest::orderNumberTooWideIsRefused()
{
    Fixture f;
    f.order().numeroServico = *platform::Decimal<9, 0>::fromInteger(12345678);
    f.clearItem();
    auto* form = f.open(Request::Insert);
    QVERIFY(form);
    chooseShirt(form);
    click(form, "OK");
    QVERIFY(test_support::postedCallsRan());
    QVERIFY(!f.ended);
    QCOMPARE(f.program.sink.texts().back(), orders::orderNumberTooLargeText());
    QVERIFY(f.storedItems().empty());
    // Care notes over their 100 characters are told before anything else is tried.
    child<QPlainTextEdit>(form, "ITE:Cuidados")->setPlainText(QString(101, QLatin1Char('x')));
    click(form, "OK");
    QCOMPARE(f.program.sink.texts().back(),
             QStringLiteral("O texto de Cuidados tem 101 caracteres: o máximo é 100."));
    QCOMPARE(QApplication::focusWidget(), child<QWidget>(form, "ITE:Cuidados"));
    QVERIFY(f.storedItems().empty());
    click(form, "Cancel");
    QTRY_VERIFY(f.ended);
}

void ItemFormTest::cameraDevicesZoomAndFailedCapture()
{
    Fixture f;
    // "Ordem" 2 hands device 1 to the camera at opening; an index naming no device is ignored.
    QFile ini(QDir(f.program.app.folders.program).filePath(QStringLiteral("LOCAL.INI")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[Camera]\r\nOrdem=2\r\n");
    ini.close();
    f.clearItem();
    auto* form = f.open(Request::Insert);
    QVERIFY(form);
    auto* devices = child<QComboBox>(form, "List:VideoDevices");
    QCOMPARE(devices->count(), 2);
    QCOMPARE(devices->currentIndex(), 0);
    const QStringList opened{QStringLiteral("names"), QStringLiteral("device 1")};
    QCOMPARE(f.camera->calls, opened);

    f.camera->calls.clear();
    click(form, "BotaoIniciar");   // the selected row, whatever "Ordem" said
    const QStringList started{QStringLiteral("disconnect"), QStringLiteral("device 0"),
                              QStringLiteral("connect"), QStringLiteral("preview 1"),
                              QStringLiteral("overlay 1")};
    QCOMPARE(f.camera->calls, started);
    f.camera->calls.clear();
    for (int i = 0; i < 4; ++i)
        click(form, "BotaoBrilhoMenos");
    // "Zoom +" acts when it takes the focus, not on a press while it has it.
    auto* zoomIn = child<QPushButton>(form, "BotaoZoomMais");
    auto* elsewhere = child<QWidget>(form, "ITE:Cuidados");
    for (int i = 0; i < 4; ++i) {
        elsewhere->setFocus();
        zoomIn->setFocus();
        zoomIn->click();
    }
    const QStringList zooms{QStringLiteral("format 800x600"), QStringLiteral("format 640x480"),
                            QStringLiteral("format 320x240"), QStringLiteral("format 640x480"),
                            QStringLiteral("format 800x600"), QStringLiteral("format 1280x720")};
    QCOMPARE(f.camera->calls, zooms);

    // A capture that fails shows nothing and stores nothing.
    f.camera->frames = false;
    click(form, "BotaoFotografar");
    QVERIFY(child<QLabel>(form, "LOC:Mensagem")->text().isEmpty());
    QVERIFY(form->capturedPhotoPath().isEmpty());
    click(form, "BotamParar");
    QCOMPARE(f.camera->calls.back(), QStringLiteral("disconnect"));
    chooseShirt(form);
    click(form, "OK");
    QTRY_VERIFY(f.ended);
    QVERIFY(f.storedItems().front().imagem.isEmpty());
    QVERIFY(f.program.sink.shown.empty());
}

void ItemFormTest::qtCameraWithoutDevicesStoresNoPhoto()
{
    // This machine has no camera: Qt Multimedia's list is empty and nothing is captured.
    auto camera = orders::makeQtCamera();
    QVERIFY(camera->deviceNames().isEmpty());
    camera->setDeviceIndex(-1);
    camera->setConnected(true);
    QVERIFY(camera->videoSize().isEmpty());
    QTemporaryDir folder;
    QVERIFY(!camera->saveFrameJpeg(folder.filePath(QStringLiteral("temporario.jpg")), 90));
    QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("temporario.jpg"))));
}

void ItemFormTest::brandTagsJoinInStoredOrderWithinThirty()
{
    Fixture f;
    f.clearItem();
    f.items().rec.marcaDescricao = QStringLiteral("ANTIGA");
    auto* form = f.open(Request::Insert);
    QVERIFY(form);
    // Nothing tagged: the text stays.
    click(form, "Selecao:2");
    TagPicker* picker = waitPicker();
    QVERIFY(picker);
    QCOMPARE(picker->windowTitle(), QStringLiteral("Seleção de MARCAS"));
    closePicker(picker, form);
    QCOMPARE(child<QLineEdit>(form, "ITE:MarcaDescricao")->text(), QStringLiteral("ANTIGA"));

    // BETA then ALFA joins as ALFA,BETA; the third brand would pass 30 with the separators.
    click(form, "Selecao:2");
    QVERIFY((picker = waitPicker()));
    QVERIFY(picker->tags().empty());   // every opening starts untagged
    tag(picker, QStringLiteral("BETA"));
    tag(picker, QStringLiteral("ALFA"));
    const QColor alfaBackground = picker->list()
                                      ->findItems(QStringLiteral("ALFA"), Qt::MatchExactly)
                                      .front()
                                      ->background()
                                      .color();
    QCOMPARE(alfaBackground, QColor(0, 255, 255));
    tag(picker, QStringLiteral("GAMA PARA LAVAR A SECO"));   // 4+1+4+1+22 = 32
    QCOMPARE(f.program.sink.texts().back(),
             QStringLiteral("Essa seleção ultrapassou o tamanho máximo do campo marca"));
    QCOMPARE(picker->tags().positions().size(), std::size_t(2));
    // Show mode 1 lists the tagged brands only; untagging one there drops it from the list.
    picker->cycleShowMode();
    QCOMPARE(picker->list()->count(), 2);
    tag(picker, QStringLiteral("BETA"));
    QCOMPARE(picker->list()->count(), 1);
    tag(picker, QStringLiteral("ALFA"));
    QCOMPARE(picker->list()->count(), 0);
    picker->cycleShowMode();
    picker->cycleShowMode();
    QCOMPARE(child<QPushButton>(picker, "DASSHOWTAG")->text(), QStringLiteral("&5-Mostra Todas"));
    tag(picker, QStringLiteral("BETA"));
    tag(picker, QStringLiteral("ALFA"));
    closePicker(picker, form);
    QCOMPARE(child<QLineEdit>(form, "ITE:MarcaDescricao")->text(), QStringLiteral("ALFA,BETA"));

    // "&2-Todas" and "&4-Reverte Marcas" keep the 30 characters as the remarks picker does: past
    // them the tags stay as they were; within them they apply.
    click(form, "Selecao:2");
    QVERIFY((picker = waitPicker()));
    f.program.sink.shown.clear();
    QTest::mouseClick(child<QPushButton>(picker, "DASTAGAll"), Qt::LeftButton);   // 32
    QCOMPARE(f.program.sink.texts().back(),
             QStringLiteral("Essa seleção ultrapassou o tamanho máximo do campo marca"));
    QVERIFY(picker->tags().empty());
    QTest::mouseClick(child<QPushButton>(picker, "DASREVTAG"), Qt::LeftButton);   // 32 again
    QCOMPARE(f.program.sink.shown.size(), std::size_t(2));
    QVERIFY(picker->tags().empty());
    tag(picker, QStringLiteral("ALFA"));
    QTest::mouseClick(child<QPushButton>(picker, "DASREVTAG"), Qt::LeftButton);   // 27
    QCOMPARE(f.program.sink.shown.size(), std::size_t(2));
    QCOMPARE(picker->tags().positions().size(), std::size_t(2));
    closePicker(picker, form);
    QCOMPARE(child<QLineEdit>(form, "ITE:MarcaDescricao")->text(),
             QStringLiteral("BETA,GAMA PARA LAVAR A SECO"));
}

void ItemFormTest::remarkTagsCountSeparatorsOnEveryOperation()
{
    Fixture f;
    f.clearItem();
    auto* form = f.open(Request::Insert);
    QVERIFY(form);
    click(form, "Selecao");
    TagPicker* picker = waitPicker();
    QVERIFY(picker);
    QCOMPARE(picker->windowTitle(), QStringLiteral("Seleção de VISTORIAS"));
    const QString a(40, QLatin1Char('a'));
    const QString b(30, QLatin1Char('b'));
    const QString c(29, QLatin1Char('c'));
    tag(picker, a);
    tag(picker, b);
    tag(picker, c);   // 40+1+30+1+29 = 101 with the separators: refused
    QCOMPARE(f.program.sink.texts().back(),
             QStringLiteral("Essa seleção ultrapassou o tamanho máximo do campo vistoria"));
    QCOMPARE(picker->tags().positions().size(), std::size_t(2));
    // The check holds for "&2-Todas" and "&4-Reverte Marcas" too: the tags stay as they were.
    f.program.sink.shown.clear();
    picker->tagAll();
    QCOMPARE(f.program.sink.shown.size(), std::size_t(1));
    QCOMPARE(picker->tags().positions().size(), std::size_t(2));
    picker->untagAll();
    tag(picker, QStringLiteral("MANCHA"));
    picker->reverseTags();   // a, b and c: 102
    QCOMPARE(f.program.sink.shown.size(), std::size_t(2));
    QCOMPARE(picker->tags().positions().size(), std::size_t(1));
    tag(picker, c);
    tag(picker, b);
    closePicker(picker, form);
    QCOMPARE(child<QPlainTextEdit>(form, "ITE:Vistoria")->toPlainText(),
             b + QLatin1Char(',') + c + QStringLiteral(",MANCHA"));
}

UI_TEST_CLASS(ItemFormTest)
#include "cadastra_itens_servico_uitest.moc"
