// Qt's pt_BR catalogues, installed on the application at start.
#include "shell/ui/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace shell {

QString qtTranslationsFolder()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

bool installQtTranslations(const QString& folder)
{
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    QLocale::setDefault(brazil);
    const QString from = folder.isEmpty() ? qtTranslationsFolder() : folder;
    // "qt_pt_BR" gathers the catalogues of every Qt module; when it or one of the catalogues it
    // names is missing, the one of the widgets and dialogs alone still serves.
    for (const char* catalogue : {"qt", "qtbase"}) {
        auto* translator = new QTranslator(QCoreApplication::instance());
        if (translator->load(brazil, QString::fromLatin1(catalogue), QStringLiteral("_"), from)
            && QCoreApplication::installTranslator(translator))
            return true;
        delete translator;
    }
    return false;
}

} // namespace shell
