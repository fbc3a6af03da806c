#pragma once
// LOCALARMAZENA, storage places (prefix LOC), declared and registered but used by no procedure.

#include "platform/tables/typed.h"

namespace startup {

struct LocalArmazenaRecord {
    QString codigo;                       // STRING(10)
    QString localArmazenamento;           // STRING(15)
};

const platform::tables::TableDef<LocalArmazenaRecord>& localArmazenaTable();

} // namespace startup
