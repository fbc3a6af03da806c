// L_HLP: columns and keys.
#include "startup/tables/l_hlp.h"

namespace startup {

using namespace platform::tables;

// No code page or owner is set, so both keep the defaults of the declaration's fields. A note is
// found by number through KEYIDNUMBER, or by the program, procedure and control names together
// through KEYHELP.
const TableDef<LHlpRecord>& lHlpTable()
{
    using R = LHlpRecord;
    static const TableDef<R> def{
        {.label = "L_HLP", .prefix = "L_HLP", .file = "!HelpFile"},
        {column("IDNUMBER", &R::idNumber), ctext("APPLICATIONNAME", &R::applicationName, 100),
         ctext("PROCEDURENAME", &R::procedureName, 100),
         ctext("CONTROLNAME", &R::controlName, 100), column("QUICKHELP", &R::quickHelp),
         memo("HELPTEXT", &R::helpText, 5000)},
        {uniqueKey("KEYIDNUMBER", {"IDNUMBER"}),
         primaryKey("KEYHELP", {"APPLICATIONNAME", "PROCEDURENAME", "CONTROLNAME"})}};
    return def;
}

} // namespace startup
