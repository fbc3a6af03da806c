#pragma once
// ALIQUOTA, tax rates per state (prefix ALI), declared and registered but used by no procedure.

#include "platform/tables/typed.h"

namespace startup {

struct AliquotaRecord {
    QString estado;                       // STRING(2)
    platform::Decimal<7, 2> irrf;
    platform::Decimal<7, 2> icms;
    platform::Decimal<7, 2> ipi;
    platform::Decimal<7, 2> iss;
};

const platform::tables::TableDef<AliquotaRecord>& aliquotaTable();

} // namespace startup
