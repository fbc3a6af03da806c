#pragma once
// ListagemCor: the colours of COR in name order: code and name.

#include "shell/reporting/report_frame.h"

#include <memory>

namespace reports {

shell::reporting::ReportProcedureSettings listagemCorSettings();
// The job in `context`: COR and USUARIO, read in CHAVE_02 order.
std::unique_ptr<shell::reporting::ReportJob> makeListagemCor(shell::ProcedureContext& context);

} // namespace reports
