// The receipt-book rules of the deliverer register.
#include "registers/receipt_book.h"

#include "startup/data_context.h"
#include "startup/stock_messages.h"
#include "startup/table_opening.h"
#include "startup/tables/servico.h"

#include "platform/tables/typed.h"

namespace registers {

namespace tables = platform::tables;

// Example: first 1 proposes an open end without asking, and first 0 gives the default proposal.
// Any other first, such as 51, asks about ending at 51 + BookSize - 1, a book of BookSize numbers
// that counts the first.
BookEndProposal proposeBookEnd(std::uint32_t first)
{
    if (first == 1)
        return {.ask = false, .end = OpenEndedBookEnd};
    if (first == 0)
        return {};
    return {.ask = true, .end = first + (BookSize - 1)};
}

QString fiftyMoreQuestion()
{
    return QStringLiteral("Vai acrescentar mais 50 a este nº");
}

std::optional<FieldRefusal> checkReceiptBook(std::uint32_t first, std::uint32_t last)
{
    // The range is checked before the order, so an oversized number is reported as such. The field
    // named is the first number's when that one is too large, otherwise the last's.
    if (first > HighestOrderNumber || last > HighestOrderNumber)
        return FieldRefusal{
            QStringLiteral("O talão não pode passar do número 9.999.999, o maior número de nota "
                           "que os itens guardam."),
            first > HighestOrderNumber ? QStringLiteral("NUMEROTALAO")
                                       : QStringLiteral("NUMEROTALAO1")};
    // Equal first and last numbers are accepted as a book of one number.
    if (last < first)
        return FieldRefusal{QStringLiteral("O último número do talão não pode ser menor que o "
                                           "primeiro."),
                            QStringLiteral("NUMEROTALAO1")};
    return std::nullopt;
}

bool delivererHasOrders(startup::DataContext& data, std::int32_t code)
{
    auto& orders = data.tables().table(startup::servicoTable());
    // Opened with a count and closed at the end on every path, so each call leaves the table's
    // open count as it found it.
    startup::openTableCounted(data, orders);
    // A view reads into its own row: the orders' buffer stays as another window left it.
    tables::View view(orders, QStringLiteral("CHAVE_06"),
                      {tables::Condition{QStringLiteral("CODIGOENTREGADOR"),
                                         tables::CompareOp::Equal,
                                         tables::Value(std::int64_t{code})}});
    tables::Status status = view.status();
    bool found = false;
    if (status) {
        // Positions the view at `code`, and the condition keeps only orders of this deliverer, so
        // a single next() tells whether there is one.
        status = view.setFrom({tables::Value(std::int64_t{code})});
        tables::ViewRow row;
        if (status)
            status = view.next(row);
        found = static_cast<bool>(status);
    }
    // RecordNotAvailable means there are no orders. Any other error is saved and shown, and the
    // deliverer is then treated as having orders, so a delete or recode is refused when it cannot
    // be checked.
    if (!status && !status.is(tables::Code::RecordNotAvailable)) {
        startup::SaveFileError(data, status);
        startup::ShowStockMessageFor(data, 35, QStringLiteral("SERVICO"));
        found = true;
    }
    startup::closeTableCounted(data, orders);
    return found;
}

QString delivererWithOrdersDeleteMessage()
{
    return QStringLiteral("Este entregador tem notas de serviço. Não pode ser excluído.");
}

QString delivererWithOrdersRecodeMessage()
{
    return QStringLiteral("Este entregador tem notas de serviço. O código não pode ser alterado.");
}

} // namespace registers
