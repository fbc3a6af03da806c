// menu_vesk: the launcher that starts the main program, the bulk-deletion utility, the manual
// and the shop's web pages.
#include "launcher/ui/launcher_main.h"
#include "shell/ui/program_start.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    shell::prepareProgram(QStringLiteral("menu_vesk"));
    return launcher::LauncherMain();
}
