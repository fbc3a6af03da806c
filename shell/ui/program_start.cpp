// The programs' common start.
#include "shell/ui/program_start.h"

#include "shell/numeric_locale.h"
#include "shell/ui/alt_keys.h"
#include "shell/ui/mnemonic_letters.h"
#include "shell/ui/program_icon.h"
#include "shell/ui/qt_translations.h"
#include "shell/ui/held_keys.h"
#include "shell/ui/input_judge.h"

#include <QApplication>
#include <QDebug>

namespace shell {

void prepareProgram(const QString& name)
{
    keepNumbersInCLocale();
    QApplication::setApplicationName(name);
    QApplication::setWindowIcon(programIcon());
    if (!installQtTranslations())
        qWarning().noquote() << "traduções do Qt (pt_BR) ausentes em" << qtTranslationsFolder();
    // Before the watch of the keys: the filter installed first runs last, so the watch sees
    // every key given, also an Alt+letter that then does nothing.
    installAltKeys();
    installMnemonicLetters();
    watchInput();
    keepRepeatsWithTheirPress();
}

} // namespace shell
