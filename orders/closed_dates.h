#pragma once
// What a closed date protects. Once a date is closed (a FECHAMENTO row holds it), what happened
// on it stays as it was:
// - an order taken on a closed day keeps its garments: none is added, changed or deleted;
// - no order is taken dated on a closed day, and an order's entry date neither moves onto a
//   closed day nor off one;
// - no payment or cash withdrawal dated on a closed day is added, changed or deleted;
// - the hand-over of an order is dated on its own day: allowed while that day is open, and a
//   hand-over made on a closed day is not reversed;
// - cancelling an order is dated today and touches none of its garments or payments, so it is
//   allowed for an order of a closed day (while today is open).
// Bulk deletion of old orders is not a change of a day's movement: it is not checked here.
//
// Each check reads FECHAMENTO through the context's use counters (inside the caller's
// transaction when one holds the file) and answers with the first closed day it found.

#include "platform/dates/dates.h"
#include "platform/tables/status.h"

#include <QString>

#include <initializer_list>

namespace startup {
class DataContext;
struct ServicoRecord;
}

namespace orders {

struct ClosedDateVerdict {
    platform::tables::Status status;   // a failed read of FECHAMENTO (the check then refuses)
    platform::DayNumber closedDay;     // the closed day found; null when none
    bool refused() const { return !status || !closedDay.isNull(); }
    // The refusal naming the closed day; empty when nothing was refused or the read failed.
    QString message() const;
};

// "Movimento de dd/mm/aaaa não pode ser alterado. Se encontra fechado".
QString closedDateMessage(platform::DayNumber day);

// The first of `days` that is closed; a null day is never closed.
ClosedDateVerdict firstClosedDay(startup::DataContext& data,
                                 std::initializer_list<platform::DayNumber> days);

// A new order taken on `day` (today, at the counter): refused when the day is closed. Asked
// before a number is taken and again inside the numbering's transaction.
ClosedDateVerdict newOrderVerdict(startup::DataContext& data, platform::DayNumber day);

// A garment of `order` added, changed or deleted: refused when the order was taken on a closed
// day.
ClosedDateVerdict garmentVerdict(startup::DataContext& data, const startup::ServicoRecord& order);

// A payment or a withdrawal: `stored` its date as stored (null for a new one), `given` the date
// it is given (null for a delete). Refused when either day is closed.
ClosedDateVerdict paymentVerdict(startup::DataContext& data, platform::DayNumber stored,
                                 platform::DayNumber given);

// The order as read (`asRead`; a new order's primed record) stored as `toStore`: refused when
// its entry date or its hand-over date changes and the day it had or the day it gets is
// closed. Other fields of the order stay free.
ClosedDateVerdict orderVerdict(startup::DataContext& data, const startup::ServicoRecord& asRead,
                               const startup::ServicoRecord& toStore);

} // namespace orders
