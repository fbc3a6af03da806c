// The client and deliverer procedures by name.
#include "registers/ui/client_procedures.h"

#include "registers/ui/lookup_entregador.h"
#include "registers/ui/pesquisa_clientes.h"
#include "registers/ui/pesquisa_entregador.h"
#include "shell/app_state.h"

namespace registers {

namespace {

template <class Window>
void add(shell::AppState& app, const char* name)
{
    // operator[] creates an empty slot for a new name, so only an empty slot is filled. Each
    // registered procedure builds its window from the context alone, with no parent.
    auto& slot = app.services.procedures[QString::fromLatin1(name)];
    if (!slot)
        slot = [](shell::ProcedureContext& context) -> QWidget* { return new Window(context); };
}

} // namespace

void installClientProcedures(shell::AppState& app)
{
    add<PesquisaClientes>(app, "PesquisaClientes");
    add<PesquisaEntregador>(app, "PesquisaEntregador");
    add<LookupEntregador>(app, "LookupEntregador");
}

} // namespace registers
