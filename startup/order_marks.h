#pragma once
// What an order's own fields tell of how it was settled: a cancelled order is settled too
// (SER:BAIXASERVICO 1) but was never delivered, and every list of settled orders marks it.

#include <QString>

namespace startup {

struct ServicoRecord;

// The remark a cancellation writes into SER:OBS, the operator's name after it.
QString cancelRemark(const QString& operatorName);

// The order's remark is a cancellation's (a reversal that reopens the order takes it away).
bool hasCancelRemark(const ServicoRecord& order);

// Paid in full: the payments reach a total that is not zero (a garment taken off a paid order
// can leave them above it).
bool isPaidInFull(const ServicoRecord& order);

// A cancelled order: settled, and either carrying the cancellation's remark or settled without
// being paid in full (a delivery is settled only once the payments reach the total).
bool isCancelledOrder(const ServicoRecord& order);

// The mark of a cancelled order in the lists of settled orders: "CANCELADA".
QString cancelledMark();

} // namespace startup
