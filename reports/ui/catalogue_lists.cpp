// The catalogue lists as procedures the menu starts.

#include "reports/ui/catalogue_lists.h"

#include "reports/listagem_cor.h"
#include "reports/listagem_entregador.h"
#include "reports/listagem_precos.h"
#include "reports/listagem_roupa.h"
#include "reports/listagem_tecido.h"
#include "reports/ui/shop_reports.h"
#include "shell/app_state.h"

namespace reports {

using namespace shell::reporting;

namespace {

// Pairs a list's settings function with the function that builds its job.
struct ListProcedure {
    ReportProcedureSettings (*settings)();
    std::unique_ptr<ReportJob> (*make)(shell::ProcedureContext&);
};

} // namespace

void installReportProcedures(shell::AppState& app, ReportWindowsFactory windows)
{
    const ListProcedure lists[] = {
        {listagemRoupaSettings, makeListagemRoupa},
        {listagemTecidoSettings, makeListagemTecido},
        {listagemCorSettings, makeListagemCor},
        {listagemEntregadorSettings, makeListagemEntregador},
        {listagemPrecosSettings, makeListagemPrecos},
    };
    for (const ListProcedure& list : lists) {
        const ReportProcedureSettings settings = list.settings();
        // operator[] creates an empty slot when the name is new. A slot already filled keeps its
        // procedure, so a registration made earlier wins.
        auto& slot = app.services.procedures[settings.procedureName];
        if (slot)
            continue;
        // Each call builds a new ReportProcedure window from copies of the settings, the maker and
        // the windows factory.
        slot = [settings, make = list.make, windows](shell::ProcedureContext& context) -> QWidget* {
            return new ReportProcedure(context, settings, make, windows);
        };
    }
    // The shop reports are installed after the catalogue lists.
    installShopReports(app, windows);
}

} // namespace reports
