// The data-exchange windows offscreen in an MDI area: the three bulk deletions (which orders
// each removes, the question naming its bounds and count, the closing count, the main frame's
// "Exclusão" right, tables held by another window), the register export window writing the
// fields chosen in their order, the cash-book export and the price spreadsheet.
#include "exchange/ui/exclusao_lancamentos.h"
#include "exchange/ui/exporta_cadastros.h"
#include "exchange/ui/exporta_excel.h"
#include "exchange/ui/exporta_movimento.h"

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
#include "tests/support/table_rows.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace exchange;
using startup::MessageButton;

namespace {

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
    const Spec specs[] = {{1, 100, day(2020, 1, 1), day(2019, 12, 20)},
                          {2, 100, day(2020, 1, 2), day(2020, 1, 1)},
                          {2, 101, 0, day(2020, 1, 15)},
                          {3, 102, day(2020, 1, 31), day(2020, 1, 31)}};
    std::vector<startup::ServicoRecord> orders;
    std::vector<startup::ItensRecord> items;
    std::vector<startup::PagamentoRecord> payments;
    for (const Spec& s : specs) {
        startup::ServicoRecord o;
        o.codigoEntregador = s.deliverer;
        o.numeroServico = *platform::Decimal<9, 0>::fromRaw(s.number);
        o.dataEntrega.value = s.exit;
        o.dataLancamento.value = s.entry;
        orders.push_back(o);
        startup::ItensRecord i;
        i.codigoEntregador = s.deliverer;
        i.numeroServico = *platform::Decimal<7, 0>::fromRaw(s.number);
        i.imagem = QByteArray(32, static_cast<char>(s.number));
        items.push_back(i);
        startup::PagamentoRecord p;
        p.codigoEntregador = s.deliverer;
        p.numeroServico = *platform::Decimal<9, 0>::fromRaw(s.number);
        p.valorParcela = *platform::Decimal<9, 2>::fromRaw(1000);
        p.dataPagamento.value = s.entry;
        payments.push_back(p);
    }
    QVERIFY(f.add(startup::servicoTable(), orders));
    QVERIFY(f.add(startup::itensTable(), items));
    QVERIFY(f.add(startup::pagamentoTable(), payments));
}

} // namespace

class ExchangeWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void eachDeletionWindowRemovesItsOrdersAfterNamingBoundsAndCount_data();
    void eachDeletionWindowRemovesItsOrdersAfterNamingBoundsAndCount();
    void aDeletionNeedsTheExclusaoRightAndChangesNothingWhenRefused();
    void anEntryThatIsNotAValueKeepsTheFocusAndNothingRuns();
    void registerExportWritesTheChosenFieldsInTheirOrder();
    void aRegisterExportGivenUpIsReportedIncomplete();
    void picturePromptTakesOnlyAPictureBeginningWithAt();
    void cashBookAsksForTheCnpjThenWritesTheFileInTheChosenFolder();
    void priceSpreadsheetGoesToTheChosenFolder();
};

void ExchangeWindowsTest::eachDeletionWindowRemovesItsOrdersAfterNamingBoundsAndCount_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("numero1");
    QTest::addColumn<int>("numero2");
    QTest::addColumn<int>("data1");
    QTest::addColumn<int>("data2");
    QTest::addColumn<QStringList>("shown");   // what the entries show when the window opens
    QTest::addColumn<std::vector<std::int64_t>>("left");
    QTest::newRow("exit date, bounds included, the open order stays")
        << int(DeletionKind::ByExitDate) << 2 << 3 << day(2020, 1, 2) << day(2020, 1, 31)
        << QStringList{"000002", "000003", "02/01/2020", "31/01/2020"}
        << std::vector<std::int64_t>{1100, 2101};
    QTest::newRow("deliverer only, open orders too")
        << int(DeletionKind::ByDeliverer) << 2 << 2 << 0 << 0
        << QStringList{"000002", "000002"} << std::vector<std::int64_t>{1100, 3102};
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
    // The window opens with the range another window left.
    setRange(f, numero1, numero2, data1, data2);
    auto* window = f.open<ExclusaoLancamentos>(static_cast<DeletionKind>(kind));
    QVERIFY(window);
    QStringList texts;
    for (const char* control : {"Numero1", "Numero2", "Data1", "Data2"})
        if (QLineEdit* e = window->entry(QString::fromLatin1(control)))
            texts << e->text();
    QCOMPARE(texts, shown);

    // "Não" to the question: nothing is removed.
    window->pressOk();
    const DeletionBounds bounds{numero1, numero2, data1, data2};
    const QString question = deletionQuestion(static_cast<DeletionKind>(kind), bounds, 2);
    QCOMPARE(f.texts(), std::vector<QString>{question});
    QVERIFY(question.contains(shown.first()) && question.contains(shown.last()));
    QCOMPARE(f.ordersLeft().size(), std::size_t{4});

    f.program.sink.answers = {MessageButton::Sim};
    window->pressOk();
    QCOMPARE(f.texts().back(),
             QStringLiteral("Exclusão concluída: 2 notas excluídas, com 2 itens e 2 pagamentos."));
    QCOMPARE(f.ordersLeft(), left);
    QCOMPARE(f.rows(startup::itensTable()).size(), std::size_t{2});
    for (const auto& item : f.rows(startup::itensTable()))
        QCOMPARE(item.imagem, QByteArray(32, static_cast<char>(item.numeroServico.raw())));
    QCOMPARE(f.rows(startup::pagamentoTable()).size(), std::size_t{2});
    QVERIFY(!window->isClosed());

    // A second run finds nothing more and says so without asking.
    const std::size_t before = f.texts().size();
    window->pressOk();
    QCOMPARE(f.texts().size(), before + 1);
    QVERIFY(f.texts().back().startsWith(QStringLiteral("Nenhuma nota")));
}

