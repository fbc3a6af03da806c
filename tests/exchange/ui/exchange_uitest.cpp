// The data-exchange windows offscreen in an MDI area: the three bulk deletions (which orders
// each removes, the question naming its bounds and count, the closing count, the main frame's
// "Exclusão" right, tables held by another window), the register export window writing the
// fields chosen in their order, the cash-book export and the price spreadsheet.
#include "exchange/ui/exclusao_lancamentos.h"
#include "exchange/ui/exporta_cadastros.h"
#include "exchange/ui/exporta_excel.h"
#include "exchange/ui/exporta_movimento.h"
#include "shell/reporting/report_range.h"

#include "shell/menu_rights.h"
#include "shell/procedure_context.h"
#include "startup/tables/clientes.h"
#include "startup/tables/itens.h"
#include "startup/tables/pagamento.h"
#include "startup/tables/preco.h"
#include "startup/tables/servico.h"
#include "startup/tables/usuario.h"
#include "tests/exchange/ui/exchange_fixture.h"
#include "tests/support/files.h"
#include "tests/support/mdi_windows.h"
#include "tests/support/qt_test_classes.h"
#include "tests/support/shop_data.h"
#include "tests/support/table_rows.h"

#include "platform/ini/ini_file.h"

#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QHeaderView>
#include <QTreeWidget>
#include <QMdiArea>
#include <QMouseEvent>
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "shell/ui/progress_bar.h"

using namespace exchange;
using startup::MessageButton;

namespace {

// What the progress windows showed as they opened: their titles and visible lines.
struct ProgressSeen : QObject {
    // The filter goes on the whole application, so it also catches progress windows created and
    // destroyed inside a single call; the destructor removes it before the object dies.
    ProgressSeen() { qApp->installEventFilter(this); }
    ~ProgressSeen() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only Show is recorded, so the lines are the ones visible at opening, and later label
        // changes are not captured.
        auto* window = qobject_cast<shell::ProgressWindow*>(watched);
        if (window && event->type() == QEvent::Show) {
            QStringList lines;
            for (QLabel* label : window->findChildren<QLabel*>())
                if (label->isVisibleTo(window) && !label->text().isEmpty())
                    lines << label->text();
            // Each entry is the title, then ": ", then the visible non-empty labels joined by '/',
            // e.g. "Processando Registros: Exportando Movimento. Aguarde..." when one label shows.
            seen << window->windowTitle() + QStringLiteral(": ") + lines.join(u'/');
        }
        // Returning false lets every event go on to its receiver unchanged.
        return false;
    }
    QStringList seen;
};

using namespace exchange_test;

// Orders of deliverers 1 to 3 in January 2020 (one open, without exit date), each with an item
// and a payment; keys 1100, 2100, 2101, 3102 in ordersLeft().
void writeOrders(Fixture& f)
{
    struct Spec {
        std::int32_t deliverer;
        std::int64_t number;
        std::int32_t exit;
        std::int32_t entry;
    };
    // Exit 0 marks the open order 2101, and 1100 was entered in 2019. The dates fall on both
    // bounds the tests use: 1 and 2 January, 15 January and 31 January.
    const Spec specs[] = {{1, 100, day(2020, 1, 1), day(2019, 12, 20)},
                          {2, 100, day(2020, 1, 2), day(2020, 1, 1)},
                          {2, 101, 0, day(2020, 1, 15)},
                          {3, 102, day(2020, 1, 31), day(2020, 1, 31)}};
    test_support::ShopData shop;
    for (const Spec& s : specs) {
        shop.order(s.deliverer, s.number)
            .delivered(platform::DayNumber{s.exit})
            .entered(platform::DayNumber{s.entry})
            .item({}, "0", "0",
                  [&s](startup::ItensRecord& i) {
                      // Each item's image is 32 bytes of its own order number, e.g. thirty-two
                      // bytes of value 100 for order 100, so a surviving item can be matched to
                      // its order after a deletion.
                      i.imagem = QByteArray(32, static_cast<char>(s.number));
                  })
            .payment({}, "10", platform::DayNumber{s.entry});
    }
    shell::ProcedureContext c(f.program.app);
    // Items and payments are written along with the orders through the program's data folder.
    QVERIFY(shop.writeTo(c.data()));
}

} // namespace

