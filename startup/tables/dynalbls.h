#pragma once
// DYNALBLS, the label layouts of the label designer (prefix DYN).

#include "platform/tables/typed.h"

namespace startup {

struct DynalblsRecord {
    QString labelName;                        // STRING(33)
    std::uint8_t labelType = 0;
    QString paperName;                        // STRING(20)
    platform::Decimal<5, 3> paperWidth;
    platform::Decimal<5, 3> paperHeight;
    platform::Decimal<5, 3> labelWidth;
    platform::Decimal<5, 3> labelHeight;
    platform::Decimal<5, 3> topMargin;
    platform::Decimal<5, 3> leftMargin;
    QString printerName;                      // STRING(30)
    platform::Decimal<5, 3> xPrintAdj;        // print adjustments
    platform::Decimal<5, 3> yPrintAdj;
};

const platform::tables::TableDef<DynalblsRecord>& dynalblsTable();

} // namespace startup
