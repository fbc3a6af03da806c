#pragma once
// ENTREGADOR, the deliverers and the receipt books their orders are numbered from (prefix ENT).

#include "platform/tables/typed.h"

namespace startup {

struct EntregadorRecord {
    std::int32_t codigo = 0;
    QString nome;                         // STRING(40)
    platform::Decimal<7, 2> comissao;
    std::uint32_t numeroTalao = 0;        // first number of the book, then the last one taken
    std::uint32_t numeroTalao1 = 0;       // last number of the book
};

const platform::tables::TableDef<EntregadorRecord>& entregadorTable();

} // namespace startup
