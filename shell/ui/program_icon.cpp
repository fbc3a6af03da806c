/*
 * Returns the programs' icon, loaded from a Qt resource path once the shell's resources are
 * initialized.
 */
#include "shell/ui/program_icon.h"

#include "shell/ui/shell_resources.h"

namespace shell {

QIcon programIcon()
{
    initShellResources();
    return QIcon(QStringLiteral(":/shell/vestrina.png"));
}

} // namespace shell
