// What the operator waits for, timed in the program itself: vestrina's own start (the same
// procedures its main runs) on a data folder written by gen_folder, offscreen, with an operator
// robot that answers every window as a person would (typing into the fields, pressing the
// buttons). Run:
//
//     build/benchmarks/gen_folder /tmp/loja --pedidos 1000000      (about 1 minute, 0.5 GB)
//     build/benchmarks/bench_menu /tmp/loja                          (then rm -rf /tmp/loja)
//
// Figures and verdicts:
// (a) "Relatório de Notas Pagas" over the payments of 11/08/2025 to 31/12/2025 (100,100 of a
//     million orders), from the menu entry to the PDF written, within 1.3x its floor in this
//     run: raw SQLite's sorted pass over the same rows (as in (d)) plus Qt alone painting the
//     same pages into a PDF (the strings with their fonts and places, and the rules, through a
//     bare QPdfWriter and QPainter). Printed beside it: the report engine alone laying out and
//     writing the same pages from the bands the report's job printed from the same rows of the
//     same files (read once, before the pairs); while the report orders and reads its records (from the output choice to the
//     save dialog) another process saves an order with an item and a payment every second,
//     each save within 1 s; the resident size after the preview closes within 30 MB of
//     its value before the menu entry;
// (b) "Grade Movimento de Itens" over October to December 2025 (92,000 orders, 276,000 items),
//     from the menu entry to the PDF written, within 1.5x the grid engine alone (fill, load,
//     layout and drawing of the same rows) in this run;
// (c) from starting the program to its login window drawn, under 1 s (the median of 5 starts);
// (d) the paid-orders report's read and sort of its 100,100 payments (from the output choice to
//     the end of the sort its progress window shows) within 2x raw SQLite's sorted pass over
//     the same rows of the same files (the payments, each joined with its order for the client
//     the report prints), in this run;
// (e) "Relatório de Notas Pagas" over about 10,000 payments from the menu to the PDF written,
//     under 3 s of the program's CPU time (the wall time, which a shared machine moves, printed
//     beside it).
//
// The references run in this process with the heap as vestrina keeps it (the program's own
// setting), so Qt's painting is timed as the program would meet it.
// The menu run and its references run in pairs (BENCH_PAIRS pairs, at least and by default 5),
// the menu first in one pair and the references first in the next, and the verdicts weigh the
// median of the pairs' ratios, so a load that climbs or falls during the run favours neither
// side. Each side's CPU seconds are printed beside its wall time, the menu child's included.
//
// The program runs in child processes of this one (`--filho-login`, `--filho-menu`), each with
// its own program folder, home and runtime folder under a temporary root; the data folder is
// only read, except for the saved orders, which are removed at the end.

#include "benchmarks/band_capture.h"
#include "benchmarks/bare_painting.h"
#include "benchmarks/gen_folder.h"
#include "benchmarks/raw_sqlite.h"
#include "benchmarks/summary.h"
#include "platform/files/background_cleanup.h"
#include "platform/report/output/report_outputs.h"
#include "platform/report/page_composer.h"
#include "platform/report/page_queue.h"
#include "platform/tables/typed.h"
#include "reports/grids/crosstab_layout.h"
#include "reports/grids/crosstab_model.h"
#include "reports/grids/crosstab_settings.h"
#include "reports/grids/grid_fill.h"
#include "reports/grids/ui/grid_parameter_window.h"
#include "reports/grids/ui/qt_text_measurer.h"
#include "reports/notas_pagas.h"
#include "reports/report_support.h"
#include "reports/ui/selection_window.h"
#include "shell/heap_keeping.h"
#include "shell/reporting/report_frame.h"
#include "shell/mainframe/ui/main_frame.h"
#include "shell/procedure_context.h"
#include "program/preferences.h"
#include "program/vestrina_start.h"
#include "shell/reporting/report_range.h"
#include "startup/tables/itens.h"
#include "startup/tables/pagamento.h"
#include "startup/tables/servico.h"
#include "startup/tables/work01.h"
#include "tests/shell/frame_fixture.h"
#include "tests/support/session_folders.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using benchmarks::check;
using benchmarks::cpuSeconds;
using benchmarks::loadAverage;
using benchmarks::median;
using benchmarks::residentMb;
using benchmarks::die;
using Clock = std::chrono::steady_clock;
namespace gen = benchmarks::generated;
namespace tables = platform::tables;

constexpr int LoginStarts = 5;
constexpr double LoginLimitSeconds = 1.0;
constexpr double AgainstEngine = 1.5;
// The paid-orders report from the menu against its floor.
constexpr double AgainstFloor = 1.3;
constexpr double SaveLimitSeconds = 1.0;
constexpr double MemoryLimitMb = 30.0;
constexpr double SortAgainstSqlite = 2.0;
constexpr double ShortReportCpuSeconds = 3.0;
constexpr std::int64_t ShortPayments = 10'000;
constexpr int MinPairs = 5;
constexpr int PaymentDays = 143;            // 11/08/2025 to 31/12/2025
constexpr std::int32_t SavedOrderBase = 9'000'000;
constexpr int LeftoverRange = 5000;          // saved orders are numbered from SavedOrderBase + 1

const QString LoginChild = QStringLiteral("--filho-login");
const QString MenuChild = QStringLiteral("--filho-menu");

// The lines a child prints for its parent start with this mark.
const char* const Mark = "@medida ";

std::int64_t monotonicNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               Clock::now().time_since_epoch())
        .count();
}

void tell(const QString& line)
{
    std::printf("%s%s\n", Mark, line.toUtf8().constData());
    std::fflush(stdout);
}

QString dateText(platform::DayNumber day)
{
    return QString::fromStdString(platform::formatDate(day));
}

platform::DayNumber paymentsFrom()
{
    return platform::DayNumber{gen::lastDay().value - (PaymentDays - 1)};
}

// The first day of the short period (about 10,000 payments up to the last day), which the
// parent hands its menu child.
platform::DayNumber shortPaymentsFrom(const gen::Shape& shape)
{
    platform::DayNumber day = gen::lastDay();
    while (day.value > paymentsFrom().value
           && shape.paymentsBetween(day, gen::lastDay()) < ShortPayments)
        --day.value;
    return day;
}
const char* const ShortFromVariable = "BENCH_MENU_CURTO_DE";

