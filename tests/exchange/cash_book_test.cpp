// The cash-book export: its lines compared with golden lines, and a run that fails or finds
// nothing leaving no partial file and an earlier file as it was.
#include "exchange/cash_book.h"

#include "tests/exchange/register_fixture.h"
#include "tests/support/data_folder.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace exchange;
using namespace exchange_test;

namespace {

struct Shop {
    test_support::DataFolder folder;
    QString out = QDir(folder.path()).filePath(QStringLiteral("saida"));

    explicit Shop(const QString& cnpj, std::uint32_t clientCode = 42)
    {
        QDir().mkpath(out);
        using test_support::Amount;
        test_support::ShopData shop;
        shop.settings().usuarioCgc = cnpj;
        shop.client(clientCode, QStringLiteral("Maria Grande"));
        const QString cash = QStringLiteral("Dinheiro");
        shop.order(1, 345).client(static_cast<std::int32_t>(clientCode), {});
        shop.payment(1, 345, cash, Amount::hundredths(1), date(2012, 3, 7));
        shop.payment(1, 345, cash, Amount::hundredths(5000), date(2012, 3, 6));
        shop.payment(0, 0, QStringLiteral("SANGRIA"), Amount::hundredths(-5000),
                     date(2012, 3, 7));
        shop.payment(1, 345, cash, Amount::hundredths(0), date(2012, 3, 8));
        shop.payment(2, 999, cash, Amount::hundredths(123456), date(2012, 3, 8));
        shop.payment(1, 345, cash, Amount::hundredths(700), date(2012, 3, 9));
        platform::tables::TableSet set(folder.path());
        EXPECT_TRUE(shop.createIn(set));
    }

    // One export of 7 and 8 March 2012; returns whether the file was put in place. With
    // `steps` above 0 the operator gives up after that many steps of writing (the percent then
    // shown in `percent`): the steps that only count the payments are timed, and on a busy
    // machine their count varies.
    bool run(CashBookExport::Failure* failure = nullptr, int stepRows = 2,
             QString* failureText = nullptr, int steps = 0, int* percent = nullptr)
    {
        platform::tables::TableSet set(folder.path());
        auto& pagamento = set.table(startup::pagamentoTable());
        auto& servico = set.table(startup::servicoTable());
        auto& clientes = set.table(startup::clientesTable());
        auto& usuario = set.table(startup::usuarioTable());
        for (auto* t : std::initializer_list<platform::tables::TableInstance*>{
                 &pagamento, &servico, &clientes, &usuario})
            EXPECT_TRUE(t->open());
        CashBookExport run(pagamento, servico, clientes, usuario, out,
                           date(2012, 3, 7).value, date(2012, 3, 8).value);
        if (run.start() == CashBookExport::Progress::Writing)
            for (int n = 0; run.WriteCashBookFile(stepRows) == CashBookExport::Progress::Writing
                            && (run.counting() || ++n != steps);) {
            }
        if (percent)
            *percent = run.percent();
        const bool done = run.finish();
        if (failure)
            *failure = run.failure();
        if (failureText)
            *failureText = run.failureText();
        return done;
    }

    QByteArray file() const
    {
        return test_support::readAll(QDir(out).filePath(QStringLiteral("CAIXA.EXP")));
    }
    QStringList leftovers() const { return QDir(out).entryList(QDir::Files); }
};

} // namespace

TEST(CashBook, paymentsReceivedInTheRangeGiveTheGoldenLines)
{
    Shop shop(QStringLiteral("12.345.678/0001-90"));
    ASSERT_TRUE(shop.run());
    // Received 0.01 for order 345 of client 42, and 1,234.56 for an order that is not there
    // (client six zeros); the withdrawal, the zero payment and the days outside give nothing.
    const QByteArray golden =
        "000042" "0000" "0000" "RECEBIMENTO EM: " "07/03/2012" "   " "10101001000001"
        "00000000000000" "000000000000001" "12.345.678/0001-90  " "000000345" "\r\n"
        "000000" "0000" "0000" "RECEBIMENTO EM: " "08/03/2012" "   " "10101001000001"
        "00000000000000" "000000000123456" "12.345.678/0001-90  " "000000999" "\r\n";
    EXPECT_EQ(shop.file(), golden);
    EXPECT_EQ(shop.leftovers(), QStringList{QStringLiteral("CAIXA.EXP")});

    // A second export writes the file afresh, not after the lines of the first.
    ASSERT_TRUE(shop.run(nullptr, 25));
    EXPECT_EQ(shop.file(), golden);
}

TEST(CashBook, lineColumnsAndTheirLimits)
{
    const QString line =
        *cashBookLine({123, platform::DayNumber(date(2012, 3, 5)).value, 125, 7},
                      QStringLiteral("123456789012345678901234"));
    EXPECT_EQ(line.size(), 115);
    EXPECT_EQ(line.left(6), QStringLiteral("000123"));
    EXPECT_EQ(line.mid(30, 10), QStringLiteral("05/03/2012"));
    EXPECT_EQ(line.mid(71, 15), QStringLiteral("000000000000125"));
    EXPECT_EQ(line.mid(86, 20), QStringLiteral("12345678901234567890"));   // cut to 20
    EXPECT_EQ(line.right(9), QStringLiteral("000000007"));
    EXPECT_TRUE(cashBookLine({999999, 0, 1, 1}, {}));
    EXPECT_FALSE(cashBookLine({1000000, 0, 1, 1}, {}));
}

TEST(CashBook, aRunThatStopsLeavesNoPartialFileAndTheEarlierFileAsItWas)
{
    struct Case {
        const char* name;
        QString cnpj;
        std::uint32_t client;
        CashBookExport::Failure failure;
        long long fileLimit = 0;   // writes past it fail, as on a full disk
        int steps = 0;             // given up after that many steps of two payments
        int percent = 0;           // the progress then: payments read of the four in range
    };
    const Case cases[] = {
        {"no CNPJ in the shop settings", QStringLiteral("   "), 42,
         CashBookExport::Failure::NoCnpj},
        {"a client code of seven digits", QStringLiteral("12.345.678/0001-90"), 1234567,
         CashBookExport::Failure::ClientTooLarge},
        {"a line that cannot be written", QStringLiteral("12.345.678/0001-90"), 42,
         CashBookExport::Failure::Write, 100},
        {"\"Cancela\" after two of the four payments of the range",
         QStringLiteral("12.345.678/0001-90"), 42, CashBookExport::Failure::None, 0, 1, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Shop shop(c.cnpj, c.client);
        const QByteArray earlier = "linhas de antes\r\n";
        test_support::writeAll(QDir(shop.out).filePath(QStringLiteral("CAIXA.EXP")), earlier);
        CashBookExport::Failure failure{};
        QString text;
        int percent = 0;
        if (c.fileLimit > 0)
            test_support::withFileSizeLimit(c.fileLimit,
                                            [&] { EXPECT_FALSE(shop.run(&failure, 2, &text)); });
        else
            EXPECT_FALSE(shop.run(&failure, 2, &text, c.steps, &percent));
        if (c.steps > 0) {
            EXPECT_EQ(percent, c.percent);
        }
        if (c.failure == CashBookExport::Failure::ClientTooLarge) {
            EXPECT_TRUE(text.contains(QStringLiteral("\"Maria Grande\""))) << text.toStdString();
        }
        EXPECT_EQ(failure, c.failure);
        EXPECT_EQ(shop.file(), earlier);
        EXPECT_EQ(shop.leftovers(), QStringList{QStringLiteral("CAIXA.EXP")});
    }
}
