// Shows a grid parameter window (in an MDI area that fills the screen) or the grid settings
// window at the screen font given, for the seconds given: for looking at it (and taking a
// picture of the screen) on a real display. Arguments:
// [movimento|notas|tecido|mensal|config] [font points, 0 for the default] [seconds].
#include "reports/grids/ui/crosstab_settings_window.h"
#include "reports/grids/ui/grid_parameter_window.h"
#include "shell/app_state.h"
#include "tests/shell/frame_fixture.h"
#include "tests/shell/ui/look_program.h"

#include <QApplication>
#include <QMdiArea>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const frame_test::Look look(argc, argv, "movimento");
    const QString& which = look.which;

    frame_test::Program program;
    shell::AppState& app = program.app;
    frame_test::lookAppearance(app, look.points);
    if (look.points > 0)
        QApplication::setFont(QFont(app.screenFont.name, look.points));
    app.reportRange.numero1 = 1;
    app.reportRange.numero2 = 999999;
    app.reportRange.numero3 = 1;
    app.reportRange.numero4 = 2023;
    app.reportRange.numero5 = 12;
    app.reportRange.numero6 = 2023;
    app.reportRange.cliente1 = QStringLiteral("MARIA DA CONCEIÇÃO GONÇALVES");
    shell::ProcedureContext context(app);
    QMdiArea area;
    area.showMaximized();
    QCoreApplication::processEvents();
    std::unique_ptr<reports::grids::CrosstabSettingsWindow> settings;
    if (which == QLatin1String("config")) {
        const auto* member =
            reports::grids::findGridMember(QStringLiteral("GradeMovimentoItensTecidoCT"));
        settings = std::make_unique<reports::grids::CrosstabSettingsWindow>(
            reports::grids::defaultSettings(*member), &area);
        settings->show();
    } else {
        using reports::grids::FillKind;
        const FillKind kind = which == QLatin1String("notas")    ? FillKind::OrderTotals
                              : which == QLatin1String("tecido") ? FillKind::ItemFabricMovement
                              : which == QLatin1String("mensal")
                                  ? FillKind::MonthlyItemMovement
                                  : FillKind::ItemMovement;
        auto* window = new reports::grids::GridParameterWindow(context, kind);
        window->openInArea(area);
    }
    QTimer::singleShot(look.seconds * 1000, &application, &QApplication::quit);
    return application.exec();
}