// The CPU seconds (user and system) of the child processes ended so far.
double childrenCpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
         + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// ---------------------------------------------------------------------------------------------
// The child: vestrina's start with the operator robot.

// The operator: every few milliseconds looks at what is on the screen and answers it. The
// scenario: log in, wait for the frame, (a) the paid-orders report, (b) the item grid, close.
class Robot final : public QObject {
public:
    explicit Robot(QString outFolder) : m_out(std::move(outFolder))
    {
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
        m_timer.start();
    }

private:
    enum class Step { Login, Frame, Report, ReportClosing, Short, ShortClosing, Grid, GridClosing,
                      Done };
    bool reporting() const { return m_step == Step::Report || m_step == Step::Short; }
    void typeRange(reports::SelectionWindow& w, platform::DayNumber from);

    void tick();
    void answerModal(QWidget* modal);
    void answerMessage(QDialog& box, const QString& text);
    bool pressButton(QWidget& window, const QStringList& captions);
    void typeInto(QLineEdit* edit, const QString& text);
    void startEntry(int menuNumber, const char* what);
    void pdfWritten(const char* what);
    void log(const QString& text) { std::fprintf(stderr, "robô: %s\n", qPrintable(text)); }
    // A window the robot has seen or answered is forgotten when it goes: the next one may be
    // built at the same address (a dialog on the stack of the same caller), and would otherwise
    // be taken as already answered and left open for ever.
    void remember(std::set<QWidget*>& windows, QWidget* w)
    {
        if (windows.insert(w).second)
            connect(w, &QObject::destroyed, this, [this, w] {
                m_answered.erase(w);
                m_seen.erase(w);
            });
    }

    QString m_out;
    QTimer m_timer;
    Step m_step = Step::Login;
    QPointer<shell::Main> m_frame;
    std::set<QWidget*> m_answered;
    std::set<QWidget*> m_seen;
    std::int64_t m_started = 0;
    double m_cpuStarted = 0;
    std::int64_t m_settleUntil = 0;
    std::int64_t m_reading = 0;   // when the output was chosen; 0 once the sort was seen over
    double m_cpuReading = 0;
    double m_rssBefore = 0;
};

void Robot::typeInto(QLineEdit* edit, const QString& text)
{
    if (!edit)
        die("campo ausente na janela");
    edit->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

bool Robot::pressButton(QWidget& window, const QStringList& captions)
{
    const auto buttons = window.findChildren<QAbstractButton*>();
    for (const QString& caption : captions) {
        for (QAbstractButton* b : buttons) {
            if (b->isVisible() && b->isEnabled() && b->text() == caption) {
                QTest::mouseClick(b, Qt::LeftButton);
                return true;
            }
        }
    }
    return false;
}

void Robot::startEntry(int menuNumber, const char* what)
{
    QAction* entry = m_frame ? m_frame->menuAction(menuNumber) : nullptr;
    if (!entry || !entry->isEnabled())
        die(std::string("a entrada do menu não está disponível: ") + what);
    log(QStringLiteral("menu: %1").arg(entry->text()));
    // Every window from here on is new, though it may stand where a closed one stood.
    m_answered.clear();
    m_seen.clear();
    m_started = monotonicNs();
    m_cpuStarted = cpuSeconds();
    entry->trigger();
}

void Robot::typeRange(reports::SelectionWindow& w, platform::DayNumber from)
{
    typeInto(w.entry(QStringLiteral("Numero1")), QStringLiteral("1"));
    typeInto(w.entry(QStringLiteral("Numero2")), QStringLiteral("999999"));
    typeInto(w.entry(QStringLiteral("Data1")), dateText(from));
    typeInto(w.entry(QStringLiteral("Data2")), dateText(gen::lastDay()));
    QTest::mouseClick(w.okButton(), Qt::LeftButton);
    const shell::ReportRange& r = shell::reportRange(w.context().app());
    log(QStringLiteral("faixa: entregador %1 a %2, %3 a %4")
            .arg(r.numero1)
            .arg(r.numero2)
            .arg(dateText(platform::DayNumber{r.data1}), dateText(platform::DayNumber{r.data2})));
}

void Robot::pdfWritten(const char* what)
{
    const double seconds = double(monotonicNs() - m_started) / 1e9;
    tell(QStringLiteral("%1 %2").arg(QString::fromLatin1(what)).arg(seconds, 0, 'f', 3));
    tell(QStringLiteral("cpu_%1 %2")
             .arg(QString::fromLatin1(what))
             .arg(cpuSeconds() - m_cpuStarted, 0, 'f', 3));
    if (m_step == Step::Short)
        tell(QStringLiteral("cpu_curto %1").arg(cpuSeconds() - m_cpuStarted, 0, 'f', 3));
    // The grid shows its preview only when its settings ask for it: the run may end here.
    if (m_step == Step::Grid) {
        m_step = Step::GridClosing;
        m_settleUntil = monotonicNs() + 1'000'000'000;
    }
}

void Robot::tick()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && !m_seen.count(w)) {
            remember(m_seen, w);
            log(QStringLiteral("janela: %1 \"%2\"%3")
                    .arg(QString::fromLatin1(w->metaObject()->className()), w->windowTitle(),
                         w->isModal() ? QStringLiteral(" (modal)") : QString()));
        }
    }
    // The end of the sort: the progress window's line leaves the notice's words.
    if (m_reading != 0 && m_step == Step::Report) {
        for (auto* line : QApplication::allWidgets()) {
            if (line->objectName() != QLatin1String("PROGRESS:PCTTEXT") || !line->isVisible())
                continue;
            const auto* label = qobject_cast<QLabel*>(line);
            if (label && label->text() != shell::reporting::WaitNotice().line1) {
                tell(QStringLiteral("ordenado %1")
                         .arg(double(monotonicNs() - m_reading) / 1e9, 0, 'f', 3));
                tell(QStringLiteral("cpu_ordenado %1").arg(cpuSeconds() - m_cpuReading, 0, 'f', 3));
                m_reading = 0;
            }
            break;
        }
    }
    if (QWidget* modal = QApplication::activeModalWidget()) {
        if (!m_answered.count(modal))
            answerModal(modal);
        return;
    }
    const std::int64_t now = monotonicNs();
    switch (m_step) {
    case Step::Login:
    case Step::Frame:
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* frame = qobject_cast<shell::Main*>(w); frame && frame->isVisible()) {
                if (!m_frame) {
                    m_frame = frame;
                    m_step = Step::Frame;
                    m_settleUntil = now + 1'500'000'000;   // the panels and reminders first
                    log(QStringLiteral("janela principal aberta"));
                }
            }
        }
        if (m_step == Step::Frame && now >= m_settleUntil) {
            m_rssBefore = residentMb();
            tell(QStringLiteral("memoria_antes %1").arg(m_rssBefore, 0, 'f', 1));
            m_step = Step::Report;
            startEntry(-46, "Notas Pagas");
        }
        break;
    case Step::Report:
    case Step::Short:
        if (!m_frame)
            break;
        for (auto* w : m_frame->findChildren<reports::SelectionWindow*>()) {
            if (!w->isVisible() || m_answered.count(w))
                continue;
            remember(m_answered, w);
            platform::DayNumber from = paymentsFrom();
            if (m_step == Step::Short) {
                bool given = false;
                from.value = qEnvironmentVariable(ShortFromVariable).toInt(&given);
                if (!given)
                    die("período curto não informado ao filho");
            }
            typeRange(*w, from);
        }
        break;
    case Step::ReportClosing:
        // The size is read once the pages have been removed and the heap given back behind the
        // windows.
        if (now >= m_settleUntil && !shell::givingHeapBack()
            && platform::files::BackgroundCleanup::instance().idle()) {
            const double after = residentMb();
            tell(QStringLiteral("memoria_depois %1").arg(after, 0, 'f', 1));
            m_step = Step::Short;
            startEntry(-46, "Notas Pagas, período curto");
        }
        break;
    case Step::ShortClosing:
        if (now >= m_settleUntil) {
            m_step = Step::Grid;
            startEntry(-50, "Grade Movimento de Itens");
        }
        break;
    case Step::Grid:
        if (!m_frame)
            break;
        for (auto* w : m_frame->findChildren<reports::grids::GridParameterWindow*>()) {
            if (!w->isVisible() || m_answered.count(w))
                continue;
            remember(m_answered, w);
            log(QStringLiteral("parâmetros da grade: 1 a 999999, 10/2025 a 12/2025"));
            const QString values[] = {{}, QStringLiteral("1"), QStringLiteral("999999"),
                                      QStringLiteral("10"), QStringLiteral("2025"),
                                      QStringLiteral("12"), QStringLiteral("2025")};
            for (int field = 1; field <= 6; ++field)
                typeInto(w->entry(field), values[field]);
            QTest::mouseClick(w->okButton(), Qt::LeftButton);
        }
        break;
    case Step::GridClosing:
        if (now >= m_settleUntil) {
            m_step = Step::Done;
            tell(QStringLiteral("fim"));
            std::fflush(stderr);
            // The frame's closing sequence is not what is measured: the run ends here.
            _exit(0);
        }
        break;
    case Step::Done:
        break;
    }
}

