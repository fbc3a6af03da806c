// The follow-up procedures by name.
#include "orders/ui/followup_procedures.h"

#include "orders/delivery_lists.h"
#include "orders/ui/cadastra_sangria.h"
#include "orders/ui/estorna_nota.h"
#include "orders/ui/fechamento_do_mes.h"
#include "orders/ui/followup_calls_internal.h"
#include "orders/ui/muda_entregador.h"
#include "orders/ui/pesquisa_baixas.h"
#include "orders/ui/pesquisa_sangria.h"
#include "orders/ui/pesquisa_servico.h"
#include "shell/app_state.h"
#include "shell/called_procedures.h"
#include "shell/reporting/ui/report_range_window.h"
#include "shell/ui/procedure_calls.h"

namespace orders {

using namespace shell::frames;
using namespace shell::reporting;

namespace {

// Each opening constructs a new W with just the context.
template <class W>
shell::ProcedureFactory plain()
{
    return [](shell::ProcedureContext& context) -> QWidget* { return new W(context); };
}

// Each report is described by four parts: its range setup, its settings, its job maker and whether
// the range window offers the client lookup.
struct RangeReport {
    ReportRangeSetup (*range)();
    ReportProcedureSettings (*settings)();
    std::unique_ptr<ReportJob> (*make)(shell::ProcedureContext&);
    bool clientLookup;
};

// The range window of a report: "&Sim" runs the report in the window's context.
shell::ProcedureFactory rangeWindow(const RangeReport& r, ReportWindowsFactory windows)
{
    // The range setup and settings are read again at each opening, not once at install.
    return [r, windows](shell::ProcedureContext& context) -> QWidget* {
        const ReportProcedureSettings settings = r.settings();
        const auto make = r.make;
        // The report window the range window opens runs in the context that window is given, with
        // the settings captured by value.
        shell::ProcedureWindow::Factory report =
            [settings, make, windows](shell::ProcedureContext& c) -> shell::ProcedureWindow* {
            return new ReportProcedure(c, settings, make, windows);
        };
        shell::ProcedureWindow::Factory lookup;
        // Without a client lookup, the factory passed stays empty.
        if (r.clientLookup) {
            lookup = [](shell::ProcedureContext& c) {
                return shell::makeNamedProcedureWindow(
                    c, QString::fromLatin1(shell::called::PesquisaClientes));
            };
        }
        return new ReportRangeWindow(context, r.range(), std::move(report), std::move(lookup));
    };
}

} // namespace

void installFollowUpProcedures(shell::AppState& app, ReportWindowsFactory windows)
{
    auto& procedures = app.services.procedures;
    // A name already holding a factory keeps it, so procedures installed earlier under the same
    // name win.
    const auto add = [&procedures](const char* name, shell::ProcedureFactory factory) {
        auto& slot = procedures[QString::fromLatin1(name)];
        if (!slot)
            slot = std::move(factory);
    };
    // These two searches go through singleCopyFactory with their names. Each other window gets a
    // new instance per opening.
    add("PesquisaServico", singleCopyFactory<PesquisaServico>(QStringLiteral("PesquisaServico")));
    add("PesquisaBaixas", singleCopyFactory<PesquisaBaixas>(QStringLiteral("PesquisaBaixas")));
    add("PesquisaSangria", plain<PesquisaSangria>());
    add("CadastraSangria", plain<CadastraSangria>());
    add("MudaEntregador", plain<MudaEntregador>());
    add("EstornaNota", plain<EstornaNota>());
    add("FechamentoDoMes", plain<FechamentoDoMes>());
    // Only the report of items not delivered has the client lookup.
    const RangeReport reports[] = {
        {itensASeremEntreguesRange, itensASeremEntreguesSettings, makeItensASeremEntregues,
         false},
        {itensNaoEntreguesRange, itensNaoEntreguesSettings, makeItensNaoEntregues, true},
        {itensNaoEntreguesDataRange, itensNaoEntreguesDataSettings, makeItensNaoEntreguesData,
         false},
        {relatorioDeSangriaRange, relatorioDeSangriaSettings, makeRelatorioDeSangria, false},
    };
    for (const RangeReport& r : reports) {
        // Each report is registered under the procedureName of its own range setup, and an
        // existing entry under that name is kept.
        const QString name = r.range().procedureName;
        auto& slot = procedures[name];
        if (!slot)
            slot = rangeWindow(r, windows);
    }
}

} // namespace orders
