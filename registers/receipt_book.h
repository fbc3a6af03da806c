#pragma once
// A deliverer's receipt book: the range of order numbers (ENT:NUMEROTALAO, first and then last
// issued, up to ENT:NUMEROTALAO1) the order form numbers that deliverer's orders from, the end
// proposed when the first number is typed, the ranges a deliverer may hold, and whether a
// deliverer's orders keep it from being deleted or given another code.

#include "registers/field_refusal.h"

#include "platform/tables/status.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace startup {
class DataContext;
}

namespace registers {

// Numbering from 1 is an open-ended book.
inline constexpr std::uint32_t OpenEndedBookEnd = 999999;
// Any other first number proposes a book of this many numbers.
inline constexpr std::uint32_t BookSize = 50;
// The highest order number an item can carry (ITE:NUMEROSERVICO holds seven digits).
inline constexpr std::uint32_t HighestOrderNumber = 9999999;

// What typing the first number of a book does to its end.
struct BookEndProposal {
    bool ask = false;                        // ask "Vai acrescentar mais 50 a este nº"
    std::optional<std::uint32_t> end;        // the end to set (without a question, or on Yes)
};

// 1: the end becomes 999999 without a question. Any other number but 0: the question, whose
// Yes makes the end the first number plus 49. 0 (nothing typed): nothing.
BookEndProposal proposeBookEnd(std::uint32_t first);

// The question's text.
QString fiftyMoreQuestion();

// A book whose end lies below its first number, or that reaches past HighestOrderNumber, is
// refused (the field named is NUMEROTALAO1 or NUMEROTALAO).
std::optional<FieldRefusal> checkReceiptBook(std::uint32_t first, std::uint32_t last);

// Whether the deliverer `code` has orders in SERVICO (read through its deliverer and number
// key). A failed read is told (stock message 35) and answers true, so nothing is done to a
// deliverer whose orders cannot be read.
bool delivererHasOrders(startup::DataContext& data, std::int32_t code);

// The refusals of a deliverer that has orders.
QString delivererWithOrdersDeleteMessage();
QString delivererWithOrdersRecodeMessage();

} // namespace registers
