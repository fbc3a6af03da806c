// The deliverer lookup.
#include "registers/ui/lookup_entregador.h"

#include "registers/ui/browse_sorts.h"
#include "startup/tables/entregador.h"

namespace registers {

namespace frames = shell::frames;

// The list has one column, NOME, under one tab, sorted by CHAVE_02 with an incremental locator and
// a stepped thumb.
frames::BrowseWindowSettings LookupEntregador::browseSettings()
{
    frames::BrowseWindowSettings s;
    s.setup = {QStringLiteral("LookupEntregador"), {}, 1, true, true};
    s.title = QStringLiteral("Pesquisa ENTREGADOR");
    s.layoutNumber = 9;
    s.listFormat = QStringLiteral("160C|_M*~Nome~@s40@E(,0FFFFH,,)");
    s.columnFields = {QStringLiteral("NOME")};
    s.tabs = {QStringLiteral("Nome")};
    s.list.sorts = {
        keyOrder("CHAVE_02", frames::LocatorKind::Incremental, frames::ThumbKind::Steps)};
    return s;
}

LookupEntregador::LookupEntregador(shell::ProcedureContext& context, QWidget* parent)
    : BrowseWindow(context, browseSettings(), parent)
{
    // The deliverer table is opened through the frame's use counters and attached as the table
    // being listed.
    attachTable(useTable(startup::entregadorTable()));
}

} // namespace registers
