// The price browse, its form and the readjustment window offscreen: a row inserted with its
// garment and fabric chosen by name and its home prices derived, changed and deleted; the
// garment and fabric pair that has a row already is refused ("Roupa+Tecido"); a name not in the
// catalogue is refused on OK and on the toolbar; an operator without "Inclui" inserts by no path;
// Esc asks before typed prices are dropped; the audit keys reach the audit trail or say it is not
// there; the readjustment shows its progress before the first step, rolls back a failed write
// and refuses a percentage below -100; a price reached by Tab and clicked is typed over.
#include "registers/price_rules.h"
#include "registers/ui/cadastro_preco.h"
#include "registers/ui/pesquisa_preco.h"
#include "registers/ui/reajusta_precos.h"
#include "registers/ui/readjust_progress_window.h"

#include "tests/registers/ui/registers_fixture.h"
#include "tests/support/entry_clicks.h"
#include "tests/support/qt_test_classes.h"
#include "tests/support/qt_waits.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace registers;
using namespace registers_test;
using shell::frames::BrowseWindow;
using startup::MessageButton;
using startup::PrecoRecord;

namespace {

startup::PrecoRecord priceRow(std::int32_t roupa, const char* roupaName, std::int32_t tecido,
                              const char* tecidoName, const char* counter, const char* home)
{
    PrecoRecord p;
    p.codigoRoupa = roupa;
    p.roupa = QString::fromUtf8(roupaName);
    p.codigoTecido = tecido;
    p.tecido = QString::fromUtf8(tecidoName);
    p.precoBalcao = money(counter);
    p.precoBalcaoPassar = money(counter);
    p.precoDomicilio = money(home);
    p.precoDomicilioPassar = money(home);
    p.precoBalcaoLavar = money("3,00");
    p.precoDomicilioLavar = money("4,00");
    p.dataUltimaAtualizacao.value = 81414;
    return p;
}

// A shop with two garments, two fabrics and a home-delivery percentage of 20 (or
// `homePercent`; nullptr: no settings record at all).
void writeCatalogue(Fixture& f, const char* homePercent = "20")
{
    if (homePercent) {
        startup::UsuarioRecord settings;
        settings.percentualDomicilio = *platform::Decimal<5, 2>::parse(homePercent);
        QVERIFY(f.other.add(startup::usuarioTable(), {settings}));
    }
    QVERIFY(f.other.add(startup::roupaTable(),
                        {startup::RoupaRecord{7, QStringLiteral("Camisa"), 2, 1},
                         startup::RoupaRecord{3, QStringLiteral("Calça"), 2, 1}}));
    QVERIFY(f.other.add(startup::tecidoTable(),
                        {startup::TecidoRecord{1, QStringLiteral("Seda"), 1},
                         startup::TecidoRecord{2, QStringLiteral("Algodão"), 1}}));
}

// The shop with one price row, Camisa on Seda.
void writeOneRow(Fixture& f)
{
    writeCatalogue(f);
    QVERIFY(f.other.add(startup::precoTable(),
                        {priceRow(7, "Camisa", 1, "Seda", "10,00", "12,00")}));
}

CadastroPreco* pressFor(BrowseWindow* browse, void (BrowseWindow::*press)())
{
    (browse->*press)();
    return openWindow<CadastroPreco>();
}

// The clerk types `text` over what the entry shows, and stays in it.
void typeOver(QLineEdit* entry, const QString& text)
{
    entry->setFocus();
    entry->selectAll();
    QTest::keyClicks(entry, text);
}

// The clerk types `text` over what the entry shows and leaves it with Tab.
void type(QLineEdit* entry, const QString& text)
{
    QApplication::setActiveWindow(entry->window());
    typeOver(entry, text);
    QTest::keyClick(entry, Qt::Key_Tab);
}

} // namespace

class PriceWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void aPriceRowIsInsertedChangedAndDeletedThroughTheForm();
    void aRepeatedPairOrANameNotInTheCatalogueIsRefused();
    void anOperatorWithoutIncluiCannotInsertAPriceRow();
    void escAsksBeforeTypedPricesAreDropped();
    void aPriceReachedByTabIsTypedOverAfterAClick_data();
    void aPriceReachedByTabIsTypedOverAfterAClick();
    void aCounterPriceLeftForOkGivesItsHomePrice_data();
    void aCounterPriceLeftForOkGivesItsHomePrice();
    void theAuditKeysReachTheAuditTrailOrSayItIsNotThere();
    void theReadjustmentShowsItsProgressAndCommitsOnce();
    void aFailedReadjustmentLeavesEveryPriceAsItWas();
    void homePricesThatWouldGoDownWithoutAPercentageAreAskedAbout();
};

void PriceWindowsTest::aPriceRowIsInsertedChangedAndDeletedThroughTheForm()
{
    Fixture f;
    writeCatalogue(f);
    auto* browse = f.open<PesquisaPreco>();
    QVERIFY(browse);
    QCOMPARE(browse->windowTitle(), QStringLiteral("Pesquisa PREÇOS"));
    QVERIFY(!browse->changeButton()->isEnabled());

    auto* form = pressFor(browse, &BrowseWindow::pressInsert);
    QVERIFY(form);
    QCOMPARE(form->windowTitle(), QStringLiteral("Registo será incluido"));
    // The lists hold the catalogue's names in name order.
    QCOMPARE(form->garment()->itemText(0), QStringLiteral("Calça"));
    QCOMPARE(form->fabric()->itemText(0), QStringLiteral("Algodão"));
    form->garment()->setEditText(QStringLiteral("camisa"));
    form->fabric()->setEditText(QStringLiteral("Seda"));
    type(form->priceEntry(QStringLiteral("PRECOBALCAO")), QStringLiteral("10,00"));
    QCOMPARE(form->priceEntry(QStringLiteral("PRECODOMICILIO"))->text(), QStringLiteral("12,00"));
    // A home price typed after its counter price stays; accepting the counter again resets it.
    type(form->priceEntry(QStringLiteral("PRECODOMICILIO")), QStringLiteral("15,00"));
    QCOMPARE(form->priceEntry(QStringLiteral("PRECODOMICILIO"))->text(), QStringLiteral("15,00"));
    type(form->priceEntry(QStringLiteral("PRECOBALCAO")), QStringLiteral("10,00"));
    QCOMPARE(form->priceEntry(QStringLiteral("PRECODOMICILIO"))->text(), QStringLiteral("12,00"));
    // A home price that would not fit its field is refused; the one shown stays.
    type(form->priceEntry(QStringLiteral("PRECOBALCAOPASSAR")), QStringLiteral("99.999,99"));
    QVERIFY(f.program.sink.shown.back().text.startsWith(
        QStringLiteral("O preço não cabe no campo (máximo 99.999,99).")));
    QCOMPARE(form->priceEntry(QStringLiteral("PRECODOMICILIOPASSAR"))->text(),
             QStringLiteral("0,00"));
    type(form->priceEntry(QStringLiteral("PRECOBALCAOPASSAR")), QStringLiteral("10,10"));
    QCOMPARE(form->priceEntry(QStringLiteral("PRECODOMICILIOPASSAR"))->text(),
             QStringLiteral("12,12"));
    form->pressOk();
    QVERIFY(Fixture::settled(browse));
    auto stored = f.other.rows(startup::precoTable());
    QCOMPARE(stored.size(), std::size_t{1});
    QCOMPARE(stored[0].codigoRoupa, 7);
    QCOMPARE(stored[0].roupa, QStringLiteral("Camisa"));   // as the catalogue spells it
    QCOMPARE(stored[0].codigoTecido, 1);
    QCOMPARE(stored[0].precoBalcao, money("10,00"));
    QCOMPARE(stored[0].precoDomicilio, money("12,00"));
    QCOMPARE(stored[0].precoDomicilioPassar, money("12,12"));
    QVERIFY(browse->changeButton()->isEnabled());

    // Change: the wash-only prices and the date stay as they were.
    QVERIFY(f.other.add(startup::precoTable(),
                        {priceRow(3, "Calça", 2, "Algodão", "20,00", "24,00")}));
    browse->list().RefreshList(1, true);
    auto* view = browse->listWidget();
    view->setCurrentIndex(view->model()->index(1, 0));   // Camisa, after Calça
    form = pressFor(browse, &BrowseWindow::pressChange);
    QVERIFY(form);
    QCOMPARE(form->garment()->currentText(), QStringLiteral("Camisa"));
    QCOMPARE(form->fabric()->currentText(), QStringLiteral("Seda"));
    form->fabric()->setEditText(QStringLiteral("Algodão"));
    type(form->priceEntry(QStringLiteral("PRECOBALCAOPASSAR")), QStringLiteral("7,00"));
    form->pressOk();
    QVERIFY(Fixture::settled(browse));
    stored = f.other.rows(startup::precoTable());
    QCOMPARE(stored.size(), std::size_t{2});
    const auto changed = std::find_if(stored.begin(), stored.end(),
                                      [](const PrecoRecord& r) { return r.codigoRoupa == 7; });
    QCOMPARE(changed->codigoTecido, 2);
    QCOMPARE(changed->tecido, QStringLiteral("Algodão"));
    QCOMPARE(changed->precoBalcaoPassar, money("7,00"));
    QCOMPARE(changed->precoDomicilioPassar, money("8,40"));

    // Delete: message 32 answered OK.
    f.program.sink.answers = {MessageButton::Ok};
    view->setCurrentIndex(view->model()->index(0, 0));   // Calça
    browse->pressDelete();
    QVERIFY(Fixture::settled(browse));
    stored = f.other.rows(startup::precoTable());
    QCOMPARE(stored.size(), std::size_t{1});
    QCOMPARE(stored[0].codigoRoupa, 7);
    QCOMPARE(browse->listWidget()->model()->rowCount(), 1);
}

