// MesControls: columns and keys.
#include "startup/tables/mes_controls.h"

namespace startup {

using namespace platform::tables;

const TableDef<MesControlsRecord>& mesControlsTable()
{
    using R = MesControlsRecord;
    // Both keys compare case-sensitively. XUSERID_MESSAGEID makes the user and message pair the
    // primary key, so each user has one answer row per message. XMESSAGEID reaches every user's
    // row for one message.
    static const TableDef<R> def{
        {.label = "MesControls", .prefix = "NMC", .file = "MesContr"},
        {column("USERID", &R::userId), column("MESSAGEID", &R::messageId),
         column("RANKING", &R::ranking), column("DONTASKAGAIN", &R::dontAskAgain),
         column("MYANSWER", &R::myAnswer)},
        {caseSensitive(primaryKey("XUSERID_MESSAGEID", {"USERID", "MESSAGEID"})),
         caseSensitive(dupKey("XMESSAGEID", {"MESSAGEID"}))}};
    return def;
}

} // namespace startup
