#pragma once
// The delivery lists of the order follow-up and the cash-withdrawal report, on the report
// frame: items to be delivered, unpaid orders by client, unsettled orders by date, and the
// withdrawals of a period. Each report takes the range values when its run starts.

#include "shell/reporting/report_frame.h"
#include "shell/reporting/report_range.h"

#include <memory>

namespace orders {

// ItensASeremEntregues: open orders whose forecast delivery date lies in Data1..Data2, of the
// deliverers Numero1..Numero2, by deliverer, collection kind, forecast date and order.
shell::reporting::ReportProcedureSettings itensASeremEntreguesSettings();
shell::reporting::ReportRangeSetup itensASeremEntreguesRange();
std::unique_ptr<shell::reporting::ReportJob> makeItensASeremEntregues(
    shell::ProcedureContext& context);

// ItensNaoEntregues: orders entered in Data1..Data2, of the deliverers Numero1..Numero2, whose
// payments fall short of their amount, of one client (Cliente1, without regard to case) or of
// every client; by deliverer and client name, with totals of the items' prices per order,
// client and deliverer.
shell::reporting::ReportProcedureSettings itensNaoEntreguesSettings();
shell::reporting::ReportRangeSetup itensNaoEntreguesRange();
std::unique_ptr<shell::reporting::ReportJob> makeItensNaoEntregues(shell::ProcedureContext& context);

// ItensNaoEntreguesData: orders not settled, entered in Data1..Data2, of the deliverers
// Numero1..Numero2; by deliverer and entry date, with totals per order, date and deliverer.
shell::reporting::ReportProcedureSettings itensNaoEntreguesDataSettings();
shell::reporting::ReportRangeSetup itensNaoEntreguesDataRange();
std::unique_ptr<shell::reporting::ReportJob> makeItensNaoEntreguesData(
    shell::ProcedureContext& context);

// RelatorioDeSangria: the withdrawals dated Data1..Data2 (the till's, under deliverer 1, and
// the money handed back at hand-overs, under the order's deliverer), by deliverer and date,
// with totals per date and per deliverer.
shell::reporting::ReportProcedureSettings relatorioDeSangriaSettings();
shell::reporting::ReportRangeSetup relatorioDeSangriaRange();
std::unique_ptr<shell::reporting::ReportJob> makeRelatorioDeSangria(shell::ProcedureContext& context);

} // namespace orders