void PriceWindowsTest::aRepeatedPairOrANameNotInTheCatalogueIsRefused()
{
    Fixture f;
    writeOneRow(f);
    auto* browse = f.open<PesquisaPreco>();
    auto* form = pressFor(browse, &BrowseWindow::pressInsert);
    QVERIFY(form);

    // A garment that is not in the catalogue: refused on OK and on the toolbar's save.
    form->garment()->setEditText(QStringLiteral("Jaqueta"));
    form->fabric()->setEditText(QStringLiteral("Seda"));
    form->pressOk();
    QVERIFY(!form->isClosed());
    QCOMPARE(f.program.sink.shown.back().text,
             QStringLiteral("Roupa não cadastrada. Escolha uma roupa da lista."));
    const auto shown = f.program.sink.shown.size();
    form->handleToolbar(2000);
    QTRY_COMPARE(f.program.sink.shown.size(), shown + 1);
    QVERIFY(!form->isClosed());

    // The pair that has a row already: message 24 naming "Roupa+Tecido"; the form stays open.
    form->garment()->setEditText(QStringLiteral("Camisa"));
    type(form->priceEntry(QStringLiteral("PRECOBALCAO")), QStringLiteral("11,00"));
    form->pressOk();
    QVERIFY(!form->isClosed());
    QCOMPARE(f.program.sink.shown.back().caption, QStringLiteral("Erro de Chave Duplicada"));
    QVERIFY(f.program.sink.shown.back().text.endsWith(QStringLiteral("Roupa+Tecido")));
    form->pressCancel();
    QVERIFY(Fixture::settled(browse));
    const auto stored = f.other.rows(startup::precoTable());
    QCOMPARE(stored.size(), std::size_t{1});
    QCOMPARE(stored[0].precoBalcao, money("10,00"));
}

