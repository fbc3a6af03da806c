// Messages: columns and keys.
#include "startup/tables/messages.h"

namespace startup {

using namespace platform::tables;

const TableDef<MessagesRecord>& messagesTable()
{
    using R = MessagesRecord;
    // Message texts may repeat, so XMESSAGE on the text is a duplicate key, while XMESSAGEID holds
    // each number once. Both compare case-sensitively.
    static const TableDef<R> def{
        {.label = "Messages", .prefix = "NMF", .file = "Messages"},
        {column("MESSAGEID", &R::messageId), column("DONTAUDIT", &R::dontAudit),
         text("MESSAGE", &R::message, 200)},
        {caseSensitive(primaryKey("XMESSAGEID", {"MESSAGEID"})),
         caseSensitive(dupKey("XMESSAGE", {"MESSAGE"}))}};
    return def;
}

} // namespace startup
