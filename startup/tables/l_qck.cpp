// L_QCK: columns and key.
#include "startup/tables/l_qck.h"

namespace startup {

using namespace platform::tables;

// Several rows share one note number, one per control drawn, so the only key, KEYIDNUMBER, is made
// with dupKey rather than as a primary key. Like L_HLP, it sets no code page or owner.
const TableDef<LQckRecord>& lQckTable()
{
    using R = LQckRecord;
    static const TableDef<R> def{
        {.label = "L_QCK", .prefix = "L_QCK", .file = "!QuickHelpFile"},
        {column("IDNUMBER", &R::idNumber), ctext("FONTNAME", &R::fontName, 20),
         column("FONTCOLOR", &R::fontColor), column("FONTSTYLE", &R::fontStyle),
         column("FONTSIZE", &R::fontSize), column("XPOS", &R::xPos), column("YPOS", &R::yPos),
         column("WIDTH", &R::width), column("HEIGHT", &R::height),
         column("CREATETYPE", &R::createType), column("COLOR", &R::color),
         column("FILL", &R::fill), column("CENTER", &R::center),
         ctext("HELPTEXT", &R::helpText, 200)},
        {dupKey("KEYIDNUMBER", {"IDNUMBER"})}};
    return def;
}

} // namespace startup
