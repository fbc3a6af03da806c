// Shows the browse of the test table with its child list in an MDI area that fills the screen,
// at the screen font given, for the seconds given: for looking at it (and taking a picture of
// the screen) on a real display. Arguments: [font points, 0 for the default] [seconds] [row].
#include "tests/shell/frames/ui/teste_browse.h"

#include "shell/app_state.h"
#include "shell/ui/appearance_services.h"

#include <QApplication>
#include <QMdiArea>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <cstdlib>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const int points = argc > 1 ? std::atoi(argv[1]) : 0;
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 20;
    const int row = argc > 3 ? std::atoi(argv[3]) : 6;

    frames_test::TesteData data(600);
    if (!frames_test::addLines(*data.context, 600))
        return 1;
    shell::AppState& app = data.program.app;
    shell::installAppearanceServices(app);
    if (points > 0) {
        app.screenFont.name = QStringLiteral("DejaVu Sans");
        app.screenFont.size = points;
    }
    QMdiArea area;
    area.showMaximized();
    auto context = std::make_unique<shell::ProcedureContext>(app);
    auto* browse = new frames_test::TesteBrowse(*context);
    browse->adoptContext(std::move(context));
    browse->openInArea(area);
    QCoreApplication::processEvents();
    for (int i = 0; i < row; ++i)
        QTest::keyClick(browse->listWidget(), Qt::Key_Down);
    QTimer::singleShot(seconds * 1000, &application, &QApplication::quit);
    return application.exec();
}
