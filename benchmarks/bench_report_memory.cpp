// Report memory benchmark: the intake report over four months of a busy shop (some 2,000
// pages) run from its range window into the preview window, as the menu runs it, offscreen.
// The resident size (from /proc/self/statm) is taken before the run, while the preview shows
// and once the preview and the report's window have closed: it must be back within 30 MB of
// its value before the run. The verdict is printed at the end.

#include "benchmarks/summary.h"
#include "platform/tables/typed.h"
#include "reports/ui/catalogue_lists.h"
#include "reports/ui/selection_window.h"
#include "shell/reporting/ui/it_previewer1.h"
#include "shell/reporting/ui/report_frame_window.h"
#include "shell/reporting/ui/report_windows.h"
#include "shell/procedure_context.h"
#include "startup/tables/entregador.h"
#include "startup/tables/itens.h"
#include "startup/tables/servico.h"
#include "tests/shell/reporting/report_frame_fixture.h"
#include "tests/support/table_rows.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

using benchmarks::check;
using platform::Decimal;
using Clock = std::chrono::steady_clock;

constexpr int Orders = 33'000;
constexpr int ItemsPerOrder = 3;
constexpr int Days = 120;
constexpr int Deliverers = 12;
constexpr double BackWithinMb = 30.0;

const char* const Garments[] = {"Camisa", "Calça", "Vestido", "Terno", "Blusa", "Saia",
                                "Paletó", "Edredom", "Colcha", "Cortina", "Jaqueta", "Casaco"};
const char* const Fabrics[] = {"Algodão", "Linho", "Seda", "Lã", "Jeans", "Poliéster"};
const char* const Colours[] = {"Branco", "Azul", "Preto", "Verde", "Vermelho", "Bege"};

// The resident size now, in MB.
double residentMb()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Four months of orders from 1 March 2026, three items each, the shop and its deliverers.
void writeMonths(shell::ProcedureContext& context, std::int32_t firstDay)
{
    auto& set = context.tables();
    auto& servico = set.table(startup::servicoTable());
    auto& itens = set.table(startup::itensTable());
    auto& entregador = set.table(startup::entregadorTable());
    auto& usuario = set.table(startup::usuarioTable());
    benchmarks::createTables({&servico, &itens, &entregador, &usuario});
    const std::vector<startup::UsuarioRecord> shop{
        report_frame_test::shopSettings(QStringLiteral("Lavanderia Estrela Azul"))};
    check(test_support::addRows(usuario, shop), "fill USUARIO");
    std::vector<startup::EntregadorRecord> deliverers;
    for (int d = 1; d <= Deliverers; ++d) {
        startup::EntregadorRecord e;
        e.codigo = d;
        e.nome = QStringLiteral("ENTREGADOR %1").arg(d);
        deliverers.push_back(e);
    }
    check(test_support::addRows(entregador, deliverers), "fill ENTREGADOR");
    std::mt19937 rng(20260301);
    std::vector<startup::ServicoRecord> orders;
    std::vector<startup::ItensRecord> items;
    for (int n = 0; n < Orders; ++n) {
        startup::ServicoRecord o;
        o.numeroServico = *Decimal<9, 0>::fromRaw(n + 1);
        o.codigoEntregador = std::int32_t(1 + rng() % Deliverers);
        o.codigoCliente = std::int32_t(1 + rng() % 5000);
        o.nomeCliente = QStringLiteral("CLIENTE %1").arg(o.codigoCliente);
        o.dataLancamento.value = firstDay + int(std::int64_t(n) * Days / Orders);
        o.dataEntrega.value = o.dataLancamento.value + 3;
        orders.push_back(o);
        for (int i = 0; i < ItemsPerOrder; ++i) {
            startup::ItensRecord it;
            it.numeroServico = *Decimal<7, 0>::fromRaw(n + 1);
            it.codigoEntregador = o.codigoEntregador;
            it.nomeRoupa = QString::fromUtf8(Garments[rng() % std::size(Garments)]);
            it.nomeTecido = QString::fromUtf8(Fabrics[rng() % std::size(Fabrics)]);
            it.nomeCor = QString::fromUtf8(Colours[rng() % std::size(Colours)]);
            it.quantidade = *Decimal<7, 2>::fromRaw(100 * (1 + rng() % 3));
            it.precoTotal = *Decimal<9, 2>::fromRaw(800 + std::int64_t(rng() % 9000));
            items.push_back(it);
        }
    }
    check(test_support::addRows(servico, orders), "fill SERVICO");
    check(test_support::addRows(itens, items), "fill ITENS");
    for (platform::tables::TableInstance* t :
         std::initializer_list<platform::tables::TableInstance*>{&servico, &itens, &entregador,
                                                                 &usuario})
        t->close();
}

