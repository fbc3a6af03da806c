#pragma once
// ListagemTecido: the fabrics of TECIDO in name order: code and name.

#include "shell/reporting/report_frame.h"

#include <memory>

namespace reports {

shell::reporting::ReportProcedureSettings listagemTecidoSettings();
// The job in `context`: TECIDO and USUARIO, read in CHAVE_02 order.
std::unique_ptr<shell::reporting::ReportJob> makeListagemTecido(shell::ProcedureContext& context);

} // namespace reports
