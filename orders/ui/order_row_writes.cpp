// The item and payment forms' writes, told as the form frame expects them: a refused change
// shows its message, a record changed by another station stock message 38, a failed write its
// stock message; the frame then asks whether to try again.
#include "orders/ui/order_row_writes_internal.h"

#include "orders/order_form_state.h"
#include "shell/frames/record_form.h"
#include "startup/data_context.h"
#include "startup/message_sink.h"
#include "startup/stock_messages.h"

#include <optional>

namespace orders {

namespace {

using startup::MessageButton;
using startup::MessageIcon;

// The frame's answer to a write refused because another station changed what the form wrote
// against: the row's own record (2, the form shows it as stored) or its order (3, the form
// ends and the order form shows the order as stored, or ends when the order is gone).
constexpr int RowChangedElsewhere = 2;
constexpr int OrderChangedElsewhere = 3;

void tellRefusal(startup::DataContext& data, const QString& text)
{
    data.messages().show({text, QStringLiteral("Aviso"), MessageIcon::Stop, {MessageButton::Ok},
                          MessageButton::Ok});
}

// Another station's change, told as the transactional writes tell it.
void tellChangedElsewhere(startup::DataContext& data, const platform::tables::Status& status,
                          bool askToShow)
{
    startup::SaveFileError(data, status);
    if (askToShow)
        startup::ShowStockMessageOnly(data, 38);
    else
        startup::ShowStockMessageFor(data, 15,
                                     QStringLiteral("Registro modificado por outra estação"));
}

// The frame's answer to a change or a deletion that was written (0), refused for a closed
// date (1, told) or refused for another station's change or deletion of the order (3, told);
// nothing for the other outcomes, which each caller tells its own way.
std::optional<int> writtenOrRefused(startup::DataContext& data, const RowWriteResult& r,
                                    OrderFormState& state, bool askToShow = true)
{
    switch (r.outcome) {
    case RowWriteOutcome::Written:
        return 0;
    case RowWriteOutcome::ClosedDate:
        tellRefusal(data, r.refusal);
        return 1;
    case RowWriteOutcome::OrderChanged:
        tellChangedElsewhere(data, r.status, askToShow);
        state.orderReread = true;
        return OrderChangedElsewhere;
    case RowWriteOutcome::OrderGone:
        tellOrderGone(data, r.status, state);
        return OrderChangedElsewhere;
    case RowWriteOutcome::Changed:
    case RowWriteOutcome::Failed:
        break;
    }
    return std::nullopt;
}

} // namespace

void tellOrderGone(startup::DataContext& data, const platform::tables::Status& status,
                   OrderFormState& state)
{
    startup::SaveFileError(data, status);
    startup::ShowStockMessageFor(data, 35, QStringLiteral("SERVICO"));
    state.orderGone = true;
}

bool orderChangedSinceRead(startup::DataContext& data, OrderFormState& state)
{
    const platform::tables::Status s = checkOrderAsRead(data, state.heldOrder);
    if (s.is(platform::tables::Code::RecordNotFound)) {
        tellOrderGone(data, s, state);
        return true;
    }
    if (!s.is(platform::tables::Code::RecordChanged))
        return false;   // a failed read is left to the write, which tells it
    tellChangedElsewhere(data, s, true);
    state.orderReread = true;
    return true;
}

void useOrderRowWrites(shell::frames::FormSettings& form, OrderRowKind kind,
                       OrderFormState& state)
{
    form.add = [kind, &state](startup::DataContext& data) {
        const RowWriteResult r = addOrderRow(data, kind, &state.heldOrder);
        switch (r.outcome) {
        case RowWriteOutcome::Written:
            return platform::tables::Status::ok();
        case RowWriteOutcome::ClosedDate:
            tellRefusal(data, r.refusal);
            return platform::tables::Status::error(platform::tables::Code::AccessDenied,
                                                   r.refusal);
        case RowWriteOutcome::OrderChanged:
            // The frame ends the form on this status: there is nothing to try again.
            tellChangedElsewhere(data, r.status, true);
            state.orderReread = true;
            return r.status;
        case RowWriteOutcome::OrderGone:
            // Nor here: the order is not there to write to.
            tellOrderGone(data, r.status, state);
            return r.status;
        case RowWriteOutcome::Changed:
        case RowWriteOutcome::Failed:
            break;
        }
        return r.status;
    };
    form.update = [kind, &state](startup::DataContext& data, bool askToShow) {
        const RowWriteResult r = changeOrderRow(data, kind, &state.heldOrder);
        if (const auto answer = writtenOrRefused(data, r, state, askToShow))
            return *answer;
        if (r.outcome == RowWriteOutcome::Changed) {
            tellChangedElsewhere(data, r.status, askToShow);
            return RowChangedElsewhere;
        }
        startup::SaveFileError(data, r.status);
        startup::ShowStockMessageFor(data, 15, r.table);
        return 1;
    };
    form.remove = [kind, &state](startup::DataContext& data) {
        const RowWriteResult r = deleteOrderRow(data, kind, &state.heldOrder);
        if (const auto answer = writtenOrRefused(data, r, state))
            return *answer;
        startup::SaveFileError(data, r.status);
        startup::ShowStockMessageFor(data, 17, r.table);
        return 1;
    };
}

} // namespace orders
