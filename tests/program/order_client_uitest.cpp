// The client of an order through the order form's saves: an order opened again from the order
// browse (F9 hand-over, F4 change, F10 consultation) and saved keeps the client it was taken
// for, whatever the telephones of the clients say now; "Notas Pagas" names that client on the
// order's payment. A telephone the clerk types on a new order still chooses its client.
#include "orders/order_form_state.h"
#include "reports/notas_pagas.h"
#include "shell/reporting/report_range.h"
#include "tests/orders/ui/order_form_fixture.h"
#include "tests/program/report_lines.h"
#include "tests/support/qt_test_classes.h"

#include <QPushButton>

namespace {

using order_form_test::Fixture;
using order_form_test::labelText;
using order_form_test::press;
using orders::CadastraServico;

// The detail lines of today's "Notas Pagas" for deliverer 1: the order's number, its client's
// name and the amount of each payment.
QStringList paidToday(shell::AppState& app)
{
    shell::ReportRange range;
    range.numero1 = range.numero2 = 1;
    range.data1 = range.data2 = platform::today().value;
    shell::ProcedureContext c(app);
    QStringList details;
    for (const QString& line : program_test::printedBy(*reports::makeNotasPagas(c, range)))
        if (line.startsWith(QStringLiteral("DETALHE:")))
            details << line;
    return details;
}

QString paidLine(std::int64_t order, const QString& client, const char* amount)
{
    return QStringLiteral("DETALHE: PAG:NUMEROSERVICO=%1; CLI:NOME=%2; PAG:NRBANCO=; "
                          "PAG:NRAGENCIA=; PAG:NRCONTACORRENTE=; PAG:NRCHEQUE=; "
                          "PAG:VALORPARCELA=%3")
        .arg(order)
        .arg(client, QString::fromLatin1(amount));
}

// The clients of the shop besides the fixture's Maria da Silva (7, "5551234"): one of a
// generated shop, without a telephone; two whose telephones have no digit; and 106, whose
// telephone 1133330106 went to 262 after she took her orders.
void writeClients(shell::AppState& app)
{
    test_support::ShopData shop;
    shop.client(10, QStringLiteral("Bruna Lima 10"));
    shop.client(11, QStringLiteral("Lavanderia Sem Fone")).telefones = QStringLiteral("SEM FONE");
    shop.client(12, QStringLiteral("Jorge Traço")).telefones = QStringLiteral("-");
    shop.client(106, QStringLiteral("Bruna Costa 106")).telefones = QStringLiteral("1133339999");
    shop.client(262, QStringLiteral("Ana Almeida 262")).telefones = QStringLiteral("1133330106");
    shell::ProcedureContext c(app);
    QVERIFY(shop.writeTo(c.data()));
}

class OrderClientTest : public QObject {
    Q_OBJECT
private slots:
    void anOrderSavedAgainKeepsItsClient_data();
    void anOrderSavedAgainKeepsItsClient();
    void aTelephoneTypedOnTheOrderChoosesItsClient();
};

void OrderClientTest::anOrderSavedAgainKeepsItsClient_data()
{
    QTest::addColumn<int>("key");               // the order browse's key that opens the form
    QTest::addColumn<int>("storedCode");        // the order as it was taken
    QTest::addColumn<QString>("storedName");
    QTest::addColumn<QString>("storedPhone");
    QTest::addColumn<int>("code");              // the order after the save
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("paidTo");        // the client "Notas Pagas" names

    const QString generated = QStringLiteral("Cliente 10");
    const QString bruna = QStringLiteral("Bruna Lima 10");
    for (const Qt::Key key : {Qt::Key_F9, Qt::Key_F4, Qt::Key_F10})
        QTest::addRow("client without a telephone (a generated shop), %s",
                      qPrintable(QKeySequence(key).toString()))
            << int(key) << 10 << generated << QString() << 10 << bruna << QString() << bruna;
    QTest::newRow("client whose telephone is \"SEM FONE\"")
        << int(Qt::Key_F9) << 11 << QStringLiteral("Lavanderia Sem Fone")
        << QStringLiteral("SEM FONE") << 11 << QStringLiteral("Lavanderia Sem Fone")
        << QStringLiteral("SEM FONE") << QStringLiteral("Lavanderia Sem Fone");
    QTest::newRow("client whose telephone is \"-\"")
        << int(Qt::Key_F9) << 12 << QStringLiteral("Jorge Traço") << QStringLiteral("-") << 12
        << QStringLiteral("Jorge Traço") << QStringLiteral("-") << QStringLiteral("Jorge Traço");
    // The order takes its client's telephone as it is now.
    QTest::newRow("the telephone passed on to another client")
        << int(Qt::Key_F9) << 106 << QStringLiteral("Bruna Costa 106")
        << QStringLiteral("1133330106") << 106 << QStringLiteral("Bruna Costa 106")
        << QStringLiteral("1133339999") << QStringLiteral("Bruna Costa 106");
    // Without a client to read, the order keeps what it holds, even a telephone of another.
    QTest::newRow("a client no longer registered")
        << int(Qt::Key_F9) << 300 << QStringLiteral("Carla Antiga") << QStringLiteral("5551234")
        << 300 << QStringLiteral("Carla Antiga") << QStringLiteral("5551234") << QString();
    QTest::newRow("an order taken without a client")
        << int(Qt::Key_F9) << 0 << QString() << QStringLiteral("5551234") << 0 << QString()
        << QStringLiteral("5551234") << QString();
}

// Order 160 of 30,00, paid today in cash, its note issued, taken for a client; opened from the
// order browse by `key` and saved (F11, or "OK" in a consultation), "É entrega da roupa" Sim.
void OrderClientTest::anOrderSavedAgainKeepsItsClient()
{
    QFETCH(int, key);
    QFETCH(int, storedCode);
    QFETCH(QString, storedName);
    QFETCH(QString, storedPhone);
    QFETCH(int, code);
    QFETCH(QString, name);
    QFETCH(QString, phone);
    QFETCH(QString, paidTo);
    Fixture f;
    auto& app = f.program.app;
    writeClients(app);
    {
        test_support::ShopData shop;
        shop.order(1, 160)
            .with([&](startup::ServicoRecord& o) {
                o.tipoColeta = o.tipoEntrega = QStringLiteral("B");
                o.telefone = storedPhone;
                o.reciboEmitido = 1;
            })
            .client(storedCode, storedName)
            .entered(platform::today())
            .item({QStringLiteral("CALCA"), {}, {}}, "1", "30")
            .payment(QStringLiteral("Dinheiro"), "30", platform::today())
            .amounts("30", "30");
        QVERIFY(f.store(shop));
    }

    auto* browse = f.openBrowse(1);
    QVERIFY(browse);
    CadastraServico* form = order_form_test::formOpenedBy(Qt::Key(key));
    QVERIFY(form);
    const QString shownName = labelText(form, "CLI:NOME");
    f.program.sink.answers = {startup::MessageButton::Sim};   // "É entrega da roupa"
    if (key == Qt::Key_F10)
        QVERIFY(Fixture::leaveForm(form, browse, [form] {
            QTest::mouseClick(form->button(QStringLiteral("OK:1")), Qt::LeftButton);
        }));
    else
        QVERIFY(Fixture::leaveForm(form, browse, Qt::Key_F11));
    QVERIFY(f.texts().size() >= 1);
    QCOMPARE(f.texts().back(), QStringLiteral("É entrega da roupa"));

    const auto stored = f.rows(startup::servicoTable(), "CHAVE_06");
    QCOMPARE(stored.size(), std::size_t{1});
    QCOMPARE(stored[0].baixaServico, std::uint8_t{1});
    QCOMPARE(stored[0].codigoCliente, code);
    QCOMPARE(stored[0].nomeCliente.trimmed(), name);
    QCOMPARE(stored[0].telefone.trimmed(), phone);
    QCOMPARE(paidToday(app), QStringList{paidLine(160, paidTo, "30,00")});
    // The form showed whose order it was.
    QCOMPARE(shownName, name);
}

// A new order for Maria (her telephone typed), stored with its first garment; the clerk then
// types the telephone that is 262's now, and the order passes to 262 at F11.
void OrderClientTest::aTelephoneTypedOnTheOrderChoosesItsClient()
{
    Fixture f;
    auto& app = f.program.app;
    writeClients(app);
    auto* browse = f.openBrowse(0);
    QVERIFY(browse);
    CadastraServico* form = order_form_test::newOrderForTheClient();
    QVERIFY(form);
    QCOMPARE(labelText(form, "CLI:NOME"), QStringLiteral("Maria da Silva"));
    QVERIFY(f.addGarmentsByF2(form, {{1, 3, "1"}}));
    auto stored = f.rows(startup::servicoTable(), "CHAVE_06");
    QCOMPARE(stored.size(), std::size_t{1});
    QCOMPARE(stored[0].codigoCliente, 7);

    QLineEdit* phone = form->entry(QStringLiteral("SER:Telefone"));
    QTest::mouseClick(phone, Qt::LeftButton);
    phone->selectAll();
    QTest::keyClicks(phone, QStringLiteral("1133330106"));
    press(Qt::Key_Tab);
    QCOMPARE(labelText(form, "CLI:NOME"), QStringLiteral("Ana Almeida 262"));
    QVERIFY(f.payInCashByKeys(form, "12,50"));
    f.program.sink.answers = {startup::MessageButton::Nao};   // "É entrega da roupa"
    QVERIFY(Fixture::leaveForm(form, browse, Qt::Key_F11));

    stored = f.rows(startup::servicoTable(), "CHAVE_06");
    QCOMPARE(stored.size(), std::size_t{1});
    QCOMPARE(stored[0].codigoCliente, 262);
    QCOMPARE(stored[0].nomeCliente.trimmed(), QStringLiteral("Ana Almeida 262"));
    QCOMPARE(stored[0].telefone.trimmed(), QStringLiteral("1133330106"));
    QCOMPARE(paidToday(app), QStringList{paidLine(101, QStringLiteral("Ana Almeida 262"),
                                                  "12,50")});
}

} // namespace

UI_TEST_CLASS(OrderClientTest)
#include "order_client_uitest.moc"