void PriceWindowsTest::anOperatorWithoutIncluiCannotInsertAPriceRow()
{
    Fixture f;
    writeOneRow(f);
    f.limitRights(QStringLiteral("PesquisaPreco"), 1u | 4u | 8u);
    auto* browse = f.open<PesquisaPreco>();
    QVERIFY(browse);
    QVERIFY(!browse->insertButton()->isEnabled());
    browse->pressInsert();
    browse->handleToolbar(2000);
    QCoreApplication::processEvents();
    QVERIFY(!openWindow<CadastroPreco>());

    auto* form = pressFor(browse, &BrowseWindow::pressChange);
    QVERIFY(form);
    type(form->priceEntry(QStringLiteral("PRECOBALCAO")), QStringLiteral("11,00"));
    form->handleToolbar(2000);   // save and insert another: refused
    QCoreApplication::processEvents();
    QVERIFY(!form->isClosed());
    form->pressOk();
    QVERIFY(Fixture::settled(browse));
    QVERIFY(!openWindow<CadastroPreco>());
    const auto stored = f.other.rows(startup::precoTable());
    QCOMPARE(stored.size(), std::size_t{1});
    QCOMPARE(stored[0].precoBalcao, money("11,00"));
}

void PriceWindowsTest::escAsksBeforeTypedPricesAreDropped()
{
    Fixture f;
    writeOneRow(f);
    auto* browse = f.open<PesquisaPreco>();
    auto* form = pressFor(browse, &BrowseWindow::pressChange);
    QVERIFY(form);

    // Nothing typed: Esc closes without a question.
    QApplication::setActiveWindow(form->window());
    QTest::keyClick(form->priceEntry(QStringLiteral("PRECOBALCAO")), Qt::Key_Escape);
    QVERIFY(Fixture::settled(browse));
    QVERIFY(f.program.sink.shown.empty());

    // Typed: message 23; "Não" keeps the form, "Sim" drops the typing.
    form = pressFor(browse, &BrowseWindow::pressChange);
    QVERIFY(form);
    QApplication::setActiveWindow(form->window());
    typeOver(form->priceEntry(QStringLiteral("PRECOBALCAO")), QStringLiteral("99,00"));
    f.program.sink.answers = {MessageButton::Nao};
    QTest::keyClick(form->priceEntry(QStringLiteral("PRECOBALCAO")), Qt::Key_Escape);
    QCoreApplication::processEvents();
    QCOMPARE(f.program.sink.shown.back().caption, QStringLiteral("Alteração Cancelada"));
    QVERIFY(!form->isClosed());
    f.program.sink.answers = {MessageButton::Sim};
    QTest::keyClick(form->priceEntry(QStringLiteral("PRECOBALCAO")), Qt::Key_Escape);
    QVERIFY(Fixture::settled(browse));
    QCOMPARE(f.program.sink.shown.size(), std::size_t{2});
    QCOMPARE(f.other.rows(startup::precoTable())[0].precoBalcao, money("10,00"));

    // "&Saída" leaves without a question.
    form = pressFor(browse, &BrowseWindow::pressChange);
    QVERIFY(form);
    QApplication::setActiveWindow(form->window());
    typeOver(form->priceEntry(QStringLiteral("PRECOBALCAO")), QStringLiteral("99,00"));
    QTest::mouseClick(form->cancelButton(), Qt::LeftButton);
    QVERIFY(Fixture::settled(browse));
    QCOMPARE(f.program.sink.shown.size(), std::size_t{2});
}

void PriceWindowsTest::aPriceReachedByTabIsTypedOverAfterAClick_data()
{
    test_support::addClickPlaces();
}

