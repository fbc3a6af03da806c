// Qt's pt_BR catalogues, installed on the application at start.
#include "shell/ui/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace shell {

namespace {

// Texts of Qt that its pt_BR catalogue leaves in English: the kinds of entry the file dialogs
// show in their "Tipo" column.
class MissingQtTexts final : public QTranslator {
public:
    using QTranslator::QTranslator;

    bool isEmpty() const override { return false; }

    QString translate(const char* context, const char* sourceText, const char*,
                      int) const override
    {
        struct Text { const char* context; const char* source; const char* portuguese; };
        static constexpr Text texts[] = {
            {"QAbstractFileIconProvider", "Drive", "Unidade"},
            {"QAbstractFileIconProvider", "Folder", "Pasta"},
            {"QAbstractFileIconProvider", "File Folder", "Pasta de arquivos"},
            {"QAbstractFileIconProvider", "Shortcut", "Atalho"},
            {"QAbstractFileIconProvider", "Unknown", "Desconhecido"},
        };
        for (const Text& t : texts) {
            if (qstrcmp(context, t.context) == 0 && qstrcmp(sourceText, t.source) == 0)
                return QString::fromUtf8(t.portuguese);
        }
        return {};
    }
};

} // namespace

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
            && QCoreApplication::installTranslator(translator)) {
            // Asked first; it answers only what the catalogue lacks.
            QCoreApplication::installTranslator(new MissingQtTexts(translator));
            return true;
        }
        delete translator;
    }
    return false;
}

} // namespace shell