void Robot::answerModal(QWidget* modal)
{
    const QString kind = QString::fromLatin1(modal->metaObject()->className());
    if (kind == QLatin1String("shell::SplashLogin")) {
        auto* login = modal->findChild<QLineEdit*>(QStringLiteral("GLO:Login"));
        auto* senha = modal->findChild<QLineEdit*>(QStringLiteral("GLO:Password"));
        if (!login || !senha || !login->isVisible())
            return;
        remember(m_answered, modal);
        log(QStringLiteral("login"));
        typeInto(login, QString::fromLatin1(gen::OperatorLogin));
        typeInto(senha, QString::fromLatin1(gen::OperatorPassword));
        QTest::keyClick(senha, Qt::Key_Return);
        return;
    }
    if (modal->objectName() == QLatin1String("ProgressWindow"))
        return;   // it closes by itself
    if (modal->objectName() == QLatin1String("IndexWindow"))
        return;
    remember(m_answered, modal);
    if (auto* files = qobject_cast<QFileDialog*>(modal)) {
        if (m_step == Step::Report)
            tell(QStringLiteral("leitura_terminada"));
        const QString pdf = QDir(m_out).filePath(m_step == Step::Report ? QStringLiteral("NotasPagas.pdf")
                                                 : m_step == Step::Short
                                                     ? QStringLiteral("NotasPagasCurto.pdf")
                                                     : QStringLiteral("Grade.pdf"));
        log(QStringLiteral("arquivo: %1").arg(pdf));
        // Chosen in the dialog, then "Salvar": typing the path would open the completer's list.
        files->selectFile(pdf);
        if (auto* box = files->findChild<QDialogButtonBox*>()) {
            for (QAbstractButton* b : box->buttons()) {
                if (box->buttonRole(b) == QDialogButtonBox::AcceptRole && b->isEnabled()) {
                    QTest::mouseClick(b, Qt::LeftButton);
                    return;
                }
            }
        }
        log(QStringLiteral("diálogo de arquivo sem botão de salvar: aceito"));
        QMetaObject::invokeMethod(files, "accept");
        return;
    }
    if (kind == QLatin1String("shell::reporting::ITPreviewer1")) {
        log(QStringLiteral("previsão aberta: fechada"));
        m_settleUntil = monotonicNs() + 1'000'000'000;
        m_step = m_step == Step::Report  ? Step::ReportClosing
                 : m_step == Step::Short ? Step::ShortClosing
                                         : Step::GridClosing;
        QTest::keyClick(modal, Qt::Key_Escape);
        if (modal->isVisible())
            static_cast<QDialog*>(modal)->reject();
        return;
    }
    auto* dialog = qobject_cast<QDialog*>(modal);
    if (!dialog) {
        log(QStringLiteral("janela modal desconhecida: %1").arg(kind));
        return;
    }
    if (dialog->windowTitle() == QString::fromUtf8("Selecione uma Saída")) {
        for (auto* radio : dialog->findChildren<QRadioButton*>()) {
            if (radio->text() == QLatin1String("PDF")) {
                QTest::mouseClick(radio, Qt::LeftButton);
                if (!radio->isChecked()) {
                    log(QStringLiteral("o clique não marcou PDF: marcado pelo teclado"));
                    radio->setFocus(Qt::OtherFocusReason);
                    QTest::keyClick(radio, Qt::Key_Space);
                }
                log(QStringLiteral("saída: PDF %1")
                        .arg(radio->isChecked() ? QStringLiteral("marcada")
                                                : QStringLiteral("NÃO marcada")));
            }
        }
        // From here to the save dialog the report orders and reads its records: the other
        // station saves meanwhile.
        if (m_step == Step::Report) {
            tell(QStringLiteral("lendo"));
            m_reading = monotonicNs();
            m_cpuReading = cpuSeconds();
        }
        if (!pressButton(*dialog, {QStringLiteral("&OK")}))
            dialog->accept();
        return;
    }
    QString text;
    for (auto* label : dialog->findChildren<QLabel*>())
        if (!label->text().isEmpty())
            text += label->text() + QLatin1Char(' ');
    answerMessage(*dialog, text.simplified());
}

