// Shows one of the frame's small windows in an MDI area that fills the screen, at the screen font
// given, for the seconds given: for looking at it (and taking a picture of the screen) on a real
// display. Arguments: [acesso|fontes|cor|backup] [font points, 0 for the default] [seconds].
// "fontes" opens the font dialog, "cor" then its colour dialog; "backup" the backup notice.
#include "shell/mainframe/ui/fontes.h"
#include "shell/mainframe/ui/menu_acesso_rapido.h"
#include "shell/ui/backup_reminder.h"
#include "shell/ui/qt_translations.h"
#include "tests/shell/frame_fixture.h"
#include "tests/shell/ui/look_program.h"
#include "tests/shell/ui/open_in_area.h"

#include <QApplication>
#include <QFontDialog>
#include <QMdiArea>
#include <QPushButton>
#include <QTimer>

using namespace shell;

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    (void)installQtTranslations();   // Qt's dialogs in Portuguese, as in the program
    const frame_test::Look look(argc, argv, "acesso");

    frame_test::Program program;
    AppState& app = program.app;
    app.operatorSession.administrator = true;
    frame_test::lookAppearance(app, look.points);
    QMdiArea area;
    area.showMaximized();
    QCoreApplication::processEvents();
    ProcedureContext context(app);
    if (look.which == QLatin1String("fontes") || look.which == QLatin1String("cor")) {
        auto* fontes = frame_test::openInArea<Fontes>(app, area);
        const bool color = look.which == QLatin1String("cor");
        QTimer::singleShot(500, fontes, [fontes, color] {
            // Once the font dialog shows, its colour button opens the colour dialog.
            if (color)
                QTimer::singleShot(800, [] {
                    auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
                    if (auto* b = dialog ? dialog->findChild<QPushButton*>(QStringLiteral(
                                               "CorDaFonte"))
                                         : nullptr)
                        QTimer::singleShot(0, b, &QPushButton::click);
                });
            fontes->button(QStringLiteral("SelecionaFonte"))->click();
        });
    } else if (look.which == QLatin1String("backup")) {
        QTimer::singleShot(300, &area, [&context, &area] { Avisa_backup(context, &area); });
    } else {
        frame_test::openInArea<MenuAcessoRapido>(app, area);
    }
    QTimer::singleShot(look.seconds * 1000, &application, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
        QApplication::exit(0);
    });
    return application.exec();
}