// "F2 Inclui", the garment and the fabric typed with Tab between them; Tab reaches "Lavar e
// Passar", which shows 0,00 selected; the clerk clicks into it and types 25: the counter price
// is 25,00 (not 250,00), the home price follows, and both are stored.
void PriceWindowsTest::aPriceReachedByTabIsTypedOverAfterAClick()
{
    QFETCH(int, place);
    Fixture f;
    writeCatalogue(f);
    QApplication::setActiveWindow(&f.area);
    QVERIFY(QTest::qWaitForWindowActive(&f.area));
    auto* browse = f.open<PesquisaPreco>();
    QVERIFY(browse);
    QTest::keyClick(browse->listWidget(), Qt::Key_F2);
    auto* form = openWindow<CadastroPreco>();
    QVERIFY(form);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form->garment()));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Camisa"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Seda"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QLineEdit* counter = form->priceEntry(QStringLiteral("PRECOBALCAO"));
    QTRY_COMPARE(QApplication::focusWidget(), counter);
    QCOMPARE(counter->text(), QStringLiteral("0,00"));
    QCOMPARE(counter->selectedText(), QStringLiteral("0,00"));

    test_support::clickInto(counter, place);
    QCOMPARE(counter->selectedText(), QStringLiteral("0,00"));
    QTest::keyClicks(counter, QStringLiteral("25"));
    QCOMPARE(counter->text(), QStringLiteral("25"));
    QTest::keyClick(counter, Qt::Key_Tab);
    QVERIFY(test_support::postedCallsRan());
    QCOMPARE(form->priceEntry(QStringLiteral("PRECODOMICILIO"))->text(), QStringLiteral("30,00"));
    form->pressOk();
    QVERIFY(Fixture::settled(browse));
    const auto stored = f.other.rows(startup::precoTable());
    QCOMPARE(stored.size(), std::size_t{1});
    QCOMPARE(stored[0].roupa, QStringLiteral("Camisa"));
    QCOMPARE(stored[0].tecido, QStringLiteral("Seda"));
    QCOMPARE(stored[0].precoBalcao, money("25,00"));
    QCOMPARE(stored[0].precoDomicilio, money("30,00"));
}

void PriceWindowsTest::aCounterPriceLeftForOkGivesItsHomePrice_data()
{
    QTest::addColumn<bool>("straightToOk");
    QTest::addColumn<QString>("counterField");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("home");   // empty: the home price does not fit, OK is refused
    QTest::newRow("Tab, then OK") << false << QStringLiteral("PRECOBALCAO")
                                  << QStringLiteral("20,00") << QStringLiteral("24,00");
    QTest::newRow("a click on OK straight from the price")
        << true << QStringLiteral("PRECOBALCAO") << QStringLiteral("20,00")
        << QStringLiteral("24,00");
    QTest::newRow("a click on OK straight from a price whose home price does not fit")
        << true << QStringLiteral("PRECOBALCAOPASSAR") << QStringLiteral("99.999,99")
        << QString();
}

// The counter price typed over the row's and left with Tab or straight for OK by a click: the
// row is stored with the home price derived from it. A home price that would not fit is told
// once, before the row is taken: OK is refused and the row stays as stored.
void PriceWindowsTest::aCounterPriceLeftForOkGivesItsHomePrice()
{
    QFETCH(bool, straightToOk);
    QFETCH(QString, counterField);
    QFETCH(QString, typed);
    QFETCH(QString, home);
    Fixture f;
    writeOneRow(f);
    auto* browse = f.open<PesquisaPreco>();
    auto* form = pressFor(browse, &BrowseWindow::pressChange);
    QVERIFY(form);
    QLineEdit* counter = form->priceEntry(counterField);
    const QString homeField = QString(counterField).replace(QStringLiteral("BALCAO"),
                                                            QStringLiteral("DOMICILIO"));
    if (straightToOk) {
        QApplication::setActiveWindow(form->window());
        typeOver(counter, typed);
        QTest::mouseClick(form->okButton(), Qt::LeftButton);
        QVERIFY(test_support::postedCallsRan());
    } else {
        type(counter, typed);
        QCOMPARE(form->priceEntry(homeField)->text(), home);
        QTest::mouseClick(form->okButton(), Qt::LeftButton);
    }
    if (home.isEmpty()) {
        QVERIFY(!form->isClosed());
        QCOMPARE(f.program.sink.shown.size(), std::size_t{1});
        QVERIFY(f.program.sink.shown.back().text.startsWith(
            QStringLiteral("O preço não cabe no campo (máximo 99.999,99).")));
        QCOMPARE(form->priceEntry(homeField)->text(), QStringLiteral("12,00"));
        form->pressCancel();
        QVERIFY(Fixture::settled(browse));
        const auto stored = f.other.rows(startup::precoTable());
        QCOMPARE(stored.size(), std::size_t{1});
        QCOMPARE(stored[0].precoBalcaoPassar, money("10,00"));
        QCOMPARE(stored[0].precoDomicilioPassar, money("12,00"));
        return;
    }
    QVERIFY(Fixture::settled(browse));
    QVERIFY(f.program.sink.shown.empty());
    const auto stored = f.other.rows(startup::precoTable());
    QCOMPARE(stored.size(), std::size_t{1});
    QCOMPARE(stored[0].precoBalcao, money(typed.toLatin1().constData()));
    QCOMPARE(stored[0].precoDomicilio, money(home.toLatin1().constData()));
}

