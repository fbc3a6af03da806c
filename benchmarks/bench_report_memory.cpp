// Report memory benchmark: a large report run from its range window into the preview window, as
// the menu runs it, offscreen, with the heap kept as vestrina keeps it. The resident size (from
// /proc/self/statm) is taken before the run, while the preview shows and once the preview and
// the report's window have closed: it must be back within 30 MB of its value before the run.
// Beside the sizes, what the process still holds once the preview has closed: the heap in use
// and the heap free but kept (glibc's mallinfo2), and the page files left in the work folder.
// The close itself is timed as the operator meets it: from the Esc that closes the preview until
// the event loop answers again (a tick that allocates as a window opening does) once the
// report's window is gone, wall and CPU seconds with the 1-minute load; it must be within 1 s.
//
//     build/benchmarks/bench_report_memory
//         the intake report over four months of a busy shop (some 2,000 pages), on a folder
//         written here;
//     build/benchmarks/bench_report_memory <folder written by gen_folder>
//         "Relatório de Notas Pagas" over the payments of 11/08/2025 to 31/12/2025 (about
//         100,000 of a million orders), then over every payment (about 700,000), each twice:
//         on "Papel" with the range window as a dialog, then as the menu runs it, the range
//         window in the main frame's area and the output "PDF" (the file written, then the
//         preview).
//
// The verdicts are printed at the end.

#include "benchmarks/gen_folder.h"
#include "benchmarks/summary.h"
#include "platform/files/background_cleanup.h"
#include "platform/tables/typed.h"
#include "reports/ui/catalogue_lists.h"
#include "reports/ui/selection_window.h"
#include "shell/reporting/ui/it_previewer1.h"
#include "shell/reporting/ui/report_frame_window.h"
#include "shell/reporting/ui/report_windows.h"
#include "shell/heap_keeping.h"
#include "shell/procedure_context.h"
#include "startup/tables/entregador.h"
#include "startup/tables/itens.h"
#include "startup/tables/servico.h"
#include "tests/shell/reporting/report_frame_fixture.h"
#include "tests/support/table_rows.h"

#include <QApplication>
#include <QFileDialog>
#include <QMainWindow>
#include <QMdiArea>
#include <QMessageBox>
#include <QPointer>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QDirIterator>
#include <QLineEdit>
#include <QPushButton>
#include <QKeyEvent>
#include <QTimer>

#include <malloc.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <cstdio>
#include <memory>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

using benchmarks::check;
using benchmarks::cpuSeconds;
using benchmarks::residentMb;
using platform::Decimal;
using Clock = std::chrono::steady_clock;

constexpr int Orders = 33'000;
constexpr int ItemsPerOrder = 3;
constexpr int Days = 120;
constexpr int Deliverers = 12;
constexpr double BackWithinMb = 30.0;
constexpr double CloseWithinSeconds = 1.0;

const char* const Garments[] = {"Camisa", "Calça", "Vestido", "Terno", "Blusa", "Saia",
                                "Paletó", "Edredom", "Colcha", "Cortina", "Jaqueta", "Casaco"};
const char* const Fabrics[] = {"Algodão", "Linho", "Seda", "Lã", "Jeans", "Poliéster"};
const char* const Colours[] = {"Branco", "Azul", "Preto", "Verde", "Vermelho", "Bege"};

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
    double heapUsed = 0;    // MB in use on the heap once the preview closed
    double heapKept = 0;    // MB freed but kept by the allocator
    int pageFiles = 0;      // page files left in the work folder
    // The close: from the preview's Esc until the event loop answered with the run's window
    // gone; the process's CPU seconds (every thread) and the window thread's in that time.
    bool closeTimed = false;
    double closeWall = 0;
    double closeCpu = 0;
    double closeGuiCpu = 0;
    double longestGap = 0;  // the longest the event loop did not answer from the Esc on
    Clock::time_point escAt;
    // From the Esc until the files were removed and the heap given back behind the windows, the
    // process's CPU seconds in that time, and the longest the event loop did not answer then.
    bool backgroundDone = false;
    double backgroundSeconds = 0;
    double backgroundCpu = 0;
    double longestGapBehind = 0;
    QString closeLoad;
};

double mb(std::size_t bytes)
{
    return double(bytes) / (1024.0 * 1024.0);
}

