// Shows a grid parameter window (in an MDI area that fills the screen) or the grid settings
// window at the screen font given, for the seconds given: for looking at it (and taking a
// picture of the screen) on a real display. "progresso" writes a year of a busy shop (the
// orders given by VESTRINA_GRID_ORDERS, 300,000 by default, three items each) and runs the
// item grid over it into a PDF, to look at the fill's progress window. Arguments:
// [movimento|notas|tecido|mensal|config|progresso] [font points, 0 for the default] [seconds].
#include "reports/grids/ui/crosstab_settings_window.h"
#include "reports/grids/ui/grid_parameter_window.h"
#include "reports/grids/ui/grid_report_procedure.h"
#include "platform/tables/typed.h"
#include "shell/reporting/report_range.h"
#include "startup/tables/itens.h"
#include "startup/tables/servico.h"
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

// A year of orders of seven deliverers and 5,000 clients, three of thirty garments each.
void writeYear(shell::ProcedureContext& context, int orders)
{
    static const char* const garments[] = {
        "Camisa", "Calça", "Vestido", "Blusa", "Saia", "Terno", "Paletó", "Casaco", "Jaqueta",
        "Edredom", "Cobertor", "Colcha", "Cortina", "Tapete", "Toalha", "Lençol", "Fronha",
        "Gravata", "Bermuda", "Macacão", "Sobretudo", "Roupão", "Pijama", "Uniforme", "Colete",
        "Moletom", "Cachecol", "Manta", "Almofada", "Capa"};
    auto& servico = context.useTable(startup::servicoTable());
    auto& itens = context.useTable(startup::itensTable());
    platform::tables::Transaction tx(context.tables(), {&servico, &itens}, 60000);
    const platform::DayNumber first = *platform::dayNumberFromDate(2023, 1, 1);
    for (int n = 0; n < orders; ++n) {
        servico.rec = {};
        servico.rec.codigoEntregador = 1 + n % 7;
        servico.rec.numeroServico = *platform::Decimal<9, 0>::fromRaw(n + 1);
        servico.rec.nomeCliente = QStringLiteral("Cliente %1").arg(n % 5000);
        servico.rec.dataLancamento = {first.value + n % 365};
        servico.rec.valorServico = *platform::Decimal<9, 2>::fromRaw(4500);
        servico.rec.valorPago = *platform::Decimal<9, 2>::fromRaw(n % 3 ? 4500 : 0);
        if (!servico.add())
            std::abort();
        for (int i = 0; i < 3; ++i) {
            itens.rec = {};
            itens.rec.codigoEntregador = servico.rec.codigoEntregador;
            itens.rec.numeroServico = *platform::Decimal<7, 0>::fromRaw(n + 1);
            itens.rec.nomeRoupa = QString::fromUtf8(garments[(n + i * 7) % 30]);
            itens.rec.nomeTecido = QStringLiteral("Algodão");
            itens.rec.quantidade = *platform::Decimal<7, 2>::fromRaw(100 + (n % 3) * 100);
            itens.rec.precoTotal = *platform::Decimal<9, 2>::fromRaw(1500);
            if (!itens.add())
                std::abort();
        }
    }
    if (!tx.commit())
        std::abort();
    context.releaseTable(itens);
    context.releaseTable(servico);
}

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
        writeYear(context, orders);
        shell::reportRange(app).cliente1.clear();
        questions.output = shell::frames::ReportOutput::Pdf;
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
