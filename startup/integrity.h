#pragma once
// Transactional changes and deletions of the forms and browses, with the cascades between
// clients, orders, items and payments. Results: 0 done; 1 not done (a stock message was shown
// and the transaction rolled back); 2 (updates only) another station changed the record since
// it was read: the buffer now holds the record as stored.

#include <QString>

#include <cstdint>

namespace startup {

class DataContext;
struct HeldOrder;

// Key snapshots: called by a form when it loads a record for change, before the user edits it.
// They keep nothing: the update reads the key stored in the file inside its transaction and
// carries the dependent rows from that, since a key taken when the form loaded is stale once
// another station changes it.
void SnapKeysVISTORIA(DataContext& ctx);
void SnapKeysUSUARIO(DataContext& ctx);
void SnapKeysTECIDO(DataContext& ctx);
void SnapKeysSERVICO(DataContext& ctx);
void SnapKeysROUPA(DataContext& ctx);
void SnapKeysPaths(DataContext& ctx);
void SnapKeysPRECO(DataContext& ctx);
void SnapKeysPAGAMENTO(DataContext& ctx);
void SnapKeysMARCA(DataContext& ctx);
void SnapKeysITENS(DataContext& ctx);
void SnapKeysENTREGADOR(DataContext& ctx);
void SnapKeysDYNALBLS(DataContext& ctx);
void SnapKeysCOR(DataContext& ctx);
void SnapKeysCLIENTES(DataContext& ctx);

// Deletes the record in the context's buffer of the table (an order with its items and
// payments; a client only when he has no orders), all or nothing.
int TxDeleteVISTORIA(DataContext& ctx);
int TxDeleteUSUARIO(DataContext& ctx);
int TxDeleteTECIDO(DataContext& ctx);
int TxDeleteSERVICO(DataContext& ctx);
int TxDeleteROUPA(DataContext& ctx);
int TxDeletePaths(DataContext& ctx);
int TxDeletePRECO(DataContext& ctx);
int TxDeletePAGAMENTO(DataContext& ctx);
int TxDeleteMARCA(DataContext& ctx);
int TxDeleteITENS(DataContext& ctx);
int TxDeleteENTREGADOR(DataContext& ctx);
int TxDeleteDYNALBLS(DataContext& ctx);
int TxDeleteCOR(DataContext& ctx);
int TxDeleteCLIENTES(DataContext& ctx);

// Writes the context's buffer of the table over the stored record (moving the dependent rows
// when an order's or a client's key changed). With askToShow a record changed by another
// station is told with stock message 38, else with message 15.
int TxUpdateVISTORIA(DataContext& ctx, bool askToShow);
int TxUpdateUSUARIO(DataContext& ctx, bool askToShow);
int TxUpdateTECIDO(DataContext& ctx, bool askToShow);
int TxUpdateSERVICO(DataContext& ctx, bool askToShow);
int TxUpdateROUPA(DataContext& ctx, bool askToShow);
int TxUpdatePaths(DataContext& ctx, bool askToShow);
int TxUpdatePRECO(DataContext& ctx, bool askToShow);
int TxUpdatePAGAMENTO(DataContext& ctx, bool askToShow);
int TxUpdateMARCA(DataContext& ctx, bool askToShow);
int TxUpdateITENS(DataContext& ctx, bool askToShow);
int TxUpdateENTREGADOR(DataContext& ctx, bool askToShow);
int TxUpdateDYNALBLS(DataContext& ctx, bool askToShow);
int TxUpdateCOR(DataContext& ctx, bool askToShow);
int TxUpdateCLIENTES(DataContext& ctx, bool askToShow);

// TxUpdateSERVICO for the order a form holds (startup::HeldOrder): the buffer is written over
// that stored record only, and only while it is stored as held (89 otherwise: 2, told as
// TxUpdateSERVICO tells it, the buffer read again as stored). 3 when the held record is no
// longer stored (another station deleted it, even when a new order has taken its number
// since): nothing is written and nothing told, the failure (35) saved for the caller, which
// tells it; there is nothing to try again. `held` gets the change written (0) or the change
// as now stored (2).
int TxUpdateHeldSERVICO(DataContext& ctx, HeldOrder& held, bool askToShow);

// The cascades, used inside the family's transactions; each returns 0 when done and 1 after an
// error it has reported. The order or client is the one in the context's buffer.
int DeleteOrderItems(DataContext& ctx);
int DeleteOrderPayments(DataContext& ctx);
int DeleteClientOrders(DataContext& ctx);
// Why the client in the context's buffer may not be deleted: he has orders ("Este cliente tem 3
// notas de serviço. Não pode ser excluído."), as a deliverer with orders is not deleted either.
// Returns the Portuguese refusal, or an empty text when he has none; a failed read is told
// (stock message 35) and refuses with its own text. Reads only.
QString ClientOrdersLock(DataContext& ctx);
int RekeyOrderItems(DataContext& ctx, std::int32_t oldDeliverer, std::int64_t oldNumber);
int RekeyOrderPayments(DataContext& ctx, std::int32_t oldDeliverer, std::int64_t oldNumber);
int RekeyClientOrders(DataContext& ctx, std::int64_t oldClient);

} // namespace startup