void PriceWindowsTest::theAuditKeysReachTheAuditTrailOrSayItIsNotThere()
{
    Fixture f;
    writeOneRow(f);
    auto* browse = f.open<PesquisaPreco>();

    // Until the audit trail and the export are there: stock message 6 naming them.
    browse->showRowHistory();
    QCOMPARE(f.program.sink.shown.back().text,
             QStringLiteral("A Procedure BrowseAuditRecord não foi definida."));
    browse->exportButton()->click();
    QCOMPARE(f.program.sink.shown.back().text,
             QStringLiteral("A Procedure ExportaExcel não foi definida."));

    // With it: the record in the buffer, and a price taken back lands in its entry.
    QStringList calls;
    f.program.app.services.browseAuditRecord = [&](shell::ProcedureContext&, QWidget*,
                                                   platform::tables::TableInstance& t) {
        const auto code = std::get<std::int64_t>(t.field(QStringLiteral("CODIGOROUPA")));
        calls << t.decl().label + QLatin1Char(' ') + QString::number(code);
    };
    f.program.app.services.browseAuditField =
        [&](shell::ProcedureContext&, QWidget*, platform::tables::TableInstance& t,
            const QString& field, const QString& picture) {
            calls << field + QLatin1Char(' ') + picture;
            t.setField(QStringLiteral("PRECOBALCAO"), std::int64_t{950});
        };
    browse->showRowHistory();
    auto* form = pressFor(browse, &BrowseWindow::pressChange);
    QVERIFY(form);
    form->showRowHistory();
    form->priceEntry(QStringLiteral("PRECOBALCAO"))->setFocus();
    QApplication::setActiveWindow(form->window());
    QTRY_COMPARE(QApplication::focusWidget(),
                 static_cast<QWidget*>(form->priceEntry(QStringLiteral("PRECOBALCAO"))));
    form->showPriceHistory();
    QCOMPARE(calls, (QStringList{QStringLiteral("PRECO 7"), QStringLiteral("PRECO 7"),
                                 QStringLiteral("PRE:PRECOBALCAO @n-10.2")}));
    QCOMPARE(form->priceEntry(QStringLiteral("PRECOBALCAO"))->text(), QStringLiteral("9,50"));
    form->pressCancel();
    QVERIFY(Fixture::settled(browse));
}

