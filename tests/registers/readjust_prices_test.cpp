// The price readjustment on real tables: the home percentage from the last settings row, the
// progress text before the first step, one transaction for the whole table (a failed write or a
// cancel leaves every price as it was, and another station sees nothing until the commit), an
// empty table, and a second run raising again.
#include "registers/readjust_prices_process.h"

#include "shell/procedure_context.h"
#include "startup/tables/preco.h"
#include "startup/tables/usuario.h"
#include "tests/shell/frame_fixture.h"
#include "tests/support/table_rows.h"

#include <gtest/gtest.h>

#include <vector>

using registers::Percent;
using registers::Price;
using registers::ReadjustPricesProcess;
using State = ReadjustPricesProcess::State;
namespace tables = platform::tables;

namespace {

// Dereferences the parsed optional without a check, so it is only given price texts that parse.
Price money(const char* text)
{
    return *Price::parse(text);
}

// Both counter prices get one value and both home prices another; the Lavar prices keep what a
// default record holds. The fabric "Seda" and the date 81414 let a test check that a readjustment
// leaves every non-price field alone.
startup::PrecoRecord row(std::int32_t roupa, const char* name, const char* counter,
                         const char* home)
{
    startup::PrecoRecord r;
    r.codigoRoupa = roupa;
    r.roupa = QString::fromUtf8(name);
    r.codigoTecido = 1;
    r.tecido = QStringLiteral("Seda");
    r.precoBalcao = money(counter);
    r.precoBalcaoPassar = money(counter);
    r.precoDomicilio = money(home);
    r.precoDomicilioPassar = money(home);
    r.dataUltimaAtualizacao.value = 81414;
    return r;
}

// Only the home percentage is set; the process takes it from the last settings row, so a test adds
// rows in the order that makes the intended one last.
startup::UsuarioRecord settings(const char* homePercent)
{
    startup::UsuarioRecord u;
    u.percentualDomicilio = *Percent::parse(homePercent);
    return u;
}

// A shop on a data folder of its own: the readjusting context and a second station.
struct Shop {
    // Both contexts open the price table on the same data folder, but only the readjusting one
    // opens the settings table. stored() reads through the second context, so it shows only what
    // the readjusting transaction has committed.
    Shop()
    {
        context.useTable(startup::precoTable());
        context.useTable(startup::usuarioTable());
        other.useTable(startup::precoTable());
    }
    tables::Table<startup::PrecoRecord>& preco()
    {
        return context.tables().table(startup::precoTable());
    }
    tables::Table<startup::UsuarioRecord>& usuario()
    {
        return context.tables().table(startup::usuarioTable());
    }
    // The prices as the second station reads them, in garment code order.
    std::vector<startup::PrecoRecord> stored()
    {
        auto& t = other.tables().table(startup::precoTable());
        std::vector<startup::PrecoRecord> out;
        // If the garment-code key cannot be selected, the list comes back empty, the same as for a
        // table with no rows.
        if (!t.setKey(QStringLiteral("CHAVE_01")))
            return out;
        while (t.next())
            out.push_back(t.rec);
        return out;
    }
    // Runs a whole readjustment by `percent`; the final state.
    State run(const char* percent)
    {
        // Calls follow the order the process needs: start opens the run, step is repeated while it
        // reports Running, and finish ends it, returning the final state.
        ReadjustPricesProcess process(context.data(), preco(), usuario(),
                                      *Percent::parse(percent));
        State s = process.start();
        while (s == State::Running)
            s = process.step();
        return process.finish();
    }

    // Members are built in declaration order, so program exists before the two contexts that are
    // given program.app.
    frame_test::Program program;
    shell::ProcedureContext context{program.app};
    shell::ProcedureContext other{program.app};
};

} // namespace