void ExchangeWindowsTest::aDeletionNeedsTheExclusaoRightAndChangesNothingWhenRefused()
{
    Fixture f;
    writeOrders(f);
    setRange(f, 1, 3, 0, 0);
    std::uint32_t mask = ~(std::uint32_t{1} << static_cast<int>(shell::MainRight::Exclusao));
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
    mask = ~(std::uint32_t{1} << static_cast<int>(shell::MainRight::Exclusao));
    f.program.sink.answers = {MessageButton::Sim};
    window->pressOk();
    QCOMPARE(f.texts().back(), QStringLiteral("Acesso não permitido."));
    QCOMPARE(f.ordersLeft().size(), std::size_t{4});

    // Another window holding the payments: the run does not start and says why.
    mask = ~std::uint32_t{0};
    shell::ProcedureContext other(f.program.app);
    other.useTable(startup::pagamentoTable());
    f.program.sink.answers = {MessageButton::Sim};
    window->pressOk();
    QVERIFY(f.texts().back().contains(QStringLiteral("Arquivo: PAGAMENTO. Nenhuma nota foi "
                                                     "excluída")));
    QCOMPARE(f.ordersLeft().size(), std::size_t{4});
}

void ExchangeWindowsTest::anEntryThatIsNotAValueKeepsTheFocusAndNothingRuns()
{
    Fixture f;
    writeOrders(f);
    setRange(f, 1, 3, day(2020, 1, 1), day(2020, 1, 31));
    auto* window = f.open<ExclusaoLancamentos>(DeletionKind::ByEntryDate);
    QVERIFY(window);
    QLineEdit* data1 = window->entry(QStringLiteral("Data1"));
    data1->setText(QStringLiteral("31/02/2020"));
    f.program.sink.answers = {MessageButton::Sim};
    window->pressOk();
    QVERIFY(f.texts().empty());
    QCOMPARE(data1->text(), QStringLiteral("01/01/2020"));   // its value again
    QCOMPARE(window->focusWidget(), data1);
    QCOMPARE(f.ordersLeft().size(), std::size_t{4});
}

void ExchangeWindowsTest::registerExportWritesTheChosenFieldsInTheirOrder()
{
    Fixture f;
    startup::ClientesRecord client;
    client.codigo = 12;
    client.nome = QStringLiteral("Joana d'Arc \"Jô\"");
    client.dataCadastro.value = day(2011, 11, 10);
    QVERIFY(f.add(startup::clientesTable(), {client}));
    auto* window = f.open<ExportaCadastros>(*findExportMember(QStringLiteral("ExportaClientes")));
    QVERIFY(window);
    const QString path = f.program.workFolder.file(QStringLiteral("clientes.csv"));
    window->pickFile = [&path](QWidget*) { return path; };
    window->askPicture = [](const QString&) { return QStringLiteral("@n5"); };

    window->pressOk();   // nothing chosen yet
    QCOMPARE(f.texts().back(),
             QStringLiteral("Você deve selecionar um ou mais campos para exportar."));
    QVERIFY(!window->isClosed());

    QListWidget* offered = window->offeredList();
    for (const int row : {0, 1, 9})   // CODIGO, NOME, DATACADASTRO
        offered->item(row)->setSelected(true);
    window->addSelected();
    window->addSelected();   // already there: nothing added twice
    QCOMPARE(window->exportList()->count(), 3);
    window->exportList()->setCurrentRow(0);
    window->shiftDown();     // NOME first, then CODIGO
    window->exportList()->setCurrentRow(2);
    QCOMPARE(window->pictureDisplay()->text(), QStringLiteral("@D06"));
    window->changePicture(); // the date as its day number
    QCOMPARE(window->pictureDisplay()->text(), QStringLiteral("Numérico"));
    window->headerBox()->setChecked(true);
    window->pressOk();
    QVERIFY(window->isClosed());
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
    QVERIFY(f.add(startup::clientesTable(), clients));
    auto* window = f.open<ExportaCadastros>(*findExportMember(QStringLiteral("ExportaClientes")));
    const QString path = f.program.workFolder.file(QStringLiteral("clientes.csv"));
    window->pickFile = [&path](QWidget*) { return path; };
    window->offeredList()->item(1)->setSelected(true);
    window->addSelected();
    // The disk fills after two lines; "A&borta" (the default) gives up.
    test_support::withFileSizeLimit(80, [&] { window->pressOk(); });
    QVERIFY(window->isClosed());
    const auto& shown = f.program.sink.shown;
    QVERIFY(shown.size() >= 2);
    QCOMPARE(shown[shown.size() - 2].caption, QStringLiteral("Impossível Incluir em ") + path);
    QCOMPARE(shown.back().caption, QStringLiteral("Exportação Incompleta"));
    QVERIFY(shown.back().text.contains(QStringLiteral("com 2 registro(s) de 5")));
    QCOMPARE(test_support::readAll(path).count('\n'), 2);
}