void PriceWindowsTest::theReadjustmentShowsItsProgressAndCommitsOnce()
{
    Fixture f;
    writeCatalogue(f);
    QVERIFY(f.other.add(startup::precoTable(),
                        {priceRow(7, "Camisa", 1, "Seda", "12,00", "1,00"),
                         priceRow(7, "Camisa", 2, "Algodão", "10,00", "0"),
                         priceRow(3, "Calça", 1, "Seda", "9,50", "0"),
                         priceRow(3, "Calça", 2, "Algodão", "6,90", "0")}));
    // The window checks its own "Access" right, whatever the menu allowed.
    f.limitRights(QStringLiteral("ReajustaPrecos"), 0);
    QVERIFY(!f.open<ReajustaPrecos>());
    QCOMPARE(f.program.sink.shown.size(), std::size_t{1});
    f.program.app.services.accessMask = {};

    auto* window = f.open<ReajustaPrecos>();
    QVERIFY(window);
    QCOMPARE(window->percentEntry()->text(), QStringLiteral("0,00"));

    // A percentage below -100 is refused and changes nothing.
    window->percentEntry()->setText(QStringLiteral("-150"));
    window->pressYes();
    QVERIFY(!window->isClosed());
    QVERIFY(f.program.sink.shown.back().text.startsWith(
        QStringLiteral("O percentual não pode ser menor que -100,00")));

    // Before the first step the progress window already counts the first of four rows.
    QString firstText;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* progress = qobject_cast<ReadjustProgressWindow*>(QApplication::activeModalWidget());
        if (progress && firstText.isEmpty())
            firstText = progress->percentText()->text();
    });
    look.start(0);
    window->percentEntry()->setText(QStringLiteral("10"));
    window->pressYes();
    look.stop();
    QCOMPARE(firstText, QStringLiteral(" 25% Completados"));
    QTRY_VERIFY(window->isClosed());
    QCOMPARE(registers::lastReadjustment(f.program.app).percent.raw(), 1000);

    const auto stored = f.other.rows(startup::precoTable());
    QCOMPARE(stored.size(), std::size_t{4});
    for (const auto& r : stored) {
        QCOMPARE(r.dataUltimaAtualizacao.value, 81414);
        QCOMPARE(r.precoBalcaoLavar, money("3,50"));    // 3,30
        QCOMPARE(r.precoDomicilioLavar, money("4,00"));   // 3,50 × 1,2 = 4,20
    }
    // CHAVE_01 order: (3,1) 9,50; (3,2) 6,90; (7,1) 12,00; (7,2) 10,00.
    QCOMPARE(stored[0].precoBalcao, money("10,50"));      // 10,45
    QCOMPARE(stored[0].precoDomicilio, money("12,50"));   // 12,60
    QCOMPARE(stored[1].precoBalcao, money("7,50"));
    QCOMPARE(stored[2].precoDomicilio, money("15,50"));
    QCOMPARE(stored[3].precoBalcao, money("11,00"));

    // Reopened, the window shows the last percentage of the run.
    window = f.open<ReajustaPrecos>();
    QCOMPARE(window->percentEntry()->text(), QStringLiteral("10,00"));
    window->pressNo();
    QTRY_VERIFY(window->isClosed());
}

void PriceWindowsTest::aFailedReadjustmentLeavesEveryPriceAsItWas()
{
    Fixture f;
    writeCatalogue(f);
    QVERIFY(f.other.add(startup::precoTable(),
                        {priceRow(3, "Calça", 1, "Seda", "10,00", "0"),
                         priceRow(7, "Camisa", 1, "Seda", "99000,00", "0")}));
    auto* window = f.open<ReajustaPrecos>();
    window->percentEntry()->setText(QStringLiteral("10"));
    window->pressYes();
    QTRY_VERIFY(window->isClosed());
    QCOMPARE(f.program.sink.shown.back().text,
             QStringLiteral("O preço reajustado de Camisa / Seda não cabe no campo (máximo "
                            "99.999,99). O reajuste foi desfeito: nenhum preço foi alterado."));
    const auto stored = f.other.rows(startup::precoTable());
    QCOMPARE(stored[0].precoBalcao, money("10,00"));
    QCOMPARE(stored[1].precoBalcao, money("99000,00"));
}