TEST(ReadjustPrices, showsTheFirstRowBeforeTheFirstStepAndCommitsOnceAtTheEnd)
{
    Shop shop;
    // The settings are read from the last row.
    ASSERT_TRUE(test_support::addRows(shop.usuario(), std::vector{settings("50"), settings("20")}));
    ASSERT_TRUE(test_support::addRows(
        shop.preco(), std::vector{row(1, "Camisa", "12,00", "1,00"), row(2, "Calça", "10,00", "0"),
                                  row(3, "Saia", "0,00", "7,00"), row(4, "Terno", "6,90", "0")}));

    ReadjustPricesProcess process(shop.context.data(), shop.preco(), shop.usuario(),
                                  *Percent::parse("10"));
    // Before start the text is "  0%", padded to three digits like " 25%".
    EXPECT_EQ(process.progressText(), QStringLiteral("  0% Completados"));
    ASSERT_EQ(process.start(), State::Running);
    EXPECT_EQ(process.homePercent().raw(), 2000);
    // Four rows are counted, and start has already read the first one, so 1 of 4 gives 25 percent.
    EXPECT_EQ(process.rowsToProcess(), 4);
    // One row of four read: 25 percent before any step.
    EXPECT_EQ(process.percentShown(), 25);
    EXPECT_EQ(process.progressText(), QStringLiteral(" 25% Completados"));

    // Two more rows make 3 of 4 read, or 75 percent.
    ASSERT_EQ(process.step(2), State::Running);
    EXPECT_EQ(process.progressText(), QStringLiteral(" 75% Completados"));
    // Nothing is visible to another station before the commit.
    EXPECT_EQ(shop.stored()[0].precoBalcao, money("12,00"));

    // The fourth row ends the run; rowsWritten counts all four before finish commits them.
    ASSERT_EQ(process.step(), State::Completed);
    EXPECT_EQ(process.progressText(), QStringLiteral("Processo Completado"));
    EXPECT_EQ(process.rowsWritten(), 4);
    ASSERT_EQ(process.finish(), State::Completed);

    const auto after = shop.stored();
    ASSERT_EQ(after.size(), 4u);
    const struct {
        const char* counter;
        const char* home;
    } expected[] = {{"13,00", "15,50"}, {"11,00", "13,00"}, {"0,00", "7,00"}, {"7,50", "9,00"}};
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].precoBalcao, money(expected[i].counter)) << i;
        EXPECT_EQ(after[i].precoBalcaoPassar, money(expected[i].counter)) << i;
        EXPECT_EQ(after[i].precoDomicilio, money(expected[i].home)) << i;
        EXPECT_EQ(after[i].dataUltimaAtualizacao.value, 81414);
        EXPECT_EQ(after[i].tecido, QStringLiteral("Seda"));
    }
}