void ExchangeWindowsTest::picturePromptTakesOnlyAPictureBeginningWithAt()
{
    Fixture f;
    ExportPictureDialog prompt(f.program.app, QStringLiteral("@D06"));
    prompt.show();
    QCOMPARE(prompt.entry()->text(), QStringLiteral("@D06"));
    prompt.entry()->setFocus();
    QTest::keyClick(prompt.entry(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(prompt.entry(), QStringLiteral("D06"));
    prompt.accept();   // leaving the entry and "&OK" refuse it, with one message
    prompt.accept();
    QCOMPARE(f.texts(), std::vector<QString>{QStringLiteral("Formato deve começar com \"@\"")});
    QCOMPARE(f.program.sink.shown.back().caption, QStringLiteral("Formato Inválido!"));
    QVERIFY(prompt.isVisible());
    prompt.entry()->setText(QStringLiteral("@n5"));
    prompt.accept();
    QCOMPARE(prompt.picture(), QStringLiteral("@n5"));

    ExportPictureDialog cancelled(f.program.app, QStringLiteral("@s5"));
    cancelled.show();
    cancelled.reject();
    QCOMPARE(cancelled.picture(), QString());
}

void ExchangeWindowsTest::cashBookAsksForTheCnpjThenWritesTheFileInTheChosenFolder()
{
    Fixture f;
    startup::UsuarioRecord shop;
    QVERIFY(f.add(startup::usuarioTable(), {shop}));
    startup::PagamentoRecord p;
    p.codigoEntregador = 1;
    p.numeroServico = *platform::Decimal<9, 0>::fromRaw(5);
    p.valorParcela = *platform::Decimal<9, 2>::fromRaw(250);
    p.dataPagamento.value = day(2012, 3, 7);
    QVERIFY(f.add(startup::pagamentoTable(), {p}));
    f.program.app.reportRange.data1 = day(2012, 3, 1);
    auto* window = f.open<ExportaMovimento>();
    QVERIFY(window);
    QCOMPARE(window->firstDate()->text(), QStringLiteral("01/03/2012"));
    QVERIFY(!window->lastDate()->text().isEmpty());   // today
    const QString folder = f.program.workFolder.path();
    int picked = 0;
    window->pickFolder = [&](QWidget*, const QString&) {
        ++picked;
        return folder;
    };
    window->pressOk();
    QCOMPARE(f.program.sink.shown.back().caption, QStringLiteral("Processamento interrompido"));
    QCOMPARE(picked, 0);

    {
        shell::ProcedureContext c(f.program.app);
        auto& usuario = c.useTable(startup::usuarioTable());
        usuario.setPhysical();
        QVERIFY(usuario.next());
        usuario.rec.usuarioCgc = QStringLiteral("12.345.678/0001-90");
        QVERIFY(usuario.put());
        c.releaseTable(usuario);
    }
    window->lastDate()->setText(QStringLiteral("31/03/2012"));
    window->pressOk();
    QCOMPARE(picked, 1);
    QVERIFY(f.texts().back().startsWith(
        QStringLiteral("O arquivo de exportação para o Livro Caixa foi gerado: ")));
    const QByteArray lines = test_support::readAll(QDir(folder).filePath("CAIXA.EXP"));
    QCOMPARE(lines.size(), 117);
    QVERIFY(lines.startsWith("00000000000000RECEBIMENTO EM: 07/03/2012"));
    QVERIFY(!window->isClosed());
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
    QCOMPARE(exportPriceTable(context, nullptr, [](QWidget*, const QString&) { return QString(); }),
             QString());
    QVERIFY(f.texts().empty());
    const QString file =
        exportPriceTable(context, nullptr, [&](QWidget*, const QString&) { return folder; });
    QCOMPARE(file, QDir(folder).filePath(QStringLiteral("TABELAPRECOS.XLS")));
    QVERIFY(QFile::exists(file));
    QVERIFY(f.texts().back().contains(QStringLiteral("1 linhas de preço")));
}

QTEST_MAIN(ExchangeWindowsTest)
#include "exchange_uitest.moc"
