#pragma once
// ListagemRoupa: the garments of ROUPA in name order: code and name.

#include "shell/reporting/report_frame.h"

#include <memory>

namespace reports {

shell::reporting::ReportProcedureSettings listagemRoupaSettings();
// The job in `context`: ROUPA and USUARIO, read in CHAVE_02 order.
std::unique_ptr<shell::reporting::ReportJob> makeListagemRoupa(shell::ProcedureContext& context);

} // namespace reports