// QtTest runs the private slots in the order they are declared; each test builds its own Fixture,
// so no data carries over from one test to the next.
class ExchangeWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void eachDeletionWindowRemovesItsOrdersAfterNamingBoundsAndCount_data();
    void eachDeletionWindowRemovesItsOrdersAfterNamingBoundsAndCount();
    void aDeletionNeedsTheExclusaoRightAndChangesNothingWhenRefused();
    void anEntryLeftBlankOrNotAValueKeepsTheFocusAndNothingRuns();
    void registerExportWritesTheChosenFieldsInTheirOrder();
    void aRegisterExportGivenUpIsReportedIncomplete();
    void theFieldListsKeepTheColumnWidthsTheUserLeft();
    void picturePromptTakesOnlyAPictureBeginningWithAt();
    void cashBookAsksForTheCnpjThenWritesTheFileInTheChosenFolder();
    void priceSpreadsheetGoesToTheChosenFolder();
    void priceSpreadsheetAnswersCancelBetweenSteps_data();
    void priceSpreadsheetAnswersCancelBetweenSteps();
    void anExportWindowOpensOnlyWithItsOwnAccessRight();
};

// Each row removes exactly two of the four orders, which matches the count of 2 the test expects
// in both the question and the closing message.
void ExchangeWindowsTest::eachDeletionWindowRemovesItsOrdersAfterNamingBoundsAndCount_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("numero1");
    QTest::addColumn<int>("numero2");
    QTest::addColumn<int>("data1");
    QTest::addColumn<int>("data2");
    // Numbers show padded to six digits and dates as dd/MM/yyyy; the deliverer-only kind has just
    // two entries.
    QTest::addColumn<QStringList>("shown");   // what the entries show once typed
    QTest::addColumn<std::vector<std::int64_t>>("left");
    // Deliverers 2 to 3 with exits from 2 to 31 January take 2100 and 3102; 2101 has no exit and
    // 1100 is outside the deliverers.
    QTest::newRow("exit date, bounds included, the open order stays")
        << int(DeletionKind::ByExitDate) << 2 << 3 << day(2020, 1, 2) << day(2020, 1, 31)
        << QStringList{"000002", "000003", "02/01/2020", "31/01/2020"}
        << std::vector<std::int64_t>{1100, 2101};
    // Deliverer 2 alone takes 2100 and the still-open 2101.
    QTest::newRow("deliverer only, open orders too")
        << int(DeletionKind::ByDeliverer) << 2 << 2 << 0 << 0
        << QStringList{"000002", "000002"} << std::vector<std::int64_t>{1100, 3102};
    // Entries from 1 to 15 January take 2100 and 2101, whatever their exit; 1100 was entered in
    // December and 3102 on 31 January.
    QTest::newRow("entry date, delivered or not")
        << int(DeletionKind::ByEntryDate) << 1 << 3 << day(2020, 1, 1) << day(2020, 1, 15)
        << QStringList{"000001", "000003", "01/01/2020", "15/01/2020"}
        << std::vector<std::int64_t>{1100, 3102};
}

void ExchangeWindowsTest::eachDeletionWindowRemovesItsOrdersAfterNamingBoundsAndCount()
{
    QFETCH(int, kind);
    QFETCH(int, numero1);
    QFETCH(int, numero2);
    QFETCH(int, data1);
    QFETCH(int, data2);
    QFETCH(QStringList, shown);
    QFETCH(std::vector<std::int64_t>, left);
    Fixture f;
    writeOrders(f);
    // Another window left a range: this one opens blank all the same.
    setRange(f, 1, 999, day(2019, 1, 1), day(2021, 1, 1));
    auto* window = f.open<ExclusaoLancamentos>(static_cast<DeletionKind>(kind));
    QVERIFY(window);
    QStringList texts;
    // entry() gives no widget for a control this kind lacks, so only the entries present are read.
    for (const char* control : {"Numero1", "Numero2", "Data1", "Data2"})
        if (QLineEdit* e = window->entry(QString::fromLatin1(control)))
            texts << e->text();
    QCOMPARE(texts.join(QString()), QString());
    QCOMPARE(window->focusWidget(), window->entry(QStringLiteral("Numero1")));
    // The operator types the bounds, Tab from one entry to the next.
    for (const QString& text : shown) {
        // Typing into the focus widget depends on Tab moving the focus through Numero1, Numero2,
        // Data1 and Data2 in that order.
        QTest::keyClicks(window->focusWidget(), text);
        QTest::keyClick(window->focusWidget(), Qt::Key_Tab);
    }
    texts.clear();
    for (const char* control : {"Numero1", "Numero2", "Data1", "Data2"})
        if (QLineEdit* e = window->entry(QString::fromLatin1(control)))
            texts << e->text();
    QCOMPARE(texts, shown);

    // "Não" to the question: nothing is removed.
    QTest::mouseClick(window->okButton(), Qt::LeftButton);
    // The question is rebuilt from the same bounds and the count 2, so the window's text must
    // match it exactly. With no answer queued, the reply is taken as "Não".
    const DeletionBounds bounds{numero1, numero2, data1, data2};
    const QString question = deletionQuestion(static_cast<DeletionKind>(kind), bounds, 2);
    QCOMPARE(f.texts(), std::vector<QString>{question});
    QVERIFY(question.contains(shown.first()) && question.contains(shown.last()));
    QCOMPARE(f.ordersLeft().size(), std::size_t{4});

    // One "Sim" is queued for the next question the window asks.
    f.program.sink.answers = {MessageButton::Sim};
    window->pressOk();
    QCOMPARE(f.texts().back(),
             QStringLiteral("Exclusão concluída: 2 notas excluídas, com 2 itens e 2 pagamentos."));
    QCOMPARE(f.ordersLeft(), left);
    // Four items were written and two remain; each remaining image still holds its own order's
    // number, which shows that no item row was shifted onto another order.
    QCOMPARE(f.rows(startup::itensTable()).size(), std::size_t{2});
    for (const auto& item : f.rows(startup::itensTable()))
        QCOMPARE(item.imagem, QByteArray(32, static_cast<char>(item.numeroServico.raw())));
    QCOMPARE(f.rows(startup::pagamentoTable()).size(), std::size_t{2});
    // After a run the window stays open for another one.
    QVERIFY(!window->isClosed());

    // A second run finds nothing more and says so without asking.
    const std::size_t before = f.texts().size();
    // The bounds are unchanged and their orders are already gone, so exactly one message is added
    // and no question comes before it.
    window->pressOk();
    QCOMPARE(f.texts().size(), before + 1);
    QVERIFY(f.texts().back().startsWith(QStringLiteral("Nenhuma nota")));
}