// Page files under `folder` (the report runs' private folders).
int pageFilesUnder(const QString& folder)
{
    int n = 0;
    QDirIterator it(folder, {QStringLiteral("*.vpg")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++n;
    }
    return n;
}

// What is held once the run is over: the heap and the page files.
void noteHeld(Figures& figures, const QString& workFolder)
{
    const struct mallinfo2 heap = mallinfo2();
    figures.heapUsed = mb(heap.uordblks + heap.hblkhd);
    figures.heapKept = mb(heap.fordblks);
    figures.pageFiles = pageFilesUnder(workFolder);
}

// What a window opening asks of the allocator: blocks of a few sizes, made, written and freed.
void allocateAsAWindowOpens()
{
    for (const std::size_t size : {std::size_t(48), std::size_t(700), std::size_t(5000),
                                   std::size_t(70'000), std::size_t(300'000)}) {
        char* volatile block = static_cast<char*>(std::malloc(size));
        if (block) {
            block[0] = 1;
            block[size - 1] = 1;
        }
        std::free(block);
    }
}

// From the Esc on, a tick every few milliseconds; the first tick once the report's windows are
// gone is the event loop answering, and ends the timing of the close. The ticks go on until the
// page files have been removed and the heap given back behind the windows, and the longest the
// loop did not answer meanwhile is noted too.
void timeTheClose(Figures& figures)
{
    QList<QPointer<QWidget>> reportWindows;
    for (QWidget* w : QApplication::allWidgets()) {
        if (qobject_cast<shell::reporting::ReportProcedure*>(w))
            reportWindows.append(QPointer<QWidget>(w));
    }
    const auto esc = Clock::now();
    figures.escAt = esc;
    const double cpu = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    const double guiCpu = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    auto* tick = new QTimer(qApp);
    tick->setInterval(5);
    auto last = std::make_shared<Clock::time_point>(esc);
    QObject::connect(tick, &QTimer::timeout, tick,
                     [tick, last, esc, cpu, guiCpu, reportWindows, &figures] {
        const auto now = Clock::now();
        const double gap = std::chrono::duration<double>(now - *last).count();
        *last = now;
        allocateAsAWindowOpens();
        if (!figures.closeTimed) {
            figures.longestGap = std::max(figures.longestGap, gap);
            for (const QPointer<QWidget>& w : reportWindows) {
                if (w)
                    return;
            }
            figures.closeWall = std::chrono::duration<double>(Clock::now() - esc).count();
            figures.closeCpu = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpu;
            figures.closeGuiCpu = cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - guiCpu;
            figures.closeLoad = QString::fromStdString(benchmarks::loadAverage());
            figures.closeTimed = true;
            return;
        }
        figures.longestGapBehind = std::max(figures.longestGapBehind, gap);
        if (shell::givingHeapBack() || !platform::files::BackgroundCleanup::instance().idle())
            return;
        figures.backgroundSeconds = std::chrono::duration<double>(now - esc).count();
        figures.backgroundCpu = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpu;
        figures.backgroundDone = true;
        tick->stop();
        tick->deleteLater();
    });
    tick->start();
}

// Closes the preview with Esc once it shows, noting the pages and the resident size then, and
// times the close.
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
            timeTheClose(figures);
            QCoreApplication::postEvent(
                preview, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
            QCoreApplication::postEvent(
                preview, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
            return;
        }
    });
    timer->start();
}

// Runs the event loop until the close has been timed, and then until the page files have been
// removed and the heap given back behind the windows.
void waitForTheClose(const Figures& figures)
{
    const auto start = Clock::now();
    while (!figures.backgroundDone && figures.pages > 0
           && Clock::now() - start < std::chrono::minutes(10))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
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

// Makes the range window of `procedure`, which types what `fill` types and presses OK as soon as
// the events run.
reports::SelectionWindow& rangeWindow(frame_test::Program& program,
                                      shell::ProcedureContext& context, const QString& procedure,
                                      const std::function<void(reports::SelectionWindow&)>& fill)
{
    QWidget* made = program.app.services.procedures.at(procedure)(context);
    auto* window = qobject_cast<reports::SelectionWindow*>(made);
    if (!window)
        benchmarks::die("the range window did not open: " + procedure.toStdString());
    QTimer::singleShot(0, window, [window, fill] {
        fill(*window);
        window->okButton()->click();
    });
    return *window;
}

// The figures once the run is over: its time, the close timed, the resident size and what is
// held.
void noteAfter(Figures& figures, Clock::time_point start, const QString& workFolder)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    waitForTheClose(figures);
    figures.seconds = benchmarks::secondsSince(start);
    figures.after = residentMb();
    noteHeld(figures, workFolder);
}

// As the menu's run answers them: the PDF's file dialog gets `pdf`, the note that it was written
// is acknowledged.
void answerFileQuestions(const QString& pdf)
{
    auto* timer = new QTimer(qApp);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, pdf] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* files = qobject_cast<QFileDialog*>(modal)) {
            files->selectFile(pdf);
            QMetaObject::invokeMethod(files, "accept");
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            if (box->text().contains(QStringLiteral("gravado")))
                timer->deleteLater();
            box->accept();
        }
    });
    timer->start();
}