void Robot::answerMessage(QDialog& box, const QString& text)
{
    log(QStringLiteral("%1 [%2]: %3")
            .arg(QString::fromLatin1(box.metaObject()->className()), box.windowTitle(), text));
    if (text.contains(QRegularExpression(QStringLiteral("gravad|gerad"),
                                         QRegularExpression::CaseInsensitiveOption))
        && text.contains(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        pdfWritten(m_step == Step::Report  ? "notas_pagas"
                   : m_step == Step::Short ? "notas_pagas_curto"
                                           : "grade");
    if (box.objectName() == QLatin1String("CrosstabSettings")) {
        pressButton(box, {QStringLiteral("&Sim")});
        return;
    }
    if (!pressButton(box, {QStringLiteral("&Sim"), QStringLiteral("&OK"), QStringLiteral("OK"),
                           QStringLiteral("&Ok"), QStringLiteral("Ok")})) {
        log(QStringLiteral("sem botão conhecido: fechada"));
        box.reject();
    }
}

// The login child: the time its login window is first drawn, on the clock the parent shares.
class LoginWatch final : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!m_seen && event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->isWindow()
            && QString::fromLatin1(watched->metaObject()->className())
                   == QLatin1String("shell::SplashLogin")) {
            m_seen = true;
            tell(QStringLiteral("login %1").arg(monotonicNs()));
            QTimer::singleShot(0, qApp, [] { QApplication::closeAllWindows(); });
        }
        return false;
    }

private:
    bool m_seen = false;
};

int runChild(int argc, char** argv, bool login, const QString& outFolder)
{
    // The file dialogs as widgets, which the robot can type into (no desktop portal offscreen).
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication application(argc, argv);
    program::VestrinaStart::prepareApplication();
    program::VestrinaStart start;
    start.options.selectPath = [](shell::AppState&) { die("a pasta de dados foi pedida"); };
    LoginWatch watch;
    std::unique_ptr<Robot> robot;
    if (login)
        application.installEventFilter(&watch);
    else
        robot = std::make_unique<Robot>(outFolder);
    program::ProgramEntry(start.options);
    return 0;
}

// ---------------------------------------------------------------------------------------------
// The parent: the install the children run in, the other station, the engines alone.

struct Install {
    QTemporaryDir root;
    QString program = root.filePath(QStringLiteral("programa"));
    QString home = root.filePath(QStringLiteral("home"));
    QString out = root.filePath(QStringLiteral("saida"));
    std::int32_t shortFrom = 0;   // the day number the short period starts on

    explicit Install(const QString& data)
    {
        if (!root.isValid())
            die("pasta temporária");
        for (const QString& f : {program, out})
            QDir().mkpath(f);
        test_support::makeSessionFolders(home);
        QFile ini(program::programIniFilePath(program));
        if (!ini.open(QIODevice::WriteOnly)
            || ini.write(QStringLiteral("[Preserved]\r\nGLO:DefaultPath=%1\r\n"
                                        "GLO:SetDefaultPath=1\r\n")
                             .arg(data)
                             .toUtf8())
                < 0)
            die("vestrina.INI");
    }

    void prepare(QProcess& process) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("VESTRINA_PASTA_PROGRAMA"), program);
        test_support::putSessionFolders(env, home);
        env.insert(QString::fromLatin1(ShortFromVariable), QString::number(shortFrom));
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::SeparateChannels);
        process.setProgram(QCoreApplication::applicationFilePath());
    }
};

// Another station: saves one new order with an item and a payment, as the order form's
// transaction does, and says how long the save took (the transaction's wait included).
class OtherStation {
public:
    explicit OtherStation(const QString& data) : m_set(data)
    {
        for (tables::TableInstance* t : {static_cast<tables::TableInstance*>(&m_servico),
                                         static_cast<tables::TableInstance*>(&m_itens),
                                         static_cast<tables::TableInstance*>(&m_pagamento)})
            check(t->open(), "abrir na outra estação");
        // What an interrupted run may have left.
        m_saved = LeftoverRange;
        removeSaved();
    }