void ExchangeWindowsTest::aDeletionNeedsTheExclusaoRightAndChangesNothingWhenRefused()
{
    Fixture f;
    writeOrders(f);
    setRange(f, 1, 3, 0, 0);
    // Every bit is set except the one for Exclusao. For example, if Exclusao were bit 3, the mask
    // would be all ones except 0x8.
    std::uint32_t mask = ~(std::uint32_t{1} << static_cast<int>(shell::MainRight::Exclusao));
    // The mask is captured by reference, so each later change to it affects the next check.
    // Procedures other than the main one get every right.
    f.program.app.services.accessMask = [&mask](const QString& procedure, const QString&) {
        return procedure == QLatin1String(shell::MainProcedureName) ? mask : ~std::uint32_t{0};
    };
    auto* refused = f.open<ExclusaoLancamentos>(DeletionKind::ByDeliverer);
    QVERIFY(refused);
    // Closed, the window may be deleted while the wait runs the event loop.
    const QPointer refusedLeft1(refused);
    QTRY_VERIFY(!refusedLeft1 || refusedLeft1->isClosed());
    QCOMPARE(f.texts(), std::vector<QString>{QStringLiteral("Acesso não permitido.")});

    // The right taken away while the window is open: "&Sim" still removes nothing.
    mask = ~std::uint32_t{0};
    auto* window = f.open<ExclusaoLancamentos>(DeletionKind::ByDeliverer);
    QTest::keyClicks(window->focusWidget(), QStringLiteral("1"));
    QTest::keyClick(window->focusWidget(), Qt::Key_Tab);
    QTest::keyClicks(window->focusWidget(), QStringLiteral("3"));
    // The right is removed only after the bounds are typed, so the refusal has to come from a
    // check made again when OK is pressed.
    mask = ~(std::uint32_t{1} << static_cast<int>(shell::MainRight::Exclusao));
    f.program.sink.answers = {MessageButton::Sim};
    window->pressOk();
    QCOMPARE(f.texts().back(), QStringLiteral("Acesso não permitido."));
    QCOMPARE(f.ordersLeft().size(), std::size_t{4});

    // Another window holding the payments: the run does not start and says why.
    mask = ~std::uint32_t{0};
    // This context keeps the payments table in use until the end of the test, so the run finds it
    // held and names the PAGAMENTO file in its message.
    shell::ProcedureContext other(f.program.app);
    other.useTable(startup::pagamentoTable());
    f.program.sink.answers = {MessageButton::Sim};
    window->pressOk();
    QVERIFY(f.texts().back().contains(QStringLiteral("Arquivo: PAGAMENTO. Nenhuma nota foi "
                                                     "excluída")));
    QCOMPARE(f.ordersLeft().size(), std::size_t{4});
}

