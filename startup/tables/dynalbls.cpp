// DYNALBLS: columns and keys.
#include "startup/tables/dynalbls.h"

namespace startup {

using namespace platform::tables;

// Built once, on the first call, as a function-local static, and every later call returns that
// same object.
const TableDef<DynalblsRecord>& dynalblsTable()
{
    using R = DynalblsRecord;
    // Both keys are duplicate keys, so two label definitions may share a name. LABELTYPENAMEKEY
    // orders by label type and then by paper name.
    static const TableDef<R> def{
        {.label = "DYNALBLS", .prefix = "DYN", .file = "DYNALBLS"},
        {text("LABELNAME", &R::labelName, 33), column("LABELTYPE", &R::labelType),
         text("PAPERNAME", &R::paperName, 20), column("PAPERWIDTH", &R::paperWidth),
         column("PAPERHEIGHT", &R::paperHeight), column("LABELWIDTH", &R::labelWidth),
         column("LABELHEIGHT", &R::labelHeight), column("TOPMARGIN", &R::topMargin),
         column("LEFTMARGIN", &R::leftMargin), text("PRINTERNAME", &R::printerName, 30),
         column("XPRINTADJ", &R::xPrintAdj), column("YPRINTADJ", &R::yPrintAdj)},
        {dupKey("LABELNAMEKEY", {"LABELNAME"}),
         dupKey("LABELTYPENAMEKEY", {"LABELTYPE", "PAPERNAME"})}};
    return def;
}

} // namespace startup