// Runs the report of `procedure` as the menu does: the range window in the main frame's area,
// the output "PDF" written to `pdf` and then the preview, which closes as soon as it shows; the
// sizes are taken once the range window has gone.
Figures runInFrame(frame_test::Program& program, shell::ProcedureContext& context,
                   const QString& procedure,
                   const std::function<void(reports::SelectionWindow&)>& fill, const QString& pdf)
{
    QMainWindow frame;
    auto* area = new QMdiArea(&frame);
    frame.setCentralWidget(area);
    frame.resize(1366, 768);
    frame.show();
    QCoreApplication::processEvents();
    Figures figures;
    figures.before = residentMb();
    const auto start = Clock::now();
    reports::SelectionWindow* window = &rangeWindow(program, context, procedure, fill);
    QPointer<reports::SelectionWindow> alive(window);
    QEventLoop loop;
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    answerFileQuestions(pdf);
    closePreviewWhenShown(figures);
    if (!window->openInArea(*area))
        benchmarks::die("the range window did not open in the frame");
    // A generous bound: the longest run takes minutes on a loaded machine.
    QTimer::singleShot(std::chrono::minutes(30), &loop, &QEventLoop::quit);
    if (alive)
        loop.exec();
    if (alive)
        benchmarks::die("the range window did not close");
    noteAfter(figures, start, program.app.folders.work);
    QFile::remove(pdf);
    return figures;
}

// Runs the report of the range window `procedure` with the range `fill` types, into the preview,
// which closes as soon as it shows; the sizes and what is held are noted.
Figures runFromWindow(frame_test::Program& program, shell::ProcedureContext& context,
                      const QString& procedure,
                      const std::function<void(reports::SelectionWindow&)>& fill)
{
    Figures figures;
    figures.before = residentMb();
    const auto start = Clock::now();
    reports::SelectionWindow& window = rangeWindow(program, context, procedure, fill);
    closePreviewWhenShown(figures);
    (void)window.exec(nullptr);
    noteAfter(figures, start, program.app.folders.work);
    return figures;
}

void print(const Figures& figures)
{
    std::printf("resident size: %.1f MB before the run, %.1f MB while the preview shows, "
                "%.1f MB once it closed; then held: heap in use %.1f MB, heap free but kept "
                "%.1f MB, %d page files\n",
                figures.before, figures.previewing, figures.after, figures.heapUsed,
                figures.heapKept, figures.pageFiles);
    if (figures.closeTimed)
        std::printf("close of the preview: the event loop answered %.3f s after the Esc "
                    "(CPU %.3f s, %.3f s of it on the window's thread; longest unanswered "
                    "%.3f s); load %s\n",
                    figures.closeWall, figures.closeCpu, figures.closeGuiCpu, figures.longestGap,
                    qPrintable(figures.closeLoad));
    if (figures.backgroundDone)
        std::printf("page files removed and heap given back behind the windows %.3f s after the "
                    "Esc (CPU %.3f s from the Esc); the longest the event loop did not answer "
                    "meanwhile: %.3f s\n",
                    figures.backgroundSeconds, figures.backgroundCpu, figures.longestGapBehind);
    std::fflush(stdout);
}

void expectBack(benchmarks::Verdict& verdict, const std::string& what, const Figures& figures)
{
    if (figures.pages == 0) {
        verdict.notRun(what);
        return;
    }
    char text[200];
    std::snprintf(text, sizeof text, "%.1f MB above the size before the run, %d pages, %d page "
                  "files left (target <= %.0f MB, none left)",
                  figures.after - figures.before, figures.pages, figures.pageFiles, BackWithinMb);
    verdict.expect(what, figures.after - figures.before <= BackWithinMb && figures.pageFiles == 0,
                   text);
}

void expectQuickClose(benchmarks::Verdict& verdict, const std::string& what,
                      const Figures& figures)
{
    if (!figures.closeTimed) {
        verdict.notRun(what);
        return;
    }
    char text[240];
    std::snprintf(text, sizeof text, "%.3f s wall, CPU %.3f s (window's thread %.3f s), load %s; "
                  "then unanswered at most %.3f s while the memory went back (target <= %.0f s "
                  "each)", figures.closeWall, figures.closeCpu, figures.closeGuiCpu,
                  qPrintable(figures.closeLoad), figures.longestGapBehind, CloseWithinSeconds);
    verdict.expect(what, figures.closeWall <= CloseWithinSeconds
                             && figures.longestGapBehind <= CloseWithinSeconds, text);
}

QString dateText(platform::DayNumber day)
{
    return QString::fromStdString(platform::formatDate(day));
}

