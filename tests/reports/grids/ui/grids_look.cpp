// Shows a grid parameter window (in an MDI area that fills the screen) or the grid settings
// window at the screen font given, for the seconds given: for looking at it (and taking a
// picture of the screen) on a real display. "progresso" writes a year of a busy shop (the
// orders given by VESTRINA_GRID_ORDERS, 300,000 by default, three items each) and runs the
// item grid over it into a PDF, to look at the fill's progress window; "vazio" runs the item
// grid over a shop without orders, to look at its notice that nothing will be printed (the
// program's own message window). Arguments:
// [movimento|notas|tecido|mensal|config|progresso|vazio] [font points, 0 for the default]
// [seconds].
#include "reports/grids/ui/crosstab_settings_window.h"
#include "reports/grids/ui/grid_parameter_window.h"
#include "reports/grids/ui/grid_report_procedure.h"
#include "platform/tables/typed.h"
#include "shell/reporting/report_range.h"
#include "shell/reporting/ui/report_frame_window.h"
#include "startup/tables/itens.h"
#include "startup/tables/servico.h"
#include "tests/reports/grids/year_of_orders.h"
#include "tests/reports/scripted_report_windows.h"
#include "shell/app_state.h"
#include "tests/shell/frame_fixture.h"
#include "tests/shell/ui/look_program.h"

#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

// The program's own questions, but the output already chosen: PDF.
class PdfChosen final : public shell::reporting::ReportQuestions {
public:
    explicit PdfChosen(std::unique_ptr<shell::reporting::ReportQuestions> program)
        : m_program(std::move(program))
    {
    }
    int ask(const shell::reporting::ReportQuestion& q) override { return m_program->ask(q); }
    std::optional<shell::reporting::ReportOutput>
    chooseOutput(const std::vector<shell::reporting::ReportOutput>&) override
    {
        return shell::reporting::ReportOutput::Pdf;
    }

private:
    std::unique_ptr<shell::reporting::ReportQuestions> m_program;
};

} // namespace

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
    shell::reportRange(app).numero1 = 1;
    shell::reportRange(app).numero2 = 999999;
    shell::reportRange(app).numero3 = 1;
    shell::reportRange(app).numero4 = 2023;
    shell::reportRange(app).numero5 = 12;
    shell::reportRange(app).numero6 = 2023;
    shell::reportRange(app).cliente1 = QStringLiteral("MARIA DA CONCEIÇÃO GONÇALVES");
    shell::ProcedureContext context(app);
    QMdiArea area;
    area.showMaximized();
    QCoreApplication::processEvents();
    std::unique_ptr<reports::grids::CrosstabSettingsWindow> settings;
    report_frame_test::ScriptedQuestions questions;
    report_frame_test::RecordingDelivery delivery;
    if (which == QLatin1String("progresso")) {
        const int orders = qEnvironmentVariableIsSet("VESTRINA_GRID_ORDERS")
                               ? qEnvironmentVariableIntValue("VESTRINA_GRID_ORDERS")
                               : 300000;
        test_support::writeYearOfOrders(context, orders);
        shell::reportRange(app).cliente1.clear();
        questions.output = shell::reporting::ReportOutput::Pdf;
        reports::grids::GridWindows windows;
        windows.windows = report_frame_test::scriptedWindows(questions, delivery);
        const QString pdf = QDir(app.folders.work).filePath(QStringLiteral("grade.PDF"));
        windows.choosePdfFile = [pdf](QWidget*, const QString&) { return pdf; };
        windows.confirmSettings = [](QWidget*, reports::grids::CrosstabSettings&) {
            return true;
        };
        windows.askSelection = [](shell::ProcedureWindow&, reports::grids::FillKind,
                                  std::function<void(bool)> done) {
            // The grid starts once the screen shows the frame, as after the parameter window.
            QTimer::singleShot(2000, [done = std::move(done)] {
                std::fprintf(stderr, "fill starts\n");
                done(true);
            });
        };
        auto* window = new reports::grids::GridReportProcedure(
            context, *reports::grids::findGridMember(QStringLiteral("GradeMovimentoItensCT")),
            windows);
        window->openInArea(area);
        QObject::connect(window, &QObject::destroyed, [] { std::fprintf(stderr, "grid ended\n"); });
    } else if (which == QLatin1String("vazio")) {
        shell::reportRange(app).cliente1.clear();
        reports::grids::GridWindows windows;
        windows.windows = [](QWidget& window, shell::AppState& state) {
            shell::reporting::ReportWindows w =
                shell::reporting::programReportWindows(window, state);
            w.questions = std::make_unique<PdfChosen>(std::move(w.questions));
            return w;
        };
        const QString pdf = QDir(app.folders.work).filePath(QStringLiteral("grade.PDF"));
        windows.choosePdfFile = [pdf](QWidget*, const QString&) { return pdf; };
        windows.askSelection = [](shell::ProcedureWindow&, reports::grids::FillKind,
                                  std::function<void(bool)> done) {
            QTimer::singleShot(1000, [done = std::move(done)] { done(true); });
        };
        auto* window = new reports::grids::GridReportProcedure(
            context, *reports::grids::findGridMember(QStringLiteral("GradeMovimentoItensCT")),
            windows);
        window->openInArea(area);
    } else if (which == QLatin1String("config")) {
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
