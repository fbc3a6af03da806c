#include "registers/ui/register_procedures.h"

namespace registers {

void installRegisterProcedures(shell::AppState&)
{
}

} // namespace registers
