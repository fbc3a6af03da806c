// The program's composition root for window procedures.
#include "program/procedures.h"

#include "audit/ui/audit_procedures.h"
#include "exchange/ui/exchange_procedures.h"
#include "orders/ui/cadastra_itens_servico.h"
#include "orders/ui/followup_procedures.h"
#include "orders/ui/order_procedures.h"
#include "printing/ui/print_services.h"
#include "registers/ui/client_procedures.h"
#include "registers/ui/register_procedures.h"
#include "reports/grids/ui/grid_procedures.h"
#include "reports/ui/catalogue_lists.h"
#include "shell/datafolder/ui/program_setup.h"
#include "shell/mainframe/ui/mostra_registro.h"
#include "shell/settings/ui/pesquisa_usuarios.h"

namespace program {

void registerProcedures(shell::AppState& app)
{
    shell::installShellWindows(app);
    shell::registerShopSettings(app);
    shell::datafolder::registerProgramSetup(app);
    reports::installReportProcedures(app);   // the lists of "&C-Relatórios"
    registers::installRegisterProcedures(app);   // the catalogue, the prices and their readjustment
    registers::installClientProcedures(app);     // clients, deliverers and their lookups
    printing::installPrintingProcedures(app);    // order notes, tags and labels
    exchange::installExchangeProcedures(app);    // exports, bulk deletions, the cash book
    orders::installItemProcedures(app);          // the item form and the remarks picker
    orders::installFollowUpProcedures(app);      // order browse, history, withdrawals, lists
    reports::installGridProcedures(app);         // the grids of "&6-Grades"
    audit::installAuditProcedures(app);          // the audit hooks, browses and restores
    orders::installOrderProcedures(app);         // the order form, payments, photo editor
}

} // namespace program
