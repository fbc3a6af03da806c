// apagalote: the utility that removes old orders in bulk, with their items and payments, from a
// chosen data folder.
#include "bulkdelete/ui/bulk_delete_main.h"
#include "shell/numeric_locale.h"
#include "shell/ui/program_icon.h"
#include "shell/ui/qt_translations.h"

#include <QApplication>
#include <QDebug>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    shell::keepNumbersInCLocale();
    QApplication::setApplicationName(QStringLiteral("apagalote"));
    QApplication::setWindowIcon(shell::programIcon());
    if (!shell::installQtTranslations())
        qWarning().noquote() << "traduções do Qt (pt_BR) ausentes em"
                             << shell::qtTranslationsFolder();
    return bulkdelete::BulkDeleteMain();
}