// The intake report over four months written here.
void intakeReport(frame_test::Program& program, shell::ProcedureContext& context,
                  benchmarks::Verdict& verdict)
{
    const std::int32_t firstDay = platform::dayNumberFromDate(2026, 3, 1)->value;
    writeMonths(context, firstDay);
    const Figures figures =
        runFromWindow(program, context, QStringLiteral("RelatorioRecebimentos"),
                      [firstDay](reports::SelectionWindow& window) {
                          type(window, "Numero1", QStringLiteral("1"));
                          type(window, "Numero2", QString::number(Deliverers));
                          type(window, "Data1", QStringLiteral("01/03/2026"));
                          type(window, "Data2",
                               dateText(platform::DayNumber{firstDay + Days}));
                          for (const char* field : {"Produto1", "Produto2", "Nome1", "Nome2"})
                              type(window, field, QString());
                      });
    std::printf("intake report of %d orders, %d items: %d pages previewed in %.1f s\n", Orders,
                Orders * ItemsPerOrder, figures.pages, figures.seconds);
    print(figures);
    expectBack(verdict, "resident size back after the preview closes", figures);
    expectQuickClose(verdict, "event loop answering after the preview's Esc", figures);
}

// The paid-orders report over about 100,000 payments, then over all of them, each on "Papel"
// from the range window as a dialog and then as the menu runs it (the frame's area, "PDF").
void paidOrders(frame_test::Program& program, shell::ProcedureContext& context,
                report_frame_test::ScriptedQuestions& questions, benchmarks::Verdict& verdict)
{
    namespace gen = benchmarks::generated;
    const platform::DayNumber last = gen::lastDay();
    const struct {
        const char* what;
        platform::DayNumber from;
    } periods[] = {{"100,000", platform::DayNumber{last.value - 142}},
                   {"700,000", platform::DayNumber{gen::firstDay().value - 1}}};
    const QString pdf = QDir(program.app.folders.work).filePath(QStringLiteral("notas.pdf"));
    for (const bool inFrame : {false, true}) {
        questions.output = inFrame ? shell::reporting::ReportOutput::Pdf
                                   : shell::reporting::ReportOutput::Paper;
        const char* path = inFrame ? "PDF, in the frame's area" : "Papel, range window as a dialog";
        for (const auto& period : periods) {
            std::printf("\n== Notas Pagas (%s), %s to %s (about %s payments); load %s ==\n", path,
                        qPrintable(dateText(period.from)), qPrintable(dateText(last)),
                        period.what, benchmarks::loadAverage().c_str());
            std::fflush(stdout);
            const auto fill = [&](reports::SelectionWindow& window) {
                type(window, "Numero1", QStringLiteral("1"));
                type(window, "Numero2", QStringLiteral("999999"));
                type(window, "Data1", dateText(period.from));
                type(window, "Data2", dateText(last));
            };
            const Figures figures =
                inFrame ? runInFrame(program, context, QStringLiteral("NotasPagas"), fill, pdf)
                        : runFromWindow(program, context, QStringLiteral("NotasPagas"), fill);
            std::printf("%d pages previewed in %.1f s; load %s\n", figures.pages,
                        figures.seconds, benchmarks::loadAverage().c_str());
            print(figures);
            expectBack(verdict,
                       std::string("resident size back after the preview closes, ") + period.what
                           + " payments, " + path,
                       figures);
            expectQuickClose(verdict,
                             std::string("event loop answering after the preview's Esc, ")
                                 + period.what + " payments, " + path,
                             figures);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The heap as vestrina keeps it.
    shell::keepHeapWhileRunning();
    // The file dialogs as widgets, which the run can answer (no desktop portal offscreen).
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication application(argc, argv);
    const QStringList args = QApplication::arguments();
    frame_test::Program program;
    if (args.size() > 1) {
        program.app.folders.data = QDir(args[1]).absolutePath();
        if (!QFileInfo::exists(QDir(program.app.folders.data).filePath(QStringLiteral("PAGAMENT.TPS"))))
            benchmarks::die("no PAGAMENT.TPS in " + args[1].toStdString()
                            + ": write the folder with gen_folder");
        program.app.operatorSession.name = QStringLiteral("Operador das Medidas");
    }
    auto context = std::make_unique<shell::ProcedureContext>(program.app);
    // The program's own preview window; the questions answered "Sim" (preview).
    report_frame_test::ScriptedQuestions questions;
    reports::installReportProcedures(
        program.app, [&questions](QWidget& window, shell::AppState&) {
            shell::reporting::ReportWindows w;
            w.questions = std::make_unique<report_frame_test::ForwardingQuestions>(questions);
            w.delivery = std::make_unique<shell::reporting::WindowReportDelivery>(&window);
            return w;
        });
    benchmarks::Verdict verdict;
    if (args.size() > 1)
        paidOrders(program, *context, questions, verdict);
    else
        intakeReport(program, *context, verdict);
    verdict.print();
    return 0;
}