TEST(ReadjustPrices, aFailedWriteOrACancelLeavesEveryPriceAsItWas)
{
    // Each stop gets a fresh Shop, so nothing from one case carries into the next.
    enum class Stop { FailedWrite, PriceTooLarge, Cancel };
    const Stop stops[] = {Stop::FailedWrite, Stop::PriceTooLarge, Stop::Cancel};
    for (const Stop stop : stops) {
        Shop shop;
        ASSERT_TRUE(test_support::addRows(shop.usuario(), std::vector{settings("20")}));
        std::vector rows{row(1, "Camisa", "12,00", "1,00"), row(2, "Calça", "10,00", "0"),
                         row(3, "Saia", "20,00", "0"), row(4, "Terno", "6,90", "0")};
        // 99000,00 + 10% = 108900,00, which does not fit a price field, so row 3 (Saia) stops the
        // run after rows 1 and 2 were written.
        if (stop == Stop::PriceTooLarge)
            rows[2].precoBalcao = money("99000,00");
        ASSERT_TRUE(test_support::addRows(shop.preco(), rows));
        // A second TableSet opened with the Ansi code page stores "€" in row 3's name; reading
        // that row works, but writing it back through the readjusting context fails.
        if (stop == Stop::FailedWrite) {
            // Another program stored a name the table's code page cannot hold: the row reads,
            // but its write is refused, after two rows were written.
            tables::TableDecl ansi = startup::precoTable().decl();
            ansi.codePage = tables::CodePage::Ansi;
            tables::TableSet set(shop.program.app.folders.data, {},
                                 shop.program.app.ownerPasswords);
            auto& foreign = set.instance(ansi);
            ASSERT_TRUE(foreign.open());
            foreign.setField(QStringLiteral("CODIGOROUPA"), std::int64_t{3});
            foreign.setField(QStringLiteral("CODIGOTECIDO"), std::int64_t{1});
            ASSERT_TRUE(foreign.get(QStringLiteral("CHAVE_01")));
            foreign.setField(QStringLiteral("ROUPA"), QStringLiteral("Saia €"));
            ASSERT_TRUE(foreign.put());
            foreign.close();
        }
        // Taken from the second station before the run, so rows rolled back can be compared field
        // by field.
        const auto before = shop.stored();

        ReadjustPricesProcess process(shop.context.data(), shop.preco(), shop.usuario(),
                                      *Percent::parse("10"));
        ASSERT_EQ(process.start(), State::Running);
        if (stop == Stop::Cancel) {
            // Cancelling while still Running: start read row 1 and three steps follow, with the
            // table holding four rows.
            ASSERT_EQ(process.step(3), State::Running);
            process.cancel();
            EXPECT_EQ(process.state(), State::Cancelled);
        } else {
            // Both failures land on row 3, after two rows were written inside the open
            // transaction.
            EXPECT_EQ(process.step(), State::Failed);
            EXPECT_EQ(process.rowsWritten(), 2);
            EXPECT_EQ(process.failure(), stop == Stop::FailedWrite
                                             ? ReadjustPricesProcess::Failure::Write
                                             : ReadjustPricesProcess::Failure::TooLarge);
            EXPECT_TRUE(process.failedRow().startsWith(QStringLiteral("Saia")));
            if (stop == Stop::PriceTooLarge) {
                EXPECT_EQ(process.failedPrice(), QStringLiteral("PRE:PrecoBalcao"));
            }
        }
        // The run must not report Completed and must leave no transaction open; the comparison
        // below shows the two written rows were rolled back.
        EXPECT_NE(process.finish(), State::Completed);
        EXPECT_FALSE(shop.context.tables().inTransaction());

        const auto after = shop.stored();
        ASSERT_EQ(after.size(), before.size());
        for (std::size_t i = 0; i < after.size(); ++i) {
            EXPECT_EQ(after[i].precoBalcao, before[i].precoBalcao) << i;
            EXPECT_EQ(after[i].precoDomicilio, before[i].precoDomicilio) << i;
        }
    }
}

TEST(ReadjustPrices, anEmptyTableCompletesAtOnceAndASecondRunRaisesAgain)
{
    Shop shop;
    // With no settings row and no price row, the run completes and stores nothing.
    EXPECT_EQ(shop.run("10"), State::Completed);   // no settings row, no price row
    EXPECT_TRUE(shop.stored().empty());

    ASSERT_TRUE(test_support::addRows(shop.usuario(), std::vector{settings("20")}));
    ASSERT_TRUE(test_support::addRows(shop.preco(), std::vector{row(1, "Camisa", "10,00", "0")}));
    EXPECT_EQ(shop.run("10"), State::Completed);
    EXPECT_EQ(shop.stored()[0].precoBalcao, money("11,00"));
    // 11,00 + 10% = 12,10, which rounds down to 12,00; home 12,00 + 20% = 14,40, which rounds up
    // to 14,50.
    EXPECT_EQ(shop.run("10"), State::Completed);
    EXPECT_EQ(shop.stored()[0].precoBalcao, money("12,00"));   // 12,10 rounded down
    EXPECT_EQ(shop.stored()[0].precoDomicilio, money("14,50"));   // 14,40
}

TEST(ReadjustPrices, aTableHeldByAnotherStationIsNotTouched)
{
    Shop shop;
    ASSERT_TRUE(test_support::addRows(shop.preco(), std::vector{row(1, "Camisa", "10,00", "0")}));
    // Limits how long start waits for a table the other station holds.
    shop.context.data().setTransactionWaitMs(100);
    auto& held = shop.other.tables().table(startup::precoTable());
    tables::Transaction hold(shop.other.tables(), {&held}, 1000);
    ASSERT_TRUE(hold.status());

    ReadjustPricesProcess process(shop.context.data(), shop.preco(), shop.usuario(),
                                  *Percent::parse("10"));
    // Begin is the failure when the transaction cannot start; after the hold is rolled back, the
    // price is still 10,00.
    EXPECT_EQ(process.start(), State::Failed);
    EXPECT_EQ(process.failure(), ReadjustPricesProcess::Failure::Begin);
    hold.rollback();
    EXPECT_EQ(shop.stored()[0].precoBalcao, money("10,00"));
}
