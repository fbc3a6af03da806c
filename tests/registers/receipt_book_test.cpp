// The receipt-book rules and a deliverer's orders, on real tables.
#include "registers/receipt_book.h"

#include "startup/data_context.h"
#include "startup/program_halt.h"
#include "startup/table_opening.h"
#include "startup/tables/servico.h"

#include "tests/support/data_folder.h"
#include "tests/support/scripted_sink.h"

#include <gtest/gtest.h>

namespace {

// A first number of 1 proposes 999999 without asking. Any other nonzero first number proposes
// first + 49 and asks, e.g. 101 gives 150. A first number of 0 proposes nothing. 9999990 gives
// 10000039, which is past seven digits.
TEST(ReceiptBook, theFirstNumberProposesTheBooksEnd)
{
    struct Case {
        std::uint32_t first;
        bool ask;
        std::optional<std::uint32_t> end;
    };
    const Case cases[] = {
        {1, false, 999999}, {101, true, 150}, {2, true, 51}, {0, false, std::nullopt},
        {9999990, true, 10000039},
    };
    for (const auto& c : cases) {
        const auto proposal = registers::proposeBookEnd(c.first);
        EXPECT_EQ(proposal.ask, c.ask) << c.first;
        EXPECT_EQ(proposal.end, c.end) << c.first;
    }
}

// The refusal names NUMEROTALAO1 when the end is below the start or past seven digits. It names
// NUMEROTALAO when the start itself is past seven digits. An end equal to the start is accepted,
// as is 0 to 0.
TEST(ReceiptBook, anEndBelowTheStartOrPastSevenDigitsIsRefused)
{
    struct Case {
        std::uint32_t first;
        std::uint32_t last;
        const char* field;   // nullptr: accepted
    };
    const Case cases[] = {
        {101, 150, nullptr},          {1, 999999, nullptr},       {0, 0, nullptr},
        {150, 150, nullptr},          {9999950, 9999999, nullptr}, {101, 100, "NUMEROTALAO1"},
        {9999990, 10000039, "NUMEROTALAO1"}, {10000000, 10000049, "NUMEROTALAO"},
    };
    for (const auto& c : cases) {
        const auto refused = registers::checkReceiptBook(c.first, c.last);
        ASSERT_EQ(refused.has_value(), c.field != nullptr) << c.first << "-" << c.last;
        if (refused) {
            EXPECT_EQ(refused->field, QString::fromLatin1(c.field));
        }
    }
}

TEST(ReceiptBook, aDeliverersOrdersAreFoundByItsCode)
{
    test_support::DataFolder folder;
    platform::tables::TableSet tables{folder.path()};
    test_support::ScriptedSink sink;
    // The halt throws, so a halted open fails the test instead of carrying on.
    startup::ProgramHalt halt{sink, &startup::ProgramHalt::throwHalted};
    startup::DataContext data{tables, sink, halt};
    auto& orders = tables.table(startup::servicoTable());
    startup::openTableCounted(data, orders);
    // Deliverer 2 has two orders and 4 has one. Codes 3 (between them) and 5 (past the last) have
    // none.
    for (const auto& [deliverer, number] : {std::pair{2, 10}, std::pair{2, 11}, std::pair{4, 1}}) {
        orders.rec = startup::ServicoRecord{};
        orders.rec.codigoEntregador = deliverer;
        orders.rec.numeroServico = platform::Decimal<9, 0>::fromRaw(number).value();
        ASSERT_TRUE(orders.add());
    }
    EXPECT_TRUE(registers::delivererHasOrders(data, 2));
    EXPECT_TRUE(registers::delivererHasOrders(data, 4));
    EXPECT_FALSE(registers::delivererHasOrders(data, 3));
    EXPECT_FALSE(registers::delivererHasOrders(data, 5));
    // None of the lookups shows a message.
    EXPECT_TRUE(sink.shown.empty());
}

} // namespace
