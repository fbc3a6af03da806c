// menu_vesk: the launcher that starts the main program, the bulk-deletion utility, the manual
// and the shop's web pages.
#include "launcher/ui/launcher_main.h"
#include "shell/numeric_locale.h"
#include "shell/ui/program_icon.h"
#include "shell/ui/qt_translations.h"

#include <QApplication>
#include <QDebug>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    shell::keepNumbersInCLocale();
    QApplication::setApplicationName(QStringLiteral("menu_vesk"));
    QApplication::setWindowIcon(shell::programIcon());
    if (!shell::installQtTranslations())
        qWarning().noquote() << "traduções do Qt (pt_BR) ausentes em"
                             << shell::qtTranslationsFolder();
    return launcher::LauncherMain();
}