// The figures of the run, taken by the timer that closes the preview.
struct Figures {
    double before = 0;
    double previewing = 0;
    double after = 0;
    int pages = 0;
    double seconds = 0;
};

// Closes the preview once it shows, noting the pages and the resident size then.
void closePreviewWhenShown(Figures& figures)
{
    auto* timer = new QTimer(qApp);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, &figures] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* preview = qobject_cast<shell::reporting::ITPreviewer1*>(w);
            if (!preview || !preview->isVisible())
                continue;
            figures.pages = preview->state().pageCount();
            figures.previewing = residentMb();
            timer->stop();
            timer->deleteLater();
            preview->reject();
            return;
        }
    });
    timer->start();
}

void type(reports::SelectionWindow& window, const char* field, const QString& text)
{
    QLineEdit* edit = window.entry(QString::fromLatin1(field));
    if (!edit && window.list(QString::fromLatin1(field)))
        edit = window.list(QString::fromLatin1(field))->lineEdit();
    if (!edit)
        benchmarks::die(std::string("no field ") + field);
    edit->setText(text);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    frame_test::Program program;
    auto context = std::make_unique<shell::ProcedureContext>(program.app);
    const std::int32_t firstDay = platform::dayNumberFromDate(2026, 3, 1)->value;
    writeMonths(*context, firstDay);
    // The program's own preview window; the questions answered "Sim" (preview).
    report_frame_test::ScriptedQuestions questions;
    reports::installReportProcedures(
        program.app, [&questions](QWidget& window, shell::AppState&) {
            shell::reporting::ReportWindows w;
            w.questions = std::make_unique<report_frame_test::ForwardingQuestions>(questions);
            w.delivery = std::make_unique<shell::reporting::WindowReportDelivery>(&window);
            return w;
        });

    Figures figures;
    figures.before = residentMb();
    const auto start = Clock::now();
    QWidget* made =
        program.app.services.procedures.at(QStringLiteral("RelatorioRecebimentos"))(*context);
    auto* window = qobject_cast<reports::SelectionWindow*>(made);
    if (!window)
        benchmarks::die("the intake report's range window did not open");
    QTimer::singleShot(0, window, [window, firstDay] {
        type(*window, "Numero1", QStringLiteral("1"));
        type(*window, "Numero2", QString::number(Deliverers));
        type(*window, "Data1", QStringLiteral("01/03/2026"));
        const auto last = platform::dateFromDayNumber(platform::DayNumber{firstDay + Days});
        type(*window, "Data2",
             QStringLiteral("%1/%2/%3")
                 .arg(last->day, 2, 10, QLatin1Char('0'))
                 .arg(last->month, 2, 10, QLatin1Char('0'))
                 .arg(last->year));
        for (const char* field : {"Produto1", "Produto2", "Nome1", "Nome2"})
            type(*window, field, QString());
        window->okButton()->click();
    });
    closePreviewWhenShown(figures);
    (void)window->exec(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    figures.seconds = benchmarks::secondsSince(start);
    figures.after = residentMb();

    std::printf("intake report of %d orders, %d items: %d pages previewed in %.1f s\n", Orders,
                Orders * ItemsPerOrder, figures.pages, figures.seconds);
    std::printf("resident size: %.1f MB before the run, %.1f MB while the preview shows, "
                "%.1f MB once it closed\n",
                figures.before, figures.previewing, figures.after);
    benchmarks::Verdict verdict;
    if (figures.pages == 0) {
        verdict.notRun("resident size back after the preview closes");
    } else {
        char text[160];
        std::snprintf(text, sizeof text, "%.1f MB above the size before the run (target <= %.0f MB)",
                      figures.after - figures.before, BackWithinMb);
        verdict.expect("resident size back after the preview closes",
                       figures.after - figures.before <= BackWithinMb, text);
    }
    verdict.print();
    return 0;
}
