// Saves a theme in "Temas" as a clerk does, on the program folder given and as the user the
// process runs as: "1-Seleciona um tema" answered with STYLE_FILE, then "3-Ativa o tema
// selecionado". For the install's check that the shop's user can save a theme in the folders the
// README's install makes. Prints every message the window gave and ends with 0 when the choice
// and the switch were stored and the sheet is on the program, 1 otherwise.
//
//     temas_child PROGRAM_FOLDER STYLE_FILE        (QT_QPA_PLATFORM=offscreen)
#include "shell/mainframe/ui/temas.h"
#include "shell/procedure_context.h"
#include "tests/shell/frame_fixture.h"

#include "platform/ini/ini_file.h"

#include <QApplication>
#include <QFile>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QTextStream out(stdout);
    if (argc != 3) {
        out << "uso: temas_child PASTA_DO_PROGRAMA ARQUIVO_DE_ESTILO\n";
        return 1;
    }
    frame_test::Program program;
    program.app.folders.program = QString::fromLocal8Bit(argv[1]);
    const QString style = QString::fromLocal8Bit(argv[2]);
    shell::ProcedureContext context(program.app);   // outlives the window in the area
    QMdiArea area;
    area.show();
    QPointer<shell::Temas> window = new shell::Temas(context);
    window->setFileChooser([&](QWidget*, const QString&) { return style; });
    if (!window->openInArea(area)) {
        out << "Temas não abriu\n";
        return 1;
    }
    window->button(QStringLiteral("Tema1"))->click();
    window->button(QStringLiteral("Tema3"))->click();
    for (const QString& text : program.sink.texts())
        out << text << "\n";

    const platform::ini::IniFile kit(shell::stylesIniPath(program.app.folders.program));
    QFile sheet(style);
    const bool stored =
        platform::ini::normalizePath(kit.value(shell::StylesKitSection, QStringLiteral("Theme"),
                                               QString()))
            == style
        && kit.value(shell::StylesKitSection, QStringLiteral("Enabled"), QString())
               == QStringLiteral("1")
        && sheet.open(QIODevice::ReadOnly)
        && qApp->styleSheet() == QString::fromUtf8(sheet.readAll());
    out << (stored ? "tema gravado em " : "tema não gravado em ")
        << shell::stylesIniPath(program.app.folders.program) << "\n";
    return stored && program.sink.shown.empty() ? 0 : 1;
}
