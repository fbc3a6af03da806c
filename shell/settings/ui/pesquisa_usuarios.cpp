// The shop settings browse.
#include "shell/settings/ui/pesquisa_usuarios.h"

#include "shell/app_state.h"
#include "shell/settings/ui/cadastra_usuarios.h"
#include "startup/tables/usuario.h"

namespace shell {

// Static, so the constructor can hand the settings to BrowseWindow's constructor.
frames::BrowseWindowSettings Pesquisa_usuarios::browseSettings()
{
    frames::BrowseWindowSettings s;
    s.setup = {QStringLiteral("Pesquisa_usuarios"), frames::standardRightsItems(), 1, true, true};
    s.title = QStringLiteral("Pesquisa Configuração");
    s.layoutNumber = 11;
    s.listFormat = QStringLiteral("30L(4)|M*~  Abreviatura da Empresa~@s30@");
    // The single list column shows the shop's short name.
    s.columnFields = {QStringLiteral("USUARIOEMPRRESU")};
    s.tabs = {QStringLiteral("Tab1")};
    // All records in the file's order, every row on yellow.
    s.list.sorts = {frames::SortOrder{}};
    s.list.painting = frames::RowPainting::Every;
    s.list.paintColor = 0x00FFFF;
    // Insert, change and delete open Cadastra_usuarios in the context the browse passes in.
    s.form = [](ProcedureContext& c) -> ProcedureWindow* { return new Cadastra_usuarios(c); };
    return s;
}

Pesquisa_usuarios::Pesquisa_usuarios(ProcedureContext& context, QWidget* parent)
    : BrowseWindow(context, browseSettings(), parent)
{
    attachTable(useTable(startup::usuarioTable()));
}

void registerShopSettings(AppState& app)
{
    // Keyed by procedure name; assigning replaces any factory registered earlier under the same
    // name.
    app.services.procedures[QStringLiteral("Pesquisa_usuarios")] =
        [](ProcedureContext& c) -> QWidget* { return new Pesquisa_usuarios(c); };
}

} // namespace shell
