#pragma once
// ListagemRoupa: the garments of ROUPA in name order: code and name.

#include "reports/report_frame.h"

#include <memory>

namespace reports {

ReportProcedureSettings listagemRoupaSettings();
// The job in `context`: ROUPA and USUARIO, read in CHAVE_02 order.
std::unique_ptr<ReportJob> makeListagemRoupa(shell::ProcedureContext& context);

} // namespace reports