void ExchangeWindowsTest::anEntryLeftBlankOrNotAValueKeepsTheFocusAndNothingRuns()
{
    Fixture f;
    writeOrders(f);
    auto* window = f.open<ExclusaoLancamentos>(DeletionKind::ByEntryDate);
    QVERIFY(window);
    // Deliverers typed, the dates left blank: the first blank one is named and gets the focus.
    QTest::keyClicks(window->focusWidget(), QStringLiteral("1"));
    QTest::keyClick(window->focusWidget(), Qt::Key_Tab);
    QTest::keyClicks(window->focusWidget(), QStringLiteral("3"));
    QTest::keyClick(window->focusWidget(), Qt::Key_Tab);
    f.program.sink.answers = {MessageButton::Sim};
    QTest::mouseClick(window->okButton(), Qt::LeftButton);
    // The message names the first blank required entry, which is Data1's label, even though Data2
    // is blank too.
    QCOMPARE(f.texts(), std::vector<QString>{QStringLiteral(
                            "Essa informação é obrigatória. Informe por gentileza.\n"
                            "Data do Lançamento, de")});
    QLineEdit* data1 = window->entry(QStringLiteral("Data1"));
    QCOMPARE(window->focusWidget(), data1);
    // The deliverer typed as "3" has been padded to six digits by the time the focus left it.
    QCOMPARE(window->entry(QStringLiteral("Numero2"))->text(), QStringLiteral("000003"));

    // A date that does not exist keeps the focus, its text selected to be typed over.
    QTest::keyClicks(data1, QStringLiteral("31/02/2020"));
    QTest::keyClick(data1, Qt::Key_Tab);
    // The Tab moved the focus on to Data2, which gets a valid date; the later OK click is what
    // sends the focus back to Data1.
    QTest::keyClicks(window->focusWidget(), QStringLiteral("31/01/2020"));
    QTest::mouseClick(window->okButton(), Qt::LeftButton);
    // No second message is added; the bad date is shown only by the focus and the selection.
    QCOMPARE(f.texts().size(), std::size_t{1});
    QCOMPARE(window->focusWidget(), data1);
    QCOMPARE(data1->selectedText(), QStringLiteral("31/02/2020"));
    QCOMPARE(f.ordersLeft().size(), std::size_t{4});
}

void ExchangeWindowsTest::registerExportWritesTheChosenFieldsInTheirOrder()
{
    Fixture f;
    startup::ClientesRecord client;
    client.codigo = 12;
    client.nome = QStringLiteral("Joana d'Arc \"Jô\"");
    client.dataCadastro.value = day(2011, 11, 10);
    // The name holds an apostrophe, double quotes and an accented letter, to check quoting and
    // encoding.
    QVERIFY(f.add(startup::clientesTable(), {client}));
    auto* window = f.open<ExportaCadastros>(*findExportMember(QStringLiteral("ExportaClientes")));
    QVERIFY(window);
    const QString path = f.program.workFolder.file(QStringLiteral("clientes.csv"));
    // These two stand in for the file and picture dialogs, so the export goes to a known path
    // without any prompt.
    window->pickFile = [&path](QWidget*) { return path; };
    window->askPicture = [](const QString&) { return QStringLiteral("@n5"); };

    window->pressOk();   // nothing chosen yet
    QCOMPARE(f.texts().back(),
             QStringLiteral("Você deve selecionar um ou mais campos para exportar."));
    QVERIFY(!window->isClosed());

    QTreeWidget* offered = window->offeredList();
    // Selecting rows alone does nothing; addSelected() copies the selected fields to the export
    // list.
    for (const int row : {0, 1, 9})   // CODIGO, NOME, DATACADASTRO
        offered->topLevelItem(row)->setSelected(true);
    window->addSelected();
    window->addSelected();   // already there: nothing added twice
    QCOMPARE(window->exportList()->topLevelItemCount(), 3);
    window->exportList()->setCurrentItem(window->exportList()->topLevelItem(0));
    // shiftDown() moves the current item one place down, swapping CODIGO at 0 with NOME at 1.
    window->shiftDown();     // NOME first, then CODIGO
    // Index 2 is DATACADASTRO, whose default picture is @D06.
    window->exportList()->setCurrentItem(window->exportList()->topLevelItem(2));
    QCOMPARE(window->pictureDisplay()->text(), QStringLiteral("@D06"));
    // askPicture answers "@n5", which is then shown as "Numérico".
    window->changePicture(); // the date as its day number
    QCOMPARE(window->pictureDisplay()->text(), QStringLiteral("Numérico"));
    window->headerBox()->setChecked(true);
    window->pressOk();
    QVERIFY(window->isClosed());
    // The header holds field names prefixed "CLI:" and each line ends in CRLF. Text fields are
    // quoted with their inner quotes doubled, and ô is the single byte 0xF4. The code is written
    // bare, and the date as its raw day number.
    QCOMPARE(test_support::readAll(path),
             QByteArray("\"CLI:NOME\",\"CLI:CODIGO\",\"CLI:DATACADASTRO\"\r\n"
                        "\"Joana d'Arc \"\"J\xf4\"\"\",12,") + QByteArray::number(day(2011, 11, 10))
                 + "\r\n");
}

