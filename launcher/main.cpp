// menu_vesk: the launcher that starts the main program, the bulk-deletion utility, the manual
// and the shop's web pages.
#include "launcher/ui/launcher_main.h"
#include "platform/process/display_check.h"
#include "platform/process/ui/root_refusal.h"
#include "shell/ui/program_start.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // Run by root, the program stops here: nothing of the shop's was read, made or opened.
    platform::process::refuseRoot("menu_vesk");
    // Without a display it can open, it says why here, before Qt would abort in English.
    platform::process::refuseWithoutDisplay(argc, argv);
    QApplication application(argc, argv);
    shell::prepareProgram(QStringLiteral("menu_vesk"));
    return launcher::LauncherMain();
}
