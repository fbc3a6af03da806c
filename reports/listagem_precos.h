#pragma once
// ListagemPrecos: the price table in the order of the garment and fabric names stored in each
// price row, printed with the current names of the garment and fabric registers.

#include "shell/reporting/report_frame.h"

#include <memory>

namespace reports {

shell::reporting::ReportProcedureSettings listagemPrecosSettings();
// The job in `context`: PRECO (read in CHAVE_02 order), ROUPA, TECIDO and USUARIO.
std::unique_ptr<shell::reporting::ReportJob> makeListagemPrecos(shell::ProcedureContext& context);

} // namespace reports
