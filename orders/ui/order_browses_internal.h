#pragma once
// What the two order browses (open orders and settled orders) share: their sorts over the
// settlement flag, their three tabs, their extra buttons with keys, the delete guard before
// the order form and the order form's call in one of its modes.

#include "shell/frames/ui/browse_window.h"

#include <QString>

#include <cstdint>
#include <functional>

class QPushButton;

namespace orders {

// The three sorts of an order browse (number, client, phone), each over the orders whose
// settlement flag is `settled`, located by the entry on the tab and by typing on the list.
std::vector<shell::frames::SortOrder> orderSorts(std::int64_t settled);
// "&1-Nota", "&2-Cliente", "&3-Telefone".
QStringList orderTabs();

// The child list of an order browse: the highlighted order's rows by key 1.
shell::frames::ChildListSettings orderChildList();

// Whether `browse` may act on a key: not updating, not calling a procedure, not closed.
bool browseIdle(const shell::frames::BrowseWindow& browse);
// Whether the operator holds bit `bit` of `window`'s rights.
bool holdsRight(const shell::ProcedureWindow& window, int bit);

// A button of a browse that its key presses from anywhere in the window.
QPushButton* keyButton(QWidget& window, const char* name, const QString& text,
                       const QString& tip, Qt::Key key, std::function<void()> press);

// The delete guard: an order whose receipt was printed or whose movement lies on a closed date
// (the order in `servico`'s buffer) is refused with its message. True when it may be deleted.
bool mayDeleteOrder(shell::ProcedureContext& context,
                    const platform::tables::TableInstance& servico);
// The refusal of a delete (orderDeleteRefusal), told as the delete guard tells it.
void tellDeleteRefusal(shell::ProcedureContext& context, const QString& refusal);

// Before a key of an order browse acts on the highlighted order (changes, cancels, hands over
// or deletes it): whether the order is still stored as the list shows it, the list holding the
// orders whose settlement flag is `settled`. Not so when another station changed it since the
// list read it (checkOrderAsRead on the read that follows the highlight), or when that read
// already found it settled or reopened, out of the list: told with stock message 38. An order
// gone, or one that cannot be read, is told with stock message 35 for SERVICO. The caller then
// shows its page again, as the orders are stored, and calls nothing.
bool orderAsListed(shell::frames::BrowseList& list, std::uint8_t settled);

// Calls the order form in `browse` on the highlighted order with request 2; `after` runs when
// the form has ended, or at once when there was nothing to call it on or it could not be made.
void callOrderForm(shell::frames::BrowseWindow& browse,
                   const shell::ProcedureWindow::Factory& form, std::function<void()> after);

} // namespace orders