void ExchangeWindowsTest::aRegisterExportGivenUpIsReportedIncomplete()
{
    Fixture f;
    std::vector<startup::ClientesRecord> clients;
    for (std::uint32_t code = 1; code <= 5; ++code) {
        startup::ClientesRecord c;
        c.codigo = code;
        c.nome = QStringLiteral("Cliente com um nome comprido %1").arg(code);
        clients.push_back(c);
    }
    // Each name is 30 characters, so a quoted line with CRLF takes 34 bytes: 68 bytes for two
    // lines fit under the limit of 80, while a third line would reach 102.
    QVERIFY(f.add(startup::clientesTable(), clients));
    auto* window = f.open<ExportaCadastros>(*findExportMember(QStringLiteral("ExportaClientes")));
    const QString path = f.program.workFolder.file(QStringLiteral("clientes.csv"));
    window->pickFile = [&path](QWidget*) { return path; };
    // Row 1 is the only field exported, so each line holds just the quoted name.
    window->offeredList()->topLevelItem(1)->setSelected(true);
    window->addSelected();
    // The disk fills after two lines; "A&borta" (the default) gives up.
    test_support::withFileSizeLimit(80, [&] { window->pressOk(); });
    QVERIFY(window->isClosed());
    const auto& shown = f.program.sink.shown;
    QVERIFY(shown.size() >= 2);
    // The message before last reports the failed write and names the file; the last one reports
    // the incomplete export.
    QCOMPARE(shown[shown.size() - 2].caption, QStringLiteral("Impossível Incluir em ") + path);
    QCOMPARE(shown.back().caption, QStringLiteral("Exportação Incompleta"));
    QVERIFY(shown.back().text.contains(QStringLiteral("com 2 registro(s) de 5")));
    // Two whole lines remain in the file, with no partial third line.
    QCOMPARE(test_support::readAll(path).count('\n'), 2);
}

// Each field list is one column under its heading; a width dragged by the user is kept under
// "ktBrowseFormat4_<procedure>_<list>" beside the designed "_Default" and comes back at the next
// opening.
void ExchangeWindowsTest::theFieldListsKeepTheColumnWidthsTheUserLeft()
{
    Fixture f;
    const ExportMember& member = *findExportMember(QStringLiteral("ExportaCores"));
    auto* window = f.open<ExportaCadastros>(member);
    QVERIFY(window);
    QCOMPARE(window->offeredList()->headerItem()->text(0), QStringLiteral("Todos os Campos"));
    QCOMPARE(window->exportList()->headerItem()->text(0), QStringLiteral("Campos a Exportar"));
    // The formats are kept in the program folder's INI file, in its Preferences section.
    const QString ini = QDir(f.program.app.folders.program).filePath("vestrina.INI");
    // A new IniFile is read on each call, so values written when the window closes are picked up.
    const auto stored = [&](const char* key) {
        return platform::ini::IniFile(ini).value(QStringLiteral("Preferences"),
                                                QString::fromLatin1(key), QString());
    };
    // Both designed formats are written as soon as the window opens, before the user changes
    // anything.
    QCOMPARE(stored("ktBrowseFormat4_ExportaCores_AllFieldsList_Default"),
             QStringLiteral("200L(1)~Todos os Campos~@s50@"));
    QCOMPARE(stored("ktBrowseFormat4_ExportaCores_ExportFieldsList_Default"),
             QStringLiteral("200L(1)~Campos a Exportar~@s50@"));

    // The user drags the right edge of the export list's heading 60 pixels to the right.
    QHeaderView* header = window->exportList()->header();
    const int before = header->sectionSize(0);
    // The press lands one pixel inside the right edge of the first section, at half the header's
    // height, where the header offers a resize.
    const QPoint edge(header->sectionViewportPosition(0) + before - 1, header->height() / 2);
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, edge);
    // The move is built by hand so that it reports the left button as held, which the header needs
    // to treat it as a resize.
    QMouseEvent drag(QEvent::MouseMove, QPointF(edge + QPoint(60, 0)),
                     header->viewport()->mapToGlobal(QPointF(edge + QPoint(60, 0))),
                     Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(header->viewport(), &drag);
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, edge + QPoint(60, 0));
    const int dragged = header->sectionSize(0);
    // A margin of 40 pixels rather than exactly 60 leaves room for the header's own limits; the
    // message shows the width reached.
    QVERIFY2(dragged > before + 40, qPrintable(QString::number(dragged)));
    // The window is closed with Cancela, and the width is still stored.
    QTest::mouseClick(window->button(QStringLiteral("CancelButton")), Qt::LeftButton);
    QVERIFY(window->isClosed());
    // The user's width goes under the key without _Default, while the text after the width stays
    // the designed one.
    const QString kept = stored("ktBrowseFormat4_ExportaCores_ExportFieldsList");
    QVERIFY2(kept.endsWith(QStringLiteral("L(1)~Campos a Exportar~@s50@")), qPrintable(kept));
    // The width is the part before the first 'L'; "260L(1)~..." gives 260, which is more than the
    // designed 200.
    QVERIFY2(kept.section(QLatin1Char('L'), 0, 0).toInt() > 200, qPrintable(kept));

    window = f.open<ExportaCadastros>(member);
    QVERIFY(window);
    // After reopening, the width comes back within 2 pixels of the dragged width.
    QVERIFY(qAbs(window->exportList()->header()->sectionSize(0) - dragged) <= 2);
}