    // Seconds the save took; nullopt when it failed (the reason printed).
    std::optional<double> saveOrder()
    {
        const auto start = Clock::now();
        const std::int32_t number = SavedOrderBase + ++m_saved;
        if (m_saved > LeftoverRange)
            die("notas demais gravadas pela outra estação");
        tables::Transaction tx(m_set, {&m_servico, &m_itens, &m_pagamento}, 5000);
        tables::Status s = tx.status();
        if (s) {
            m_servico.rec = {};
            m_servico.rec.numeroServico = *platform::Decimal<9, 0>::fromRaw(number);
            m_servico.rec.codigoEntregador = 1;
            m_servico.rec.nomeCliente = QStringLiteral("Cliente da outra estação");
            m_servico.rec.dataLancamento = platform::today();
            m_servico.rec.valorServico = *platform::Decimal<9, 2>::fromRaw(2500);
            m_servico.rec.valorPago = *platform::Decimal<9, 2>::fromRaw(2500);
            s = m_servico.add();
        }
        if (s) {
            m_itens.rec = {};
            m_itens.rec.numeroServico = *platform::Decimal<7, 0>::fromRaw(number);
            m_itens.rec.codigoEntregador = 1;
            m_itens.rec.nomeRoupa = QStringLiteral("Camisa");
            m_itens.rec.quantidade = *platform::Decimal<7, 2>::fromRaw(100);
            m_itens.rec.precoTotal = *platform::Decimal<9, 2>::fromRaw(2500);
            s = m_itens.add();
        }
        if (s) {
            m_pagamento.rec = {};
            m_pagamento.rec.numeroServico = *platform::Decimal<9, 0>::fromRaw(number);
            m_pagamento.rec.codigoEntregador = 1;
            m_pagamento.rec.formaPagamento = QStringLiteral("Dinheiro");
            m_pagamento.rec.valorParcela = *platform::Decimal<9, 2>::fromRaw(2500);
            m_pagamento.rec.dataPagamento = platform::today();
            s = m_pagamento.add();
        }
        if (s)
            s = tx.commit();
        const double seconds = benchmarks::secondsSince(start);
        if (!s) {
            std::printf("  gravação da outra estação falhou após %.3f s: %d %s / %s\n", seconds,
                        s.runtimeCode, qPrintable(s.runtimeText), qPrintable(s.engineText));
            return std::nullopt;
        }
        return seconds;
    }

    // Removes the orders saved by this station.
    void removeSaved()
    {
        tables::Transaction tx(m_set, {&m_servico, &m_itens, &m_pagamento}, 10000);
        check(tx.status(), "remover as notas gravadas");
        for (int k = 1; k <= m_saved; ++k) {
            const std::int64_t number = SavedOrderBase + k;
            check(m_servico.removeByKey(QStringLiteral("CHAVE_06"), {std::int64_t(1), number}),
                  "remover SERVICO");
            check(m_itens.removeByKey(QStringLiteral("CHAVE_01"), {std::int64_t(1), number}),
                  "remover ITENS");
            check(m_pagamento.removeByKey(QStringLiteral("CHAVE_01"),
                                          {std::int64_t(1), number}),
                  "remover PAGAMENTO");
        }
        check(tx.commit(), "remover as notas gravadas");
        m_saved = 0;
    }

private:
    tables::TableSet m_set;
    tables::Table<startup::ServicoRecord>& m_servico = m_set.table(startup::servicoTable());
    tables::Table<startup::ItensRecord>& m_itens = m_set.table(startup::itensTable());
    tables::Table<startup::PagamentoRecord>& m_pagamento =
        m_set.table(startup::pagamentoTable());
    int m_saved = 0;
};

// Pages of a PDF file as its page objects count them.
int pdfPages(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = file.readAll();
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page[^s]"));
    return int(QString::fromLatin1(bytes).count(page));
}

// The paid-orders report's bands as its job prints them from the same rows of the same files
// (read once, outside the times).
benchmarks::CapturedReport captureNotasPagas(frame_test::Program& program)
{
    shell::ReportRange range;
    range.numero1 = 1;
    range.numero2 = 999999;
    range.data1 = paymentsFrom().value;
    range.data2 = gen::lastDay().value;
    shell::ProcedureContext context(program.app);
    const auto job = reports::makeNotasPagas(context, range);
    return benchmarks::captureReport(*job);
}

// The report engine alone: the captured bands laid out on pages and written as a PDF. Returns
// the seconds; `pages` gets the page count and, when `bare` is not null and still empty, it gets
// what the pages hold for Qt's own painting.
double notasPagasEngineAlone(frame_test::Program& program, const benchmarks::CapturedReport& report,
                             const QString& pdf, int& pages, benchmarks::BareDocument* bare)
{
    const auto start = Clock::now();
    platform::report::PageQueue queue(program.app.folders.work);
    benchmarks::layOut(report, queue, {platform::today(), platform::now()});
    const auto written = platform::report::writePdf(queue, platform::report::allPages(queue), pdf);
    if (!written)
        die("PDF do motor: " + written.error.toStdString());
    const double seconds = benchmarks::secondsSince(start);
    pages = queue.size();
    if (bare && bare->pages.empty())
        *bare = benchmarks::bareDocument(queue);
    return seconds;
}

// The grid engine alone over the same rows: fill, load, layout and drawing of the pages.
double gridEngineAlone(frame_test::Program& program, int& pages)
{
    using namespace reports::grids;
    shell::ProcedureContext context(program.app);
    const GridMember& member = *findGridMember(QStringLiteral("GradeMovimentoItensCT"));
    const CrosstabSettings settings = defaultSettings(member);
    GridSelection selection;
    selection.numero1 = 1;
    selection.numero2 = 999999;
    selection.numero3 = 10;
    selection.numero4 = 2025;
    selection.numero5 = 12;
    selection.numero6 = 2025;
    QtTextMeasurer measurer;
    const auto start = Clock::now();
    GridFill fill(context, member, selection);
    if (fill.start()) {
        while (!fill.step().finished) {
        }
    }
    if (fill.finish() != FillOutcome::Completed)
        die("o preenchimento da grade não terminou");
    CrosstabModel model = std::move(fill.model());
    model.sort(settings.rowOrder);
    LayoutInput in{&member, &settings, &model, titleSuffix(member, {}, 0), {}};
    const CrosstabLayout layout = layoutCrosstab(in, measurer);
    pages = int(drawCrosstab(in, layout, measurer).size());
    return benchmarks::secondsSince(start);
}

struct MenuRun {
    std::map<QString, double> figures;
    std::vector<double> saves;
    int failedSaves = 0;
    bool finished = false;
};

