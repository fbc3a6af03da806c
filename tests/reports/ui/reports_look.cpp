// Shows one selection window of the shop's reports (by its procedure's name) in an MDI area that
// fills the screen, over the small shop of the report tests, at the screen font given, for the
// seconds given: for looking at it (and taking a picture of the screen) on a real display.
// Arguments: [procedure] [font points, 0 for the default] [seconds].
#include "reports/ui/catalogue_lists.h"
#include "shell/reporting/report_range.h"
#include "tests/reports/shop_reports_fixture.h"
#include "tests/shell/ui/look_program.h"

#include <QApplication>
#include <QMdiArea>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const frame_test::Look look(argc, argv, "NotasPagas");

    frame_test::Program program;
    shell::AppState& app = program.app;
    frame_test::lookAppearance(app, look.points);
    reports::installReportProcedures(app);
    shell::ProcedureContext context(app);
    shop_reports_test::writeShop(context);
    shell::reportRange(app) = shop_reports_test::march();
    shell::reportRange(app).cliente1 = QStringLiteral("Maria da Silva");
    shell::reportRange(app).bairroCep = QStringLiteral("C");
    shell::reportRange(app).cep1 = QStringLiteral("20000000");
    shell::reportRange(app).cep2 = QStringLiteral("22999999");

    QMdiArea area;
    area.showMaximized();
    QCoreApplication::processEvents();
    const auto it = app.services.procedures.find(look.which);
    if (it == app.services.procedures.end())
        return 1;
    auto* window = qobject_cast<shell::ProcedureWindow*>(it->second(context));
    if (!window || !window->openInArea(area))
        return 1;
    QTimer::singleShot(look.seconds * 1000, &application, &QApplication::quit);
    return application.exec();
}