void ExchangeWindowsTest::picturePromptTakesOnlyAPictureBeginningWithAt()
{
    Fixture f;
    ExportPictureDialog prompt(f.program.app, QStringLiteral("@D06"));
    prompt.show();
    QCOMPARE(prompt.entry()->text(), QStringLiteral("@D06"));
    prompt.entry()->setFocus();
    // Ctrl+A selects the whole entry, so the typing replaces "@D06" with "D06".
    QTest::keyClick(prompt.entry(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(prompt.entry(), QStringLiteral("D06"));
    prompt.accept();   // leaving the entry and "&OK" refuse it, with one message
    prompt.accept();
    // Two refusals produced one message, as the comment on accept() says.
    QCOMPARE(f.texts(), std::vector<QString>{QStringLiteral("Formato deve começar com \"@\"")});
    QCOMPARE(f.program.sink.shown.back().caption, QStringLiteral("Formato Inválido!"));
    QVERIFY(prompt.isVisible());
    prompt.entry()->setText(QStringLiteral("@n5"));
    prompt.accept();
    // picture() returns the accepted text as typed.
    QCOMPARE(prompt.picture(), QStringLiteral("@n5"));

    ExportPictureDialog cancelled(f.program.app, QStringLiteral("@s5"));
    cancelled.show();
    cancelled.reject();
    // After reject() the picture is empty, not the "@s5" the dialog started with.
    QCOMPARE(cancelled.picture(), QString());
}

void ExchangeWindowsTest::cashBookAsksForTheCnpjThenWritesTheFileInTheChosenFolder()
{
    Fixture f;
    startup::UsuarioRecord shop;
    // The shop's record is written with its CNPJ blank.
    QVERIFY(f.add(startup::usuarioTable(), {shop}));
    startup::PagamentoRecord p;
    p.codigoEntregador = 1;
    p.numeroServico = *platform::Decimal<9, 0>::fromRaw(5);
    p.valorParcela = *platform::Decimal<9, 2>::fromRaw(250);
    p.dataPagamento.value = day(2012, 3, 7);
    QVERIFY(f.add(startup::pagamentoTable(), {p}));
    // Another window's days are not this window's: the first time it opens with today.
    shell::reportRange(f.program.app).data1 = day(2012, 3, 1);
    auto* window = f.open<ExportaMovimento>();
    QVERIFY(window);
    const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    QCOMPARE(window->firstDate()->text(), today);
    QCOMPARE(window->lastDate()->text(), today);
    window->firstDate()->setText(QStringLiteral("01/03/2012"));
    const QString folder = f.program.workFolder.path();
    int picked = 0;
    window->pickFolder = [&](QWidget*, const QString&) {
        ++picked;
        return folder;
    };
    // With no CNPJ the run stops before asking for a folder, so the picker is never called.
    window->pressOk();
    QCOMPARE(f.program.sink.shown.back().caption, QStringLiteral("Processamento interrompido"));
    QCOMPARE(picked, 0);

    {
        // The CNPJ is written through a context of its own, which is released so the window can
        // take the table.
        shell::ProcedureContext c(f.program.app);
        auto& usuario = c.useTable(startup::usuarioTable());
        usuario.setPhysical();
        QVERIFY(usuario.next());
        usuario.rec.usuarioCgc = QStringLiteral("12.345.678/0001-90");
        QVERIFY(usuario.put());
        c.releaseTable(usuario);
    }
    window->lastDate()->setText(QStringLiteral("31/03/2012"));
    // The filter has to exist before the run, because the progress window opens and closes inside
    // pressOk().
    ProgressSeen progress;
    window->pressOk();
    QCOMPARE(picked, 1);
    QCOMPARE(progress.seen, QStringList{QStringLiteral("Processando Registros: Exportando "
                                                       "Movimento. Aguarde...")});
    QVERIFY(f.texts().back().startsWith(
        QStringLiteral("O arquivo de exportação para o Livro Caixa foi gerado: ")));
    QCOMPARE(f.program.sink.shown.back().icon, startup::MessageIcon::Information);
    const QByteArray lines = test_support::readAll(QDir(folder).filePath("CAIXA.EXP"));
    // One payment in the range gives a file of 117 bytes.
    QCOMPARE(lines.size(), 117);
    QVERIFY(lines.startsWith("00000000000000RECEBIMENTO EM: 07/03/2012"));
    QVERIFY(!window->isClosed());

    // Closed and opened again after another window changed the shared days: its own days.
    window->close();
    // The check waits, through the event loop, until no export-movement window is left open.
    QTRY_VERIFY(!test_support::openWindow<ExportaMovimento>());
    shell::reportRange(f.program.app).data1 = day(2020, 1, 1);
    shell::reportRange(f.program.app).data2 = day(2020, 1, 31);
    auto* again = f.open<ExportaMovimento>();
    QVERIFY(again);
    // The window shows the last days it used, not the 2020 days now in the shared range.
    QCOMPARE(again->firstDate()->text(), QStringLiteral("01/03/2012"));
    QCOMPARE(again->lastDate()->text(), QStringLiteral("31/03/2012"));
}

void ExchangeWindowsTest::priceSpreadsheetGoesToTheChosenFolder()
{
    Fixture f;
    startup::PrecoRecord row;
    row.codigoRoupa = 1;
    row.roupa = QStringLiteral("Camisa");
    row.precoBalcao = *platform::Decimal<7, 2>::fromRaw(1200);
    QVERIFY(f.add(startup::precoTable(), {row}));
    shell::ProcedureContext context(f.program.app);
    const QString folder = f.program.workFolder.path();
    // With no folder picked, the export returns an empty name and shows no message at all.
    QCOMPARE(exportPriceTable(context, nullptr, [](QWidget*, const QString&) { return QString(); }),
             QString());
    QVERIFY(f.texts().empty());
    const QString file =
        exportPriceTable(context, nullptr, [&](QWidget*, const QString&) { return folder; });
    // The sheet always takes the name TABELAPRECOS.XLS inside the folder the picker returns.
    QCOMPARE(file, QDir(folder).filePath(QStringLiteral("TABELAPRECOS.XLS")));
    QVERIFY(QFile::exists(file));
    QVERIFY(f.texts().back().contains(QStringLiteral("1 linhas de preço")));
}

// The price sheet is written behind the progress window a step at a time: once the bar has
// moved, Esc or "Cancela" gives it up; nothing is saved, an earlier sheet stays as it was and
// the operator is told.
void ExchangeWindowsTest::priceSpreadsheetAnswersCancelBetweenSteps_data()
{
    QTest::addColumn<bool>("byEsc");
    QTest::newRow("Esc") << true;
    QTest::newRow("Cancela") << false;
}

void ExchangeWindowsTest::priceSpreadsheetAnswersCancelBetweenSteps()
{
    QFETCH(bool, byEsc);
    Fixture f;
    std::vector<startup::PrecoRecord> prices;
    for (int code = 1; code <= 6; ++code) {
        startup::PrecoRecord row;
        row.codigoRoupa = code;
        row.roupa = QStringLiteral("Roupa %1").arg(code);
        row.precoBalcao = *platform::Decimal<7, 2>::fromRaw(1000 + code);
        prices.push_back(row);
    }
    QVERIFY(f.add(startup::precoTable(), prices));
    const QString folder = f.program.workFolder.path();
    const QString file = QDir(folder).filePath(QStringLiteral("TABELAPRECOS.XLS"));
    // An earlier sheet sits at the target path, so the test can confirm it is left untouched.
    test_support::writeAll(file, "a planilha de antes");

    // Before each tick of the window's timer: once a step has moved the bar, the operator
    // gives up.
    struct GiveUp : QObject {
        bool byEsc = false;
        int positionSeen = -1;
        int ticks = 0;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            // The timer events go to a child of the progress window, so the window is found
            // through the watched object's parent.
            auto* window = watched ? qobject_cast<shell::ProgressWindow*>(watched->parent())
                                   : nullptr;
            // Once positionSeen is set, the filter does nothing more, so the operator gives up
            // only once.
            if (!window || event->type() != QEvent::Timer || positionSeen >= 0)
                return false;
            const auto* bar = window->bar().control();
            if (!bar || ++ticks == 1)
                return false;   // the first step has not run yet
            // The bar's position is recorded at the moment of giving up and compared below.
            positionSeen = bar->position();
            if (byEsc)
                QTest::keyClick(window, Qt::Key_Escape);
            else
                QTest::mouseClick(window->cancelButton(), Qt::LeftButton);
            return false;
        }
    } giveUp;
    giveUp.byEsc = byEsc;
    // The filter is installed before the call, because the export runs its steps and events inside
    // exportPriceTable() itself.
    qApp->installEventFilter(&giveUp);
    ProgressSeen progress;
    shell::ProcedureContext context(f.program.app);
    const QString written =
        exportPriceTable(context, nullptr, [&](QWidget*, const QString&) { return folder; }, 1);
    qApp->removeEventFilter(&giveUp);
    // A cancelled export returns an empty file name.
    QCOMPARE(written, QString());
    QCOMPARE(progress.seen, QStringList{QStringLiteral("Processando Registros: Exportando "
                                                       "Tabela de Preços. Aguarde...")});
    QCOMPARE(giveUp.positionSeen, 14);   // one row of six, and the save
    QCOMPARE(test_support::readAll(file), QByteArray("a planilha de antes"));
    // The pattern also matches names that extend TABELAPRECOS.XLS, so this checks that no extra
    // file is left next to the sheet.
    QCOMPARE(QDir(folder).entryList({QStringLiteral("*.XLS*")}, QDir::Files),
             QStringList{QStringLiteral("TABELAPRECOS.XLS")});
    QCOMPARE(f.texts().back(),
             QStringLiteral("Exportação cancelada: a tabela de preços não foi gravada."));
}

// An operator who may work with the clients may not take them out of the shop: each export
// window is a procedure of its own, whose "Access" an administrator grants (Ctrl+F8 in it).
void ExchangeWindowsTest::anExportWindowOpensOnlyWithItsOwnAccessRight()
{
    Fixture f;
    // Without the administrator flag, the accessMask callback alone decides what the operator may
    // open.
    f.program.app.operatorSession.administrator = false;
    QStringList granted{QStringLiteral("PesquisaClientes"), QStringLiteral("CadastraClientes")};
    QStringList asked;
    f.program.app.services.accessMask = [&](const QString& procedure, const QString& items) {
        // Each query is recorded as the procedure name, then ':', then the first '|'-separated
        // part of the items, e.g. "ExportaClientes:Access".
        asked << procedure + QLatin1Char(':') + items.section(QLatin1Char('|'), 0, 0);
        // A right is all or nothing: every bit for a granted procedure and none for any other.
        return granted.contains(procedure) ? ~std::uint32_t{0} : std::uint32_t{0};
    };
    const ExportMember& clients = *findExportMember(QStringLiteral("ExportaClientes"));
    // When refused, open() gives no window.
    QVERIFY(!f.open<ExportaCadastros>(clients));
    QVERIFY(!f.open<ExportaMovimento>());
    QCOMPARE(f.texts(), (std::vector<QString>{QStringLiteral("Acesso não permitido."),
                                              QStringLiteral("Acesso não permitido.")}));
    // Each window asks about its own procedure, so the client rights already granted do not open
    // either window.
    QCOMPARE(asked, (QStringList{QStringLiteral("ExportaClientes:Access"),
                                 QStringLiteral("Exporta_movimento:Access")}));

    granted << QStringLiteral("ExportaClientes") << QStringLiteral("Exporta_movimento");
    auto* exportWindow = f.open<ExportaCadastros>(clients);
    QVERIFY(exportWindow);
    QVERIFY(!exportWindow->isClosed());
    auto* cashBook = f.open<ExportaMovimento>();
    QVERIFY(cashBook);
    QVERIFY(!cashBook->isClosed());
    // No further message appears once both procedures are granted.
    QCOMPARE(f.texts().size(), std::size_t{2});
}

UI_TEST_CLASS(ExchangeWindowsTest)
#include "exchange_uitest.moc"
