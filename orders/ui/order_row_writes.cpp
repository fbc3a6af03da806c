// The item and payment forms' writes, told as the form frame expects them: a refused change
// shows its message, a record changed by another station stock message 38, a failed write its
// stock message; the frame then asks whether to try again.
#include "orders/ui/order_row_writes_internal.h"

#include "shell/frames/record_form.h"
#include "startup/data_context.h"
#include "startup/message_sink.h"
#include "startup/stock_messages.h"

#include <optional>

namespace orders {

namespace {

using startup::MessageButton;
using startup::MessageIcon;

void tellRefusal(startup::DataContext& data, const QString& text)
{
    data.messages().show({text, QStringLiteral("Aviso"), MessageIcon::Stop, {MessageButton::Ok},
                          MessageButton::Ok});
}

// A write that stored the order's totals over another station's change of the order: told as
// the order form's own save would tell it.
void tellOrderReread(startup::DataContext& data, const RowWriteResult& r)
{
    if (r.orderReread)
        startup::ShowStockMessageOnly(data, 38);
}

// The frame's answer to a change or a deletion that was written (0) or refused for a closed
// date (1, told); nothing for the other outcomes, which each caller tells its own way.
std::optional<int> writtenOrRefused(startup::DataContext& data, const RowWriteResult& r)
{
    switch (r.outcome) {
    case RowWriteOutcome::Written:
        tellOrderReread(data, r);
        return 0;
    case RowWriteOutcome::ClosedDate:
        tellRefusal(data, r.refusal);
        return 1;
    case RowWriteOutcome::Changed:
    case RowWriteOutcome::Failed:
        break;
    }
    return std::nullopt;
}

} // namespace

void useOrderRowWrites(shell::frames::FormSettings& form, OrderRowKind kind)
{
    form.add = [kind](startup::DataContext& data) {
        const RowWriteResult r = addOrderRow(data, kind);
        switch (r.outcome) {
        case RowWriteOutcome::Written:
            tellOrderReread(data, r);
            return platform::tables::Status::ok();
        case RowWriteOutcome::ClosedDate:
            tellRefusal(data, r.refusal);
            return platform::tables::Status::error(platform::tables::Code::AccessDenied,
                                                   r.refusal);
        case RowWriteOutcome::Changed:
        case RowWriteOutcome::Failed:
            break;
        }
        return r.status;
    };
    form.update = [kind](startup::DataContext& data, bool askToShow) {
        const RowWriteResult r = changeOrderRow(data, kind);
        if (const auto answer = writtenOrRefused(data, r))
            return *answer;
        if (r.outcome == RowWriteOutcome::Changed) {
            startup::SaveFileError(data, r.status);
            if (askToShow)
                startup::ShowStockMessageOnly(data, 38);
            else
                startup::ShowStockMessageFor(data, 15,
                                             QStringLiteral("Registro modificado por outra estação"));
            return 2;
        }
        startup::SaveFileError(data, r.status);
        startup::ShowStockMessageFor(data, 15, r.table);
        return 1;
    };
    form.remove = [kind](startup::DataContext& data) {
        const RowWriteResult r = deleteOrderRow(data, kind);
        if (const auto answer = writtenOrRefused(data, r))
            return *answer;
        startup::SaveFileError(data, r.status);
        startup::ShowStockMessageFor(data, 17, r.table);
        return 1;
    };
}

} // namespace orders