// The menu child, with the other station saving an order every second while the report reads.
MenuRun runMenu(const Install& install, OtherStation& station)
{
    MenuRun result;
    QProcess child;
    install.prepare(child);
    child.setArguments({MenuChild, install.out});
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const auto saveNow = [&] {
        if (const auto seconds = station.saveOrder()) {
            result.saves.push_back(*seconds);
            std::printf("  outra estação gravou uma nota em %.3f s\n", *seconds);
        } else {
            ++result.failedSaves;
        }
        std::fflush(stdout);
    };
    QTimer saver;
    saver.setInterval(1000);
    QObject::connect(&saver, &QTimer::timeout, saveNow);
    QEventLoop loop;
    QByteArray pending;
    QObject::connect(&child, &QProcess::readyReadStandardOutput, [&] {
        pending += child.readAllStandardOutput();
        int end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(pending.left(end));
            pending.remove(0, end + 1);
            if (!line.startsWith(QLatin1String(Mark))) {
                std::printf("%s\n", qPrintable(line));
                continue;
            }
            const QStringList words = line.mid(int(strlen(Mark))).split(QLatin1Char(' '));
            std::printf("  %s\n", qPrintable(words.join(QLatin1Char(' '))));
            std::fflush(stdout);
            if (words[0] == QLatin1String("lendo")) {
                saver.start();
                QTimer::singleShot(0, &saver, saveNow);
            } else if (words[0] == QLatin1String("leitura_terminada")
                       || words[0] == QLatin1String("notas_pagas")) {
                saver.stop();
            } else if (words[0] == QLatin1String("fim")) {
                result.finished = true;
            }
            if (words.size() > 1)
                result.figures[words[0]] = words[1].toDouble();
        }
    });
    QObject::connect(&child, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        std::printf("  o programa não terminou em 30 minutos: interrompido\n");
        child.kill();
    });
    watchdog.start(30 * 60 * 1000);
    child.start();
    loop.exec();
    saver.stop();
    return result;
}

// One start of the program to its login window drawn, in seconds; nullopt when it did not show.
std::optional<double> timeLogin(const Install& install)
{
    QProcess child;
    install.prepare(child);
    child.setArguments({LoginChild});
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const std::int64_t started = monotonicNs();
    child.start();
    if (!child.waitForFinished(60000)) {
        child.kill();
        child.waitForFinished(5000);
        return std::nullopt;
    }
    const QList<QByteArray> lines = child.readAllStandardOutput().split('\n');
    for (const QByteArray& line : lines) {
        if (line.startsWith(QByteArray(Mark) + "login "))
            return double(line.mid(int(strlen(Mark)) + 6).toLongLong() - started) / 1e9;
    }
    return std::nullopt;
}

std::int64_t countOrders(const QString& data)
{
    tables::TableSet set(data);
    auto& servico = set.table(startup::servicoTable());
    check(servico.open(), "SERVICO");
    tables::Status status;
    const std::int64_t n = servico.records(&status);
    check(status, "SERVICO");
    return n;
}

