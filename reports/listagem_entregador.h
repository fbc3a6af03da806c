#pragma once
// ListagemEntregador: the deliverers of ENTREGADOR in name order: code, name and commission.

#include "shell/reporting/report_frame.h"

#include <memory>

namespace reports {

shell::reporting::ReportProcedureSettings listagemEntregadorSettings();
// The job in `context`: ENTREGADOR and USUARIO, read in CHAVE_02 order.
std::unique_ptr<shell::reporting::ReportJob> makeListagemEntregador(shell::ProcedureContext& context);

} // namespace reports
