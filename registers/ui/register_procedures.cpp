// The catalogue and price procedures by name.
#include "registers/ui/register_procedures.h"

#include "registers/ui/catalogue_browse.h"
#include "registers/ui/catalogue_form.h"
#include "registers/ui/pesquisa_preco.h"
#include "registers/ui/reajusta_precos.h"
#include "shell/app_state.h"

namespace registers {

// Fills the name-to-factory map; each factory creates a new window for the ProcedureContext it is
// given.
void installRegisterProcedures(shell::AppState& app)
{
    auto& procedures = app.services.procedures;
    // Every catalogue gets a browse under its kind's browse name. try_emplace leaves an entry that
    // is already there, so an earlier registration wins. The lambda captures the catalogue by
    // value, so each factory builds its own catalogue.
    for (const Catalogue catalogue : catalogues()) {
        procedures.try_emplace(catalogueKind(catalogue).browse,
                               [catalogue](shell::ProcedureContext& c) -> QWidget* {
                                   return new CatalogueBrowse(c, catalogue);
                               });
    }
    // Only these two catalogues get a form procedure under their kind's form name.
    for (const Catalogue catalogue : {Catalogue::Marcas, Catalogue::Vistorias}) {
        procedures.try_emplace(catalogueKind(catalogue).form,
                               [catalogue](shell::ProcedureContext& c) -> QWidget* {
                                   return new CatalogueForm(c, catalogue);
                               });
    }
    procedures.try_emplace(QStringLiteral("PesquisaPreco"),
                           [](shell::ProcedureContext& c) -> QWidget* {
                               return new PesquisaPreco(c);
                           });
    procedures.try_emplace(QStringLiteral("ReajustaPrecos"),
                           [](shell::ProcedureContext& c) -> QWidget* {
                               return new ReajustaPrecos(c);
                           });
}

} // namespace registers