int runParent(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() != 2 || args[1].startsWith(QLatin1Char('-')))
        die("uso: bench_menu <pasta gerada por gen_folder>");
    const QString data = QDir(args[1]).absolutePath();
    if (!QFileInfo::exists(QDir(data).filePath(QStringLiteral("SERVICO.TPS"))))
        die("sem SERVICO.TPS em " + data.toStdString() + ": gere a pasta com gen_folder");
    const gen::Shape shape(countOrders(data));
    const std::int64_t payments = shape.paymentsBetween(paymentsFrom(), gen::lastDay());
    const platform::DayNumber gridFrom = *platform::dayNumberFromDate(2025, 10, 1);
    const std::int64_t gridOrders = shape.ordersBetween(gridFrom, gen::lastDay());
    std::printf("pasta %s: %lld pedidos; notas pagas de %s a %s: %lld pagamentos; grade de "
                "10/2025 a 12/2025: %lld pedidos, %lld itens\n",
                qPrintable(data), static_cast<long long>(shape.orders),
                qPrintable(dateText(paymentsFrom())), qPrintable(dateText(gen::lastDay())),
                static_cast<long long>(payments), static_cast<long long>(gridOrders),
                static_cast<long long>(gridOrders * 3));
    std::fflush(stdout);

    Install install(data);
    install.shortFrom = shortPaymentsFrom(shape).value;
    const std::int64_t shortPayments =
        shape.paymentsBetween(platform::DayNumber{install.shortFrom}, gen::lastDay());
    int pairs = MinPairs;
    if (const char* given = std::getenv("BENCH_PAIRS"))
        pairs = std::max(MinPairs, std::atoi(given));
    std::printf("período curto: %s a %s, %lld pagamentos; %d pares\n",
                qPrintable(dateText(platform::DayNumber{install.shortFrom})),
                qPrintable(dateText(gen::lastDay())), static_cast<long long>(shortPayments),
                pairs);
    std::fflush(stdout);

    // (c) Start to login window.
    std::printf("\n== início do programa até a janela de login (%d partidas) ==\n", LoginStarts);
    std::vector<double> logins;
    for (int i = 0; i < LoginStarts; ++i) {
        if (const auto s = timeLogin(install)) {
            logins.push_back(*s);
            std::printf("  partida %d: %.3f s\n", i + 1, *s);
        } else {
            std::printf("  partida %d: a janela de login não apareceu\n", i + 1);
        }
        std::fflush(stdout);
    }

    frame_test::Program program;
    program.app.folders.data = data;
    program.app.operatorSession.name = QStringLiteral("Operador das Medidas");
    const QString reportPdf = QDir(install.out).filePath(QStringLiteral("NotasPagas.pdf"));
    const QString gridPdf = QDir(install.out).filePath(QStringLiteral("Grade.pdf"));
    // The sides by turns: the menu run, then the engines alone and SQLite's pass.
    std::map<QString, std::vector<double>> menuFigures;
    std::vector<double> saves;
    int failedSaves = 0;
    std::vector<double> reportEngine, gridEngine, sqlitePass, barePainting, floor, memoryGrowth;
    int reportPages = 0, gridPages = 0, enginePages = 0, gridEnginePages = 0;
    std::int64_t sqliteRows = 0;
    // The report's rows as its job reads them from the files, and what its pages hold.
    const benchmarks::CapturedReport notasPagas = captureNotasPagas(program);
    benchmarks::BareDocument bare;
    // Per pair, the menu child's figures (its CPU seconds among them) and its whole CPU time.
    std::vector<std::map<QString, double>> menuPairs;
    std::vector<double> childCpu, reportEngineCpu, gridEngineCpu, sqlitePassCpu, barePaintingCpu;
    const auto menuSide = [&](int pair) {
        std::printf("\n== par %d: pelo menu (Notas Pagas, período curto, Grade), outra estação "
                    "gravando; carga %s ==\n", pair, loadAverage().c_str());
        std::fflush(stdout);
        // The files of the last pair go: the save dialog would ask to replace them.
        for (const QString& name : QDir(install.out).entryList({QStringLiteral("*.pdf")}))
            QFile::remove(QDir(install.out).filePath(name));
        OtherStation station(data);
        const double childrenBefore = childrenCpuSeconds();
        const MenuRun menu = runMenu(install, station);
        childCpu.push_back(childrenCpuSeconds() - childrenBefore);
        station.removeSaved();
        saves.insert(saves.end(), menu.saves.begin(), menu.saves.end());
        failedSaves += menu.failedSaves;
        for (const auto& [name, value] : menu.figures)
            menuFigures[name].push_back(value);
        menuPairs.push_back(menu.figures);
        if (menu.figures.count(QStringLiteral("memoria_antes"))
            && menu.figures.count(QStringLiteral("memoria_depois")))
            memoryGrowth.push_back(menu.figures.at(QStringLiteral("memoria_depois"))
                                   - menu.figures.at(QStringLiteral("memoria_antes")));
        reportPages = pdfPages(reportPdf);
        gridPages = pdfPages(gridPdf);
        std::printf("  o filho do menu: CPU %.3f s no todo; carga %s\n", childCpu.back(),
                    loadAverage().c_str());
        std::fflush(stdout);
    };
    const auto timed = [](std::vector<double>& cpu, const auto& side) {
        const double from = cpuSeconds();
        const double wall = side();
        cpu.push_back(cpuSeconds() - from);
        return wall;
    };
    const auto referenceSide = [&](int pair) {
        std::printf("== par %d: os motores sozinhos e o SQLite; carga %s ==\n", pair,
                    loadAverage().c_str());
        reportEngine.push_back(timed(reportEngineCpu, [&] {
            return notasPagasEngineAlone(
                program, notasPagas, QDir(install.out).filePath(QStringLiteral("motor.pdf")),
                enginePages, &bare);
        }));
        gridEngine.push_back(timed(gridEngineCpu, [&] {
            return gridEngineAlone(program, gridEnginePages);
        }));
        sqlitePass.push_back(timed(sqlitePassCpu, [&] {
            return benchmarks::sortedPaymentsPass(data, paymentsFrom().value,
                                                  gen::lastDay().value, sqliteRows, true);
        }));
        barePainting.push_back(timed(barePaintingCpu, [&] {
            return benchmarks::paintBare(bare,
                                         QDir(install.out).filePath(QStringLiteral("qt.pdf")));
        }));
        floor.push_back(sqlitePass.back() + barePainting.back());
        std::printf("  motor de relatórios: %d páginas e o PDF em %.3f s (CPU %.3f s); motor de "
                    "grades: %d página(s) em %.3f s (CPU %.3f s); passe ordenado do SQLite: %lld "
                    "linhas em %.3f s (CPU %.3f s); o Qt sozinho pintando as %d páginas: %.3f s "
                    "(CPU %.3f s); piso (SQLite + Qt): %.3f s (CPU %.3f s); carga %s\n",
                    enginePages, reportEngine.back(), reportEngineCpu.back(), gridEnginePages,
                    gridEngine.back(), gridEngineCpu.back(), static_cast<long long>(sqliteRows),
                    sqlitePass.back(), sqlitePassCpu.back(), int(bare.pages.size()),
                    barePainting.back(), barePaintingCpu.back(), floor.back(),
                    sqlitePassCpu.back() + barePaintingCpu.back(), loadAverage().c_str());
        std::fflush(stdout);
    };
    for (int pair = 1; pair <= pairs; ++pair) {
        // The menu first in one pair, the references first in the next.
        if (pair % 2 == 1) {
            menuSide(pair);
            referenceSide(pair);
        } else {
            referenceSide(pair);
            menuSide(pair);
        }
        const auto& m = menuPairs.back();
        const auto at = [&m](const char* name) {
            const auto it = m.find(QString::fromLatin1(name));
            return it == m.end() ? -1.0 : it->second;
        };
        std::printf("== par %d (%s primeiro): Notas Pagas pelo menu %.3f s (CPU %.3f s), piso "
                    "%.3f s: %.2fx; Grade pelo menu %.3f s (CPU %.3f s), motor %.3f s: %.2fx; "
                    "carga %s\n",
                    pair, pair % 2 == 1 ? "o menu" : "as referências", at("notas_pagas"),
                    at("cpu_notas_pagas"), floor.back(), at("notas_pagas") / floor.back(),
                    at("grade"), at("cpu_grade"), gridEngine.back(),
                    at("grade") / gridEngine.back(), loadAverage().c_str());
        std::fflush(stdout);
    }

    benchmarks::Verdict verdict;
    std::printf("\n== resultados (a mediana das razões dos %d pares; carga no fim %s) ==\n",
                pairs, loadAverage().c_str());
    // The median of the pairs' ratios of a figure of the menu to its reference; nullopt when a
    // pair lacks the figure.
    const auto pairRatio = [&](const char* name,
                               const std::vector<double>& reference) -> std::optional<double> {
        std::vector<double> ratios;
        for (std::size_t i = 0; i < menuPairs.size() && i < reference.size(); ++i) {
            const auto it = menuPairs[i].find(QString::fromLatin1(name));
            if (it == menuPairs[i].end())
                return std::nullopt;
            ratios.push_back(it->second / reference[i]);
        }
        if (int(ratios.size()) < pairs)
            return std::nullopt;
        return median(ratios);
    };
    const auto figure = [&](const char* name) -> std::optional<double> {
        const auto it = menuFigures.find(QString::fromLatin1(name));
        if (it == menuFigures.end() || int(it->second.size()) < pairs)
            return std::nullopt;
        return median(it->second);
    };
    char text[200];
    if (const auto a = figure("notas_pagas"); a && pairRatio("notas_pagas", floor)) {
        const double f = median(floor);
        const double e = median(reportEngine);
        const double r = *pairRatio("notas_pagas", floor);
        std::snprintf(text, sizeof text, "%.2fx, a mediana das razões dos pares (alvo <= %.1fx); "
                      "medianas: %.3f s (CPU %.3f s, o filho todo %.3f s), %d páginas; piso "
                      "%.3f s (CPU %.3f s) = SQLite %.3f s + Qt %.3f s, %d páginas",
                      r, AgainstFloor, *a, figure("cpu_notas_pagas").value_or(-1),
                      median(childCpu), reportPages, f,
                      median(sqlitePassCpu) + median(barePaintingCpu), median(sqlitePass),
                      median(barePainting), int(bare.pages.size()));
        verdict.expect("(a) Notas Pagas até o PDF", r <= AgainstFloor
                           && reportPages == int(bare.pages.size()), text);
        std::printf("(a) o motor sozinho nas mesmas linhas: %.3f s (CPU %.3f s), %d páginas (o "
                    "menu: %.2fx, a mediana das razões dos pares)\n",
                    e, median(reportEngineCpu), enginePages,
                    pairRatio("notas_pagas", reportEngine).value_or(0));
    } else {
        verdict.notRun("(a) Notas Pagas até o PDF");
    }
    if (saves.empty() && failedSaves == 0) {
        verdict.notRun("(a) nota gravada por outra estação");
    } else {
        const double worst = saves.empty() ? 0 : *std::max_element(saves.begin(), saves.end());
        std::snprintf(text, sizeof text, "%d gravações, a mais lenta %.3f s, %d falharam "
                      "(alvo < %.1f s)", int(saves.size()), worst, failedSaves, SaveLimitSeconds);
        verdict.expect("(a) nota gravada por outra estação",
                       failedSaves == 0 && worst < SaveLimitSeconds, text);
    }
    if (int(memoryGrowth.size()) == pairs) {
        const double worst = *std::max_element(memoryGrowth.begin(), memoryGrowth.end());
        std::snprintf(text, sizeof text, "a maior alta %+.1f MB, mediana %+.1f MB (alvo <= %.0f)",
                      worst, median(memoryGrowth), MemoryLimitMb);
        verdict.expect("(a) memória após fechar a previsão", worst <= MemoryLimitMb, text);
    } else {
        verdict.notRun("(a) memória após fechar a previsão");
    }
    if (const auto b = figure("grade"); b && pairRatio("grade", gridEngine)) {
        const double e = median(gridEngine);
        const double r = *pairRatio("grade", gridEngine);
        std::snprintf(text, sizeof text, "%.2fx, a mediana das razões dos pares (alvo <= %.1fx); "
                      "medianas: %.3f s (CPU %.3f s), %d páginas; motor %.3f s (CPU %.3f s), %d "
                      "páginas", r, AgainstEngine, *b, figure("cpu_grade").value_or(-1),
                      gridPages, e, median(gridEngineCpu), gridEnginePages);
        verdict.expect("(b) Grade Movimento de Itens até o PDF", r <= AgainstEngine, text);
    } else {
        verdict.notRun("(b) Grade Movimento de Itens até o PDF");
    }
    if (logins.empty()) {
        verdict.notRun("(c) início até a janela de login");
    } else {
        std::sort(logins.begin(), logins.end());
        const double m = logins[logins.size() / 2];
        std::snprintf(text, sizeof text,
                      "mediana %.3f s, melhor %.3f s, pior %.3f s (alvo < %.1f s)", m,
                      logins.front(), logins.back(), LoginLimitSeconds);
        verdict.expect("(c) início até a janela de login", m < LoginLimitSeconds, text);
    }
    if (const auto d = figure("ordenado"); d && pairRatio("ordenado", sqlitePass)) {
        const double q = median(sqlitePass);
        const double r = *pairRatio("ordenado", sqlitePass);
        std::snprintf(text, sizeof text, "%.2fx, a mediana das razões dos pares (alvo <= %.1fx); "
                      "medianas: %.3f s (CPU %.3f s); SQLite %.3f s (CPU %.3f s), %lld linhas",
                      r, SortAgainstSqlite, *d, figure("cpu_ordenado").value_or(-1), q,
                      median(sqlitePassCpu), static_cast<long long>(sqliteRows));
        verdict.expect("(d) leitura e ordenação das Notas Pagas", r <= SortAgainstSqlite
                           && sqliteRows == payments, text);
    } else {
        verdict.notRun("(d) leitura e ordenação das Notas Pagas");
    }
    if (const auto cpu = figure("cpu_curto"); cpu && figure("notas_pagas_curto")) {
        std::snprintf(text, sizeof text, "CPU %.3f s, relógio %.3f s, %lld pagamentos "
                      "(alvo CPU < %.1f s)", *cpu, *figure("notas_pagas_curto"),
                      static_cast<long long>(shortPayments), ShortReportCpuSeconds);
        verdict.expect("(e) Notas Pagas de 10.000 pagamentos", *cpu < ShortReportCpuSeconds,
                       text);
    } else {
        verdict.notRun("(e) Notas Pagas de 10.000 pagamentos");
    }
    verdict.print();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == LoginChild)
            return runChild(argc, argv, true, {});
        if (arg == MenuChild && i + 1 < argc)
            return runChild(argc, argv, false, QString::fromLocal8Bit(argv[i + 1]));
    }
    // The engines alone and Qt alone run with the heap as vestrina keeps it, as the program
    // does in the menu's run: what a side leaves freed does not weigh on the next.
    shell::keepHeapWhileRunning();
    return runParent(argc, argv);
}
