// Shows one selection window of the shop's reports (by its procedure's name) in an MDI area that
// fills the screen, over the small shop of the report tests, at the screen font given, for the
// seconds given: for looking at it (and taking a picture of the screen) on a real display.
// Arguments: [procedure] [font points, 0 for the default] [seconds].
#include "reports/ui/catalogue_lists.h"
#include "shell/ui/appearance_services.h"
#include "tests/reports/shop_reports_fixture.h"

#include <QApplication>
#include <QMdiArea>
#include <QTimer>

#include <cstdlib>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QString name = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("NotasPagas");
    const int points = argc > 2 ? std::atoi(argv[2]) : 0;
    const int seconds = argc > 3 ? std::atoi(argv[3]) : 20;

    frame_test::Program program;
    shell::AppState& app = program.app;
    shell::installAppearanceServices(app);
    reports::installReportProcedures(app);
    if (points > 0) {
        app.screenFont.name = QStringLiteral("DejaVu Sans");
        app.screenFont.size = points;
    }
    shell::ProcedureContext context(app);
    shop_reports_test::writeShop(context);
    app.reportRange = shop_reports_test::march();
    app.reportRange.cliente1 = QStringLiteral("Maria da Silva");
    app.reportRange.bairroCep = QStringLiteral("C");
    app.reportRange.cep1 = QStringLiteral("20000000");
    app.reportRange.cep2 = QStringLiteral("22999999");

    QMdiArea area;
    area.showMaximized();
    QCoreApplication::processEvents();
    const auto it = app.services.procedures.find(name);
    if (it == app.services.procedures.end())
        return 1;
    auto* window = qobject_cast<shell::ProcedureWindow*>(it->second(context));
    if (!window || !window->openInArea(area))
        return 1;
    QTimer::singleShot(seconds * 1000, &application, &QApplication::quit);
    return application.exec();
}