// With no home-delivery percentage (0, or no settings record) every home price becomes its new
// counter price: when that lowers any, "&Sim" asks first, "&Não" being the default. "&Não"
// leaves every price and the window; "&Sim" readjusts as ever. With 20 % nothing is asked.
void PriceWindowsTest::homePricesThatWouldGoDownWithoutAPercentageAreAskedAbout()
{
    struct Case {
        const char* name;
        const char* homePercent;   // nullptr: no settings record
        const char* question;      // its first line; nullptr: nothing asked
    };
    const Case cases[] = {
        {"0 %", "0", "O percentual para entrega do cadastro de Configurações é 0."},
        {"no settings", nullptr,
         "Não há cadastro de Configurações: o percentual para entrega é 0."},
        {"20 %", "20", nullptr},
    };
    for (const Case& c : cases) {
        for (const MessageButton answer : {MessageButton::Nao, MessageButton::Sim}) {
            if (!c.question && answer == MessageButton::Nao)
                continue;   // nothing asked: one run is enough
            const QString what = QStringLiteral("%1, %2").arg(QString::fromUtf8(c.name)).arg(
                answer == MessageButton::Sim ? "Sim" : "Não");
            Fixture f;
            writeCatalogue(f, c.homePercent);
            // Camisa/Seda's home prices are above its counter's (12,00 and 4,00 over 10,00 and
            // 3,00); Camisa/Algodão's are below but for the wash-only one.
            QVERIFY(f.other.add(startup::precoTable(),
                                {priceRow(7, "Camisa", 1, "Seda", "10,00", "12,00"),
                                 priceRow(7, "Camisa", 2, "Algodão", "20,00", "10,00")}));
            const auto before = f.other.rows(startup::precoTable());
            auto* window = f.open<ReajustaPrecos>();
            QVERIFY(window);
            QTest::keyClicks(window->percentEntry(), QStringLiteral("10"));
            f.program.sink.answers = {answer};
            QTest::mouseClick(window->yesButton(), Qt::LeftButton);

            const auto stored = f.other.rows(startup::precoTable());
            if (c.question) {
                QVERIFY2(!f.program.sink.shown.empty(), qPrintable(what));
                const startup::MessageRequest& asked = f.program.sink.shown.front();
                QCOMPARE(asked.text, QString::fromUtf8(c.question)
                                         + QStringLiteral("\n4 preços de entrega ficarão iguais "
                                                          "aos preços de balcão reajustados e "
                                                          "baixarão.\n\nContinua o reajuste?"));
                QCOMPARE(asked.defaultButton, MessageButton::Nao);
                QCOMPARE(asked.buttons,
                         (std::vector<MessageButton>{MessageButton::Sim, MessageButton::Nao}));
            } else {
                const std::vector<QString> told = f.program.sink.texts();
                const QString all = QStringList(told.begin(), told.end()).join(u'|');
                QVERIFY2(told.empty(), qPrintable(what + u'|' + all));
            }
            if (answer == MessageButton::Nao) {
                QVERIFY2(!window->isClosed(), qPrintable(what));
                QCOMPARE(stored.size(), before.size());
                for (std::size_t i = 0; i < stored.size(); ++i) {
                    QCOMPARE(stored[i].precoBalcao, before[i].precoBalcao);
                    QCOMPARE(stored[i].precoDomicilio, before[i].precoDomicilio);
                    QCOMPARE(stored[i].precoDomicilioLavar, before[i].precoDomicilioLavar);
                }
                window->pressNo();
                QTRY_VERIFY(window->isClosed());
                continue;
            }
            QTRY_VERIFY2(window->isClosed(), qPrintable(what));
            // CHAVE_01 order: (7,1) then (7,2).
            const bool zero = c.homePercent == nullptr || QByteArray(c.homePercent) == "0";
            QCOMPARE(stored[0].precoBalcao, money("11,00"));
            QCOMPARE(stored[0].precoDomicilio, money(zero ? "11,00" : "13,00"));   // 13,20
            QCOMPARE(stored[0].precoDomicilioPassar, money(zero ? "11,00" : "13,00"));
            QCOMPARE(stored[0].precoDomicilioLavar, money(zero ? "3,50" : "4,00"));   // 4,20
            QCOMPARE(stored[1].precoBalcao, money("22,00"));
            QCOMPARE(stored[1].precoDomicilio, money(zero ? "22,00" : "26,50"));   // 26,40
            QCOMPARE(stored[1].precoDomicilioLavar, money(zero ? "3,50" : "4,00"));
        }
    }
}

UI_TEST_CLASS(PriceWindowsTest)
#include "prices_uitest.moc"
