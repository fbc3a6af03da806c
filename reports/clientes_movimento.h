#pragma once
// Clientes_com_movimento and Clientes_sem_movimento: the clients of a neighbourhood or
// postal-code range that did, or did not, bring an order entered in a period; three lines
// each with the credit status as a colour word.

#include "shell/reporting/report_frame.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace shell {
struct ReportRange;
}

namespace reports {

enum class Movement { With, Without };

shell::reporting::ReportProcedureSettings clientesMovimentoSettings(Movement movement);
// The job in `context`: the clients clientRangeSource() takes (CLIENTES, SERVICO, USUARIO),
// each printed when it has (With) or has not (Without) an order of any state entered from Data1
// to Data2, both inclusive.
std::unique_ptr<shell::reporting::ReportJob>
makeClientesMovimento(Movement movement, shell::ProcedureContext& context,
                      const shell::ReportRange& range);

// "VERDE", "AMARE" or "VERME" for the credit status 1, 2 or 3; blank for any other.
QString statusWord(std::uint8_t status);

} // namespace reports
