// The report procedure and the report range window offscreen: the run behind its progress
// window, cancelling by button, Esc and closing, and the range window's values and buttons.

#include "shell/reporting/report_range.h"
#include "shell/reporting/selection_process.h"
#include "shell/reporting/ui/report_frame_window.h"
#include "shell/reporting/ui/report_range_window.h"
#include "shell/reporting/ui/report_windows.h"

#include "platform/report/band_printer.h"
#include "platform/report/page_queue.h"
#include "tests/shell/reporting/ui/full_pages.h"
#include "shell/progress_text.h"
#include "shell/reporting/common_heading.h"
#include "shell/ui/neat_message.h"
#include "startup/tables/roupa.h"
#include "tests/shell/reporting/report_frame_fixture.h"
#include "tests/support/qt_test_classes.h"
#include "tests/support/qt_waits.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <chrono>
#include <functional>
#include <set>
#include <thread>

using namespace shell::reporting;
using namespace report_frame_test;
using shell::ProcedureContext;
using shell::Response;

namespace {

// The garments in name order (or in the run-time order of `source`), one line each; `onOpen`
// runs when the records are opened, `onRecord` before each line.
class GarmentNames final : public TableReportJob {
public:
    GarmentNames(ProcedureContext& context, std::function<void()> onRecord,
                 ReportSource source = {QStringLiteral("CHAVE_02"), {}, {}},
                 std::function<void()> onOpen = {})
        : TableReportJob(context, {&context.tables().table(startup::roupaTable())},
                         std::move(source)),
          m_roupa(context.tables().table(startup::roupaTable())), m_onRecord(std::move(onRecord)),
          m_onOpen(std::move(onOpen))
    {
    }
    void openSource() override
    {
        if (m_onOpen)
            m_onOpen();
        TableReportJob::openSource();
    }
    // Runs before each step of the making of a run-time order.
    std::function<void()> onPrepare;
    bool prepare(const platform::TimeSlice& slice) override
    {
        ++prepareSteps;
        if (onPrepare)
            onPrepare();
        return TableReportJob::prepare(slice);
    }
    int prepareSteps = 0;
    platform::report::ReportLayout layout() override
    {
        using namespace platform::report;
        auto layout =
            shell::reporting::layoutWithCommonHeading({QStringLiteral("ROUPAS"), {}, {}, {}, {}});
        layout.bands.push_back(Band{QStringLiteral("DETALHE"), BandKind::Detail, 115,
                                    {fieldElement(300, 0, 2000, QStringLiteral("NOME"))}});
        return layout;
    }
    void printRecord(platform::report::BandPrinter& printer) override
    {
        if (m_onRecord)
            m_onRecord();
        platform::report::BandValues values;
        values.setText(QStringLiteral("NOME"), m_roupa.rec.roupa);
        printer.printBand(QStringLiteral("DETALHE"), values);
    }

private:
    platform::tables::Table<startup::RoupaRecord>& m_roupa;
    std::function<void()> m_onRecord;
    std::function<void()> m_onOpen;
};

// Hands the report's questions and pages to objects the test keeps, with a hook on every
// question; the wait notice is the program's own window.
class ForwardQuestions final : public shell::reporting::ReportQuestions {
public:
    ForwardQuestions(ScriptedQuestions& to, std::function<void()> onAsk, QWidget& window)
        : m_to(to), m_onAsk(std::move(onAsk)), m_notices(&window)
    {
    }
    void showNotice(const shell::reporting::WaitNotice& notice) override
    {
        m_notices.showNotice(notice);
    }
    void closeNotice() override { m_notices.closeNotice(); }
    int ask(const shell::reporting::ReportQuestion& q) override
    {
        if (m_onAsk)
            m_onAsk();
        return m_to.ask(q);
    }
    std::optional<shell::reporting::ReportOutput> chooseOutput(
        const std::vector<shell::reporting::ReportOutput>& outputs) override
    {
        return m_to.chooseOutput(outputs);
    }

private:
    ScriptedQuestions& m_to;
    std::function<void()> m_onAsk;
    shell::reporting::WindowNotices m_notices;
};

shell::ProcedureSetup readerSetup()
{
    shell::ProcedureSetup setup;
    setup.name = QStringLiteral("ItensTeste_1");
    return setup;
}

// A stand-in for a report called by a range window: it notes the range it saw and ends.
class RangeReader final : public shell::ProcedureWindow {
public:
    RangeReader(ProcedureContext& context, std::vector<shell::ReportRange>& seen)
        : ProcedureWindow(context, readerSetup())
    {
        seen.push_back(shell::reportRange(app()));
    }

protected:
    void onOpened() override
    {
        QMetaObject::invokeMethod(
            this, [this] { finish(Response::Completed); }, Qt::QueuedConnection);
    }
};

} // namespace

class ReportFrameUiTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void cancelAtTheQuestionOpensNoTableAndShowsNoWindow();
    void aCompletedRunShowsItsProgressThenPreviewsHidden();
    void aRunTimeOrderIsMadeBehindTheProgressWindowAndEscStopsIt();
    void anEscWhileACollectionsBarShowsStopsTheRun_data();
    void anEscWhileACollectionsBarShowsStopsTheRun();
    void cancellingStopsReadingWhileAskedAndEndsWithNothing_data();
    void cancellingStopsReadingWhileAskedAndEndsWithNothing();
    void rangeWindowOpensWithEveryDelivererAndTheCurrentMonth();
    void rangeWindowSimRunsTheReportWithTheTypedRangeThenCloses();
    void rangeWindowNaoAndRefusedValuesRunNothing();
    void aQuestionsLookReachesTheMessageWindow();
    void aFileIsWrittenPageByPageBehindItsProgressWindow_data();
    void aFileIsWrittenPageByPageBehindItsProgressWindow();
    void escStopsAFileWritingAndLeavesNoFile_data();
    void escStopsAFileWritingAndLeavesNoFile();
    void aPrintJobIsSentPageByPageAndEscAbortsIt();
    void theQuestionsOpenCentredOverTheOperatorsWindow_data();
    void theQuestionsOpenCentredOverTheOperatorsWindow();

private:
    ReportProcedure* startReport(std::function<void()> onRecord = {},
                                 std::optional<ReportSource> source = std::nullopt,
                                 std::function<void()> onOpen = {});
    ReportRangeWindow* openRange(ReportRangeWindow::Factory report);
    QMdiSubWindow* subOf(QWidget* window) const
    {
        return qobject_cast<QMdiSubWindow*>(window->parentWidget());
    }
    int roupaUses() { return m_context->tables().useCounter(startup::roupaTable().decl()); }

    std::unique_ptr<frame_test::Program> m_program;
    std::unique_ptr<ProcedureContext> m_context;
    std::unique_ptr<QWidget> m_top;
    QMdiArea* m_area = nullptr;
    ScriptedQuestions m_questions;
    RecordingDelivery m_delivery;
    std::function<void()> m_onAsk;
    std::function<void()> m_onPreview;
    std::function<void()> m_onPrepare;
};

void ReportFrameUiTest::init()
{
    m_program = std::make_unique<frame_test::Program>();
    m_context = std::make_unique<ProcedureContext>(m_program->app);
    std::vector<startup::RoupaRecord> rows;
    for (int i = 400; i >= 1; --i)
        rows.push_back({i, QStringLiteral("Peca %1").arg(i, 3, 10, QLatin1Char('0')), 1, 1});
    addRows(*m_context, startup::roupaTable(), rows);
    m_top = std::make_unique<QWidget>();
    m_area = new QMdiArea(m_top.get());
    m_top->resize(900, 700);
    m_area->resize(900, 700);
    m_top->show();
    m_questions = ScriptedQuestions();
    m_delivery = RecordingDelivery();
    m_onAsk = {};
    m_onPreview = {};
    m_onPrepare = {};
}

void ReportFrameUiTest::cleanup()
{
    m_top.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_context.reset();
    m_program.reset();
}

ReportProcedure* ReportFrameUiTest::startReport(std::function<void()> onRecord,
                                               std::optional<ReportSource> source,
                                               std::function<void()> onOpen)
{
    ReportProcedureSettings settings;
    settings.procedureName = QStringLiteral("ListagemTeste");
    auto windows = [this](QWidget& window, shell::AppState&) {
        ReportWindows w;
        w.questions = std::make_unique<ForwardQuestions>(
            m_questions,
            [this] {
                if (m_onAsk)
                    m_onAsk();
            },
            window);
        w.delivery = std::make_unique<ForwardingDelivery>(m_delivery, [this] {
            if (m_onPreview)
                m_onPreview();
        });
        return w;
    };
    auto* report = new ReportProcedure(
        *m_context, settings,
        [this, onRecord, source, onOpen](ProcedureContext& c) {
            auto job = source ? std::make_unique<GarmentNames>(c, onRecord, *source, onOpen)
                              : std::make_unique<GarmentNames>(c, onRecord);
            job->onPrepare = [this] {
                if (m_onPrepare)
                    m_onPrepare();
            };
            return job;
        },
        windows);
    report->openInArea(*m_area);
    return report;
}

void ReportFrameUiTest::cancelAtTheQuestionOpensNoTableAndShowsNoWindow()
{
    m_questions.answers[PreviewQuestion] = {CancelOrIgnore};
    ReportProcedure* report = startReport();
    QPointer<QMdiSubWindow> sub = subOf(report);
    QSignalSpy finished(report, &shell::ProcedureWindow::finished);
    bool visible = true;
    int usesWhileAsked = -1;
    QString queued;
    m_onAsk = [&] {
        visible = sub->isVisible();
        usesWhileAsked = roupaUses();
        queued = m_context->procedures().last();
    };
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).value<Response>(), Response::Cancelled);
    QVERIFY(!visible);
    QCOMPARE(usesWhileAsked, 0);
    QCOMPARE(queued, QStringLiteral("ListagemTeste"));
    QCOMPARE(m_questions.asked.size(), 1);
    QCOMPARE(m_context->procedures().size(), 0);
    QCOMPARE(m_context->globalResponse(), Response::Cancelled);
    QTRY_VERIFY(sub.isNull());
}

void ReportFrameUiTest::aCompletedRunShowsItsProgressThenPreviewsHidden()
{
    m_questions.answers[PreviewQuestion] = {Yes};
    m_delivery.printFromPreview = true;
    bool shownWhileReading = false;
    QPointer<QMdiSubWindow> sub;
    ReportProcedure* report = startReport([&] { shownWhileReading |= sub && sub->isVisible(); });
    sub = subOf(report);
    QSignalSpy finished(report, &shell::ProcedureWindow::finished);
    bool hiddenInPreview = false;
    int usesInPreview = -1;
    m_onPreview = [&] {
        hiddenInPreview = !sub->isVisible();
        usesInPreview = roupaUses();
    };
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 20000);
    QCOMPARE(finished.at(0).at(0).value<Response>(), Response::Completed);
    QVERIFY(shownWhileReading);
    QVERIFY(hiddenInPreview);
    QCOMPARE(usesInPreview, 1);
    QCOMPARE(roupaUses(), 0);
    QCOMPARE(m_questions.outputChoices, 1);
    const QString text = m_delivery.pages.join(QLatin1Char('\n'));
    QCOMPARE(int(text.count(QStringLiteral("Peca "))), 400);
    QVERIFY(text.indexOf(QStringLiteral("Peca 001")) < text.indexOf(QStringLiteral("Peca 400")));
}

// While the records are put in the run's order the report's progress window shows, with the
// notice's words and its bar moving, and no other window; Esc there asks the cancel question
// while nothing is prepared: "Não" goes on, "Sim" ends the run with nothing read or shown.
void ReportFrameUiTest::aRunTimeOrderIsMadeBehindTheProgressWindowAndEscStopsIt()
{
    const auto noticeShown = [] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QStringLiteral("IndexWindow") && w->isVisible())
                return true;
        }
        return false;
    };
    std::vector<startup::RoupaRecord> more;
    for (int i = 401; i <= 3000; ++i)
        more.push_back({i, QStringLiteral("Peca %1").arg(i, 4, 10, QLatin1Char('0')), 1, 1});
    addRows(*m_context, startup::roupaTable(), more);
    m_questions.answers[PreviewQuestion] = {Yes};
    m_questions.answers[CancelQuestion] = {No, Yes};
    // Every step of the sort takes a while: the operator sees it going on.
    m_onPrepare = [] { std::this_thread::sleep_for(std::chrono::milliseconds(100)); };
    int printed = 0;
    bool noticeSeen = false;
    ReportProcedure* report =
        startReport([&] { ++printed; }, ReportSource{{}, {{QStringLiteral("ROUPA"), true, false}}, {}});
    QPointer<QMdiSubWindow> sub = subOf(report);
    QSignalSpy finished(report, &shell::ProcedureWindow::finished);
    QTRY_VERIFY(report->runner());
    auto* bar = report->findChild<QProgressBar*>(QStringLiteral("PROGRESS:THERMOMETER"));
    auto* percent = report->findChild<QLabel*>(QStringLiteral("PROGRESS:PCTTEXT"));
    auto* cancel = report->findChild<QPushButton*>(QStringLiteral("PROGRESS:CANCEL"));
    QVERIFY(bar && percent && cancel);
    QTRY_VERIFY(sub->isVisible() && report->isReading());
    QCOMPARE(percent->text(), QStringLiteral("Classificando Arquivo. Aguarde..."));
    QVERIFY2(cancel->height() >= cancel->sizeHint().height(),
             qPrintable(QStringLiteral("Cancela %1 de altura, pede %2")
                            .arg(cancel->height())
                            .arg(cancel->sizeHint().height())));
    // The window stands in the middle of the frame, so the question opens centred over it
    // there, not in the corner.
    const QPoint middle = m_area->viewport()->rect().center();
    QVERIFY2(std::abs(sub->geometry().center().x() - middle.x()) <= 1
                 && std::abs(sub->geometry().center().y() - middle.y()) <= 1,
             qPrintable(QStringLiteral("%1,%2 em %3,%4")
                            .arg(sub->geometry().center().x())
                            .arg(sub->geometry().center().y())
                            .arg(middle.x())
                            .arg(middle.y())));
    QVERIFY(bar->isVisible());
    noticeSeen = noticeShown();

    QString askedDuring;
    int barWhenAsked = -1;
    m_onAsk = [&] {
        askedDuring = percent->text();
        barWhenAsked = bar->value();
        noticeSeen = noticeSeen || noticeShown();
    };
    QTest::keyClick(cancel, Qt::Key_Escape);   // "Não"
    QCOMPARE(askedDuring, QStringLiteral("Classificando Arquivo. Aguarde..."));
    QVERIFY(finished.isEmpty());
    QTRY_VERIFY(bar->value() > barWhenAsked);
    QCOMPARE(percent->text(), QStringLiteral("Classificando Arquivo. Aguarde..."));
    askedDuring.clear();
    QTest::keyClick(cancel, Qt::Key_Escape);   // "Sim"
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(askedDuring, QStringLiteral("Classificando Arquivo. Aguarde..."));
    QCOMPARE(finished.at(0).at(0).value<Response>(), Response::Cancelled);
    QCOMPARE(m_questions.asked,
             (QStringList{PreviewQuestion, CancelQuestion, CancelQuestion}));
    QCOMPARE(printed, 0);
    QCOMPARE(m_delivery.previews + m_delivery.prints, 0);
    QVERIFY(!noticeSeen);
    QCOMPARE(roupaUses(), 0);
    QTRY_VERIFY(sub.isNull());
}

void ReportFrameUiTest::cancellingStopsReadingWhileAskedAndEndsWithNothing_data()
{
    QTest::addColumn<int>("how");   // 0 the button, 1 Esc, 2 closing the window
    QTest::newRow("Cancela") << 0;
    QTest::newRow("Esc") << 1;
    QTest::newRow("closing") << 2;
}

void ReportFrameUiTest::cancellingStopsReadingWhileAskedAndEndsWithNothing()
{
    QFETCH(int, how);
    m_questions.answers[PreviewQuestion] = {Yes};
    m_questions.answers[CancelQuestion] = {Yes};
    m_questions.answers[PartialQuestion] = {No};
    // A record takes 2 ms to print: the run lasts several 50 ms steps, and the cancel comes
    // between two of them, in the middle of the records.
    ReportProcedure* report = startReport(
        [] { std::this_thread::sleep_for(std::chrono::milliseconds(2)); });
    QPointer<QMdiSubWindow> sub = subOf(report);
    QSignalSpy finished(report, &shell::ProcedureWindow::finished);
    QTRY_VERIFY(report->runner() && report->runner()->finishedPages() > 0);
    QVERIFY(report->isReading());

    std::int64_t before = -1;
    std::int64_t after = -1;
    m_onAsk = [&] {
        before = report->runner()->recordsProcessed();
        QTest::qWait(60);   // the operator thinks: nothing may be read meanwhile
        after = report->runner()->recordsProcessed();
    };
    auto* cancel = report->findChild<QPushButton*>(QStringLiteral("PROGRESS:CANCEL"));
    QVERIFY(cancel);
    if (how == 0)
        QTest::mouseClick(cancel, Qt::LeftButton);
    else if (how == 1)
        QTest::keyClick(cancel, Qt::Key_Escape);
    else
        sub->close();
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).value<Response>(), Response::Cancelled);
    QVERIFY(before > 0);
    QVERIFY2(before < 400, "cancelled in the middle of the 400 records");
    QCOMPARE(after, before);
    QVERIFY(m_questions.asked.contains(PartialQuestion));
    QCOMPARE(m_delivery.previews + m_delivery.prints, 0);
    QCOMPARE(roupaUses(), 0);
    QTRY_VERIFY(sub.isNull());
}

ReportRangeWindow* ReportFrameUiTest::openRange(ReportRangeWindow::Factory report)
{
    ReportRangeSetup setup{QStringLiteral("ItensTeste"),
                           QStringLiteral("Itens a Serem Entregues"),
                           QStringLiteral("Selecione o período"),
                           {{RangeField::Numero1, QStringLiteral("Entregador, de:"), {}},
                            {RangeField::Numero2, QStringLiteral("Até:"), {}},
                            {RangeField::Data1, QStringLiteral("Período,  de:"),
                             QStringLiteral("Data Inicial do Período")},
                            {RangeField::Data2, QStringLiteral("Até:"),
                             QStringLiteral("Data Final do Período")}}};
    auto* window = new ReportRangeWindow(*m_context, setup, std::move(report));
    window->openInArea(*m_area);
    return window;
}

// A range window opens with every deliverer and the current month, not with what another
// window left; going back to the first deliverer changes nothing; closed and opened again, it
// shows what was typed in it.
void ReportFrameUiTest::rangeWindowOpensWithEveryDelivererAndTheCurrentMonth()
{
    auto& range = shell::reportRange(m_program->app);
    range = {};
    range.numero1 = 5;
    range.numero2 = 1;
    range.data1 = 81000;
    range.data2 = 81007;
    std::int32_t first = 0;
    std::int32_t last = 0;
    currentMonthDays(first, last);
    shell::ReportRange month;
    month.data1 = first;
    month.data2 = last;
    ReportRangeWindow* window = openRange({});
    QCOMPARE(window->windowTitle(), QStringLiteral("Itens a Serem Entregues"));
    QCOMPARE(window->entry(RangeField::Numero1)->text(), QStringLiteral("000000"));
    QCOMPARE(window->entry(RangeField::Numero2)->text(), QStringLiteral("999999"));
    QCOMPARE(window->entry(RangeField::Data1)->text(), rangeText(month, RangeField::Data1));
    QCOMPARE(window->entry(RangeField::Data2)->text(), rangeText(month, RangeField::Data2));
    QCOMPARE(window->entry(RangeField::Data1)->text().left(3), QStringLiteral("01/"));
    QCOMPARE(window->entry(RangeField::Numero2)->toolTip(), QStringLiteral("Limite superior"));
    QCOMPARE(window->okButton()->text(), QStringLiteral("&Sim"));
    QCOMPARE(window->okButton()->toolTip(), QStringLiteral("Confirma a ação"));
    QCOMPARE(window->cancelButton()->text(), QStringLiteral("&Não"));
    QCOMPARE(window->cancelButton()->focusPolicy(), Qt::ClickFocus);
    QCOMPARE(window->lookupButton(), nullptr);

    // The last deliverer typed, then back to the first one: the last one stays.
    QApplication::setActiveWindow(m_top.get());
    QVERIFY(QTest::qWaitForWindowActive(m_top.get()));
    QLineEdit* to = window->entry(RangeField::Numero2);
    QTest::mouseClick(to, Qt::LeftButton);
    QTest::keyClick(to, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(to, QStringLiteral("20"));
    QTest::keyClick(to, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), window->entry(RangeField::Numero1));
    QCOMPARE(range.numero2, 20);
    QCOMPARE(to->text(), QStringLiteral("000020"));

    // "&Não", then the window again: what was typed in it.
    QSignalSpy finished(window, &shell::ProcedureWindow::finished);
    QTest::mouseClick(window->cancelButton(), Qt::LeftButton);
    QTRY_COMPARE(finished.count(), 1);
    range.numero2 = 3;   // another window's value meanwhile
    ReportRangeWindow* again = openRange({});
    QCOMPARE(again->entry(RangeField::Numero1)->text(), QStringLiteral("000000"));
    QCOMPARE(again->entry(RangeField::Numero2)->text(), QStringLiteral("000020"));
    QCOMPARE(again->entry(RangeField::Data2)->text(), rangeText(month, RangeField::Data2));
}

void ReportFrameUiTest::rangeWindowSimRunsTheReportWithTheTypedRangeThenCloses()
{
    std::vector<shell::ReportRange> seen;
    ReportRangeWindow* window = openRange(
        [&seen](ProcedureContext& c) { return new RangeReader(c, seen); });
    QPointer<QMdiSubWindow> sub = subOf(window);
    QSignalSpy finished(window, &shell::ProcedureWindow::finished);
    window->entry(RangeField::Numero2)->setText(QStringLiteral("3"));
    window->entry(RangeField::Data1)->setText(QStringLiteral("01/03/2024"));
    window->entry(RangeField::Data2)->setText(QStringLiteral("31/03/2024"));
    QTest::mouseClick(window->okButton(), Qt::LeftButton);
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).value<Response>(), Response::Completed);
    QCOMPARE(seen.size(), std::size_t(1));
    QCOMPARE(seen[0].numero1, 0);
    QCOMPARE(seen[0].numero2, 3);
    QCOMPARE(seen[0].data2 - seen[0].data1, 30);
    QCOMPARE(shell::reportRange(m_program->app).data1, seen[0].data1);   // kept for the next window
    QTRY_VERIFY(sub.isNull());

    // A real report called from the window: cancelled at its question, the window closes.
    m_questions.answers[PreviewQuestion] = {CancelOrIgnore};
    auto windows = [this](QWidget& window, shell::AppState&) {
        ReportWindows w;
        w.questions =
            std::make_unique<ForwardQuestions>(m_questions, std::function<void()>{}, window);
        w.delivery = std::make_unique<ForwardingDelivery>(m_delivery);
        return w;
    };
    ReportRangeWindow* second = openRange([windows](ProcedureContext& c) {
        ReportProcedureSettings s;
        s.procedureName = QStringLiteral("ItensTeste_1");
        return new ReportProcedure(
            c, s, [](ProcedureContext& cc) { return std::make_unique<GarmentNames>(cc, nullptr); },
            windows);
    });
    QSignalSpy secondFinished(second, &shell::ProcedureWindow::finished);
    QTest::mouseClick(second->okButton(), Qt::LeftButton);
    QTRY_COMPARE(secondFinished.count(), 1);
    QCOMPARE(m_questions.asked, QStringList{PreviewQuestion});
    QCOMPARE(m_context->procedures().size(), 0);
}

void ReportFrameUiTest::rangeWindowNaoAndRefusedValuesRunNothing()
{
    std::vector<shell::ReportRange> seen;
    const auto reader = [&seen](ProcedureContext& c) { return new RangeReader(c, seen); };

    ReportRangeWindow* refused = openRange(reader);
    shell::reportRange(m_program->app).data1 = 81000;
    refused->entry(RangeField::Data1)->setText(QStringLiteral("31/02/2024"));
    QTest::mouseClick(refused->okButton(), Qt::LeftButton);
    QVERIFY(!refused->isCalling());
    QVERIFY(test_support::postedCallsRan());
    QVERIFY(seen.empty());
    QVERIFY(!refused->isClosed());
    QCOMPARE(shell::reportRange(m_program->app).data1, 81000);
    QCOMPARE(refused->entry(RangeField::Data1)->text(),
             rangeText(shell::reportRange(m_program->app), RangeField::Data1));

    QSignalSpy finished(refused, &shell::ProcedureWindow::finished);
    QTest::mouseClick(refused->cancelButton(), Qt::LeftButton);
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).value<Response>(), Response::Cancelled);
    QVERIFY(seen.empty());
}

namespace {

// A modal window the operator sees now, with its title and where it is on the screen.
struct DialogSeen {
    QString title;
    QRect frame;
    bool fixed = false;   // not resizable: no resize handle across its bottom edge
};

} // namespace

// The report's questions open centred over the frame, not over the report's window hidden
// while they are asked (nor at the screen's corner): "Previsão" (the program's message window)
// and "Selecione uma Saída", for a report called from the menu and for one called from a range
// window. Answered with the keys: Enter for "Sim", then Esc at the output choice.
void ReportFrameUiTest::theQuestionsOpenCentredOverTheOperatorsWindow_data()
{
    QTest::addColumn<bool>("fromRange");
    QTest::newRow("do menu") << false;
    QTest::newRow("da janela de período") << true;
}

void ReportFrameUiTest::theQuestionsOpenCentredOverTheOperatorsWindow()
{
    QFETCH(bool, fromRange);
    shell::NeatMessageSink messages(m_program->app);
    m_program->app.neatMessage = &messages;
    m_top->setGeometry(140, 90, 620, 460);
    m_area->resize(m_top->size());
    QApplication::setActiveWindow(m_top.get());
    QVERIFY(QTest::qWaitForWindowActive(m_top.get()));

    std::vector<DialogSeen> seen;
    QTimer answer;
    answer.setInterval(10);
    connect(&answer, &QTimer::timeout, this, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || !dialog->isVisible())
            return;
        if (!seen.empty() && seen.back().title == dialog->windowTitle())
            return;
        seen.push_back({dialog->windowTitle(), dialog->frameGeometry(),
                        dialog->minimumSize() == dialog->maximumSize()});
        QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog,
                        seen.size() == 1 ? Qt::Key_Return : Qt::Key_Escape);
    });
    answer.start();

    ReportProcedureSettings settings;
    settings.procedureName = QStringLiteral("ListagemTeste");
    const auto report = [settings](ProcedureContext& c) {
        return new ReportProcedure(
            c, settings,
            [](ProcedureContext& cc) { return std::make_unique<GarmentNames>(cc, nullptr); });
    };
    const QPoint centre = m_top->mapToGlobal(m_top->rect().center());
    shell::ProcedureWindow* called = nullptr;
    if (fromRange) {
        ReportRangeWindow* range = openRange(report);
        subOf(range)->setGeometry(30, 20, 360, 240);
        called = range;
        QTest::mouseClick(range->okButton(), Qt::LeftButton);
    } else {
        called = report(*m_context);
        called->openInArea(*m_area);
    }
    QSignalSpy finished(called, &shell::ProcedureWindow::finished);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 10000);
    answer.stop();

    QCOMPARE(seen.size(), std::size_t(2));
    QCOMPARE(seen[0].title, QStringLiteral("Previsão"));
    QCOMPARE(seen[1].title, QStringLiteral("Selecione uma Saída"));
    for (const DialogSeen& dialog : seen) {
        QVERIFY2(dialog.fixed, qPrintable(dialog.title));
        const QPoint off = dialog.frame.center() - centre;
        QVERIFY2(std::abs(off.x()) <= 3 && std::abs(off.y()) <= 3,
                 qPrintable(QStringLiteral("%1 em %2,%3 %4x%5; centro esperado %6,%7")
                                .arg(dialog.title)
                                .arg(dialog.frame.x())
                                .arg(dialog.frame.y())
                                .arg(dialog.frame.width())
                                .arg(dialog.frame.height())
                                .arg(centre.x())
                                .arg(centre.y())));
    }
    m_program->app.neatMessage = nullptr;
}

namespace {

// 200 records, every one a row; at record `escAt` (or when the records end, for 0) an Esc is
// pressed on the progress window, as a person presses it while the bar shows: it is delivered
// once the step under way has ended.
class EscPressingCollector final : public ItemCollector {
public:
    explicit EscPressingCollector(int escAt) : m_escAt(escAt) {}
    bool open(const SelectionValues&) override { return true; }
    void close() override {}
    std::int64_t recordsToProcess() override { return Records; }
    CollectStep next(const SelectionValues&, std::int64_t& fetched) override
    {
        ++m_record;
        if (m_record == (m_escAt > 0 ? m_escAt : Records + 1))
            pressEsc();
        if (m_record > Records)
            return CollectStep::End;
        ++fetched;
        return CollectStep::Accepted;
    }
    bool addRow(SelectedItemsQueue& rows, QString&) override
    {
        SelectedItem row;
        row.num[0] = m_record;
        rows.append(row);
        return true;
    }

private:
    static constexpr int Records = 200;
    static void pressEsc()
    {
        QWidget* window = QApplication::activeModalWidget();
        QVERIFY(window);
        QCOMPARE(window->objectName(), QStringLiteral("ProgressWindow"));
        QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape,
                                                          Qt::NoModifier));
        QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape,
                                                          Qt::NoModifier));
    }
    int m_escAt;
    int m_record = 0;
};

} // namespace

void ReportFrameUiTest::anEscWhileACollectionsBarShowsStopsTheRun_data()
{
    QTest::addColumn<int>("escAt");   // the record; 0: after the last one, the bar still up
    QTest::newRow("while reading") << 50;
    QTest::newRow("after the last record") << 0;
}

// An Esc while a collection's bar shows ends the run, with nothing handed over for a report to
// print, whether the reading goes on or has just read its last record.
void ReportFrameUiTest::anEscWhileACollectionsBarShowsStopsTheRun()
{
    QFETCH(int, escAt);
    QWidget parent;
    parent.show();
    EscPressingCollector collector(escAt);
    SelectionProcess process({}, collector);
    if (escAt > 0) {
        // A record a step: the Esc is answered between two steps.
        auto now = std::make_shared<std::chrono::steady_clock::time_point>();
        process.setStepTiming(std::chrono::milliseconds(1), [now] {
            return *now += std::chrono::seconds(1);
        });
    } else {
        process.setStepTiming(std::chrono::hours(1));   // the records end within one step
    }
    QCOMPARE(runSelection(process, &parent), CollectionOutcome::Cancelled);
    QVERIFY(process.stopped());
    QVERIFY(process.takeRows().isEmpty());
}

UI_TEST_CLASS(ReportFrameUiTest)
// A question's own look (a background colour, bold text) goes to the program's message window
// with its icon; a plain question keeps the message window's own look.
void ReportFrameUiTest::aQuestionsLookReachesTheMessageWindow()
{
    struct Hook final : shell::NeatMessageHook {
        std::vector<shell::NeatMessageCall> calls;
        int message(const shell::NeatMessageCall& call) override
        {
            calls.push_back(call);
            return 1;
        }
    } hook;
    WindowReportQuestions questions(nullptr, &hook);
    ReportQuestion told;
    told.title = QStringLiteral("Aviso");
    told.text = QStringLiteral("Relatório PDF gerado: ||/tmp/grade.PDF");
    told.buttons = QStringLiteral("&Ok");
    told.icon = ReportQuestion::Icon::Information;
    told.background = 0xFFFFFF;
    told.bold = true;
    questions.ask(told);
    ReportQuestion plain = told;
    plain.background.reset();
    plain.bold = false;
    questions.ask(plain);
    QCOMPARE(hook.calls.size(), std::size_t(2));
    QCOMPARE(hook.calls[0].text, told.text);
    QCOMPARE(hook.calls[0].icon, shell::NeatIcon::Information);
    QCOMPARE(hook.calls[0].options.background, std::optional<std::uint32_t>(0xFFFFFF));
    QCOMPARE(hook.calls[0].options.fontStyle, 700);
    QCOMPARE(hook.calls[1].options.background, std::optional<std::uint32_t>());
    QCOMPARE(hook.calls[1].options.fontStyle, 0);
}

namespace {

// Pages full of text, so that writing them as a PDF takes many time slices.
std::unique_ptr<platform::report::PageQueue> fullPages(int count)
{
    auto pages = std::make_unique<platform::report::PageQueue>();
    pages->setDocumentName(QStringLiteral("ListagemTeste"));
    if (!test_support::appendFullPages(*pages, count))
        return nullptr;
    return pages;
}

// What the progress window shows each time the event loop turns while it is open.
struct ProgressSeen {
    QString title;
    QString userText;
    std::vector<int> bar;
    std::vector<QString> percentText;
};

QWidget* progressWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QStringLiteral("ProgressWindow") && w->isVisible())
            return w;
    }
    return nullptr;
}

// Looks at the progress window each time the event loop turns while it is open and keeps what it
// shows (`eachTurn` then looks at anything else). With `escOnceMoving`, presses Esc on it the
// first time its bar has moved, and looks no more.
class ProgressWatch {
public:
    explicit ProgressWatch(bool escOnceMoving, std::function<void()> eachTurn = {})
        : m_escOnceMoving(escOnceMoving), m_eachTurn(std::move(eachTurn))
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { look(); });
        m_timer.start();
    }
    void stop() { m_timer.stop(); }

    ProgressSeen seen;
    int barAtEsc = -1;

private:
    void look()
    {
        QWidget* window = progressWindow();
        if (!window || barAtEsc >= 0)
            return;
        seen.title = window->windowTitle();
        seen.userText =
            window->findChild<QLabel*>(QStringLiteral("PROGRESS:USERSTRING"))->text();
        seen.bar.push_back(
            window->findChild<QProgressBar*>(QStringLiteral("PROGRESS:THERMOMETER"))->value());
        seen.percentText.push_back(
            window->findChild<QLabel*>(QStringLiteral("PROGRESS:PCTTEXT"))->text());
        if (m_eachTurn)
            m_eachTurn();
        if (m_escOnceMoving && seen.bar.back() > 0) {
            barAtEsc = seen.bar.back();
            QTest::keyClick(window, Qt::Key_Escape);
        }
    }

    QTimer m_timer;
    bool m_escOnceMoving;
    std::function<void()> m_eachTurn;
};

// The PDF without its creation date (the one part that changes from one writing to the next).
QByteArray withoutDate(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    static const QRegularExpression date(QStringLiteral("/CreationDate \\([^)]*\\)"));
    return QString::fromLatin1(bytes).remove(date).toLatin1();
}

// Each file output, what the window test writes it as and how many pages make it last several
// slices; a text file is written from memory within one slice, too soon for Esc.
void fileOutputRows(bool withText)
{
    QTest::addColumn<int>("output");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("pageCount");
    QTest::addColumn<bool>("manySlices");
    QTest::newRow("PDF") << int(ReportOutput::Pdf) << QStringLiteral("ListagemTeste.PDF") << 150
                         << true;
    QTest::newRow("HTML") << int(ReportOutput::Html) << QStringLiteral("ListagemTeste.html")
                          << 900 << true;
    if (withText)
        QTest::newRow("texto") << int(ReportOutput::Text) << QStringLiteral("ListagemTeste.txt")
                               << 150 << false;
}

// The file as written in one go, for the same pages.
bool writeOnce(ReportOutput output, const platform::report::PageQueue& pages,
               const QString& path)
{
    const auto order = platform::report::allPages(pages);
    switch (output) {
    case ReportOutput::Pdf:
        return bool(platform::report::writePdf(pages, order, path));
    case ReportOutput::Html:
        return bool(platform::report::writeHtml(pages, order, path));
    default:
        return bool(platform::report::writeText(pages, order, path));
    }
}

} // namespace

void ReportFrameUiTest::aFileIsWrittenPageByPageBehindItsProgressWindow_data()
{
    fileOutputRows(true);
}

// The file is written a slice at a time behind "Gerando Relatório": the event loop turns while it
// is written, the bar climbs by pages, the file takes its name only at the end, and the file is
// the one written in a single pass.
void ReportFrameUiTest::aFileIsWrittenPageByPageBehindItsProgressWindow()
{
    QFETCH(int, output);
    QFETCH(QString, name);
    QFETCH(int, pageCount);
    QFETCH(bool, manySlices);
    const auto pages = fullPages(pageCount);
    QVERIFY(pages);
    QTemporaryDir folder;
    const QString path = folder.filePath(name);

    bool fileThere = false;
    ProgressWatch watch(false, [&] { fileThere = fileThere || QFile::exists(path); });
    const auto status = writeReportFile(m_top.get(), ReportOutput(output), *pages,
                                        platform::report::allPages(*pages), path);
    watch.stop();
    QVERIFY2(status, qPrintable(status.error));
    const ProgressSeen& seen = watch.seen;

    QCOMPARE(seen.title, QStringLiteral("Gerando Relatório"));
    QCOMPARE(seen.userText, QStringLiteral("Gravando %1").arg(name));
    QVERIFY(!fileThere);
    std::vector<int> between;
    for (std::size_t i = 0; i < seen.bar.size(); ++i) {
        QCOMPARE(seen.percentText[i], shell::percentCompletedText(seen.bar[i]));
        if (i > 0)
            QVERIFY(seen.bar[i] >= seen.bar[i - 1]);
        if (seen.bar[i] > 0 && seen.bar[i] < 100
            && (between.empty() || between.back() != seen.bar[i]))
            between.push_back(seen.bar[i]);
    }
    if (manySlices)
        QVERIFY2(between.size() >= 2, "the bar did not move while the pages were written");
    QVERIFY(!progressWindow());
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{name});

    const QString once = folder.filePath(QStringLiteral("UmaVez"));
    QVERIFY(writeOnce(ReportOutput(output), *pages, once));
    if (ReportOutput(output) == ReportOutput::Pdf) {
        const QByteArray written = withoutDate(path);
        QVERIFY(written.startsWith("%PDF"));
        QCOMPARE(written, withoutDate(once));
    } else {
        QFile stepped(path);
        QFile whole(once);
        QVERIFY(stepped.open(QIODevice::ReadOnly) && whole.open(QIODevice::ReadOnly));
        const QByteArray written = stepped.readAll();
        QVERIFY(written.contains(QStringLiteral("Pag %1 linha 59 coluna 3 Camisa social")
                                     .arg(pageCount)
                                     .toUtf8()));
        QCOMPARE(written, whole.readAll());
    }
}

void ReportFrameUiTest::escStopsAFileWritingAndLeavesNoFile_data()
{
    fileOutputRows(false);
}

// Esc in the progress window stops the writing at once: no file under either name is left, and
// the failure carries no message (the operator asked for it).
void ReportFrameUiTest::escStopsAFileWritingAndLeavesNoFile()
{
    QFETCH(int, output);
    QFETCH(QString, name);
    QFETCH(int, pageCount);
    const auto pages = fullPages(pageCount);
    QVERIFY(pages);
    QTemporaryDir folder;
    const QString path = folder.filePath(name);
    QFile older(path);
    QVERIFY(older.open(QIODevice::WriteOnly));
    older.write("versão anterior");
    older.close();

    ProgressWatch watch(true);
    const auto status = writeReportFile(m_top.get(), ReportOutput(output), *pages,
                                        platform::report::allPages(*pages), path);
    watch.stop();

    QVERIFY(watch.barAtEsc > 0 && watch.barAtEsc < 100);
    QVERIFY(!status);
    QCOMPARE(status.error, QString());
    QVERIFY(!progressWindow());
    // The older file stays as it was and nothing else is left in the folder.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{name});
    QVERIFY(older.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(older.readAll()), QStringLiteral("versão anterior"));
}

// A print job goes out a time slice at a time behind "Imprimindo Relatório": the bar moves while
// the pages are sent and the job holds every page; Esc partway aborts the job, with no message.
void ReportFrameUiTest::aPrintJobIsSentPageByPageAndEscAbortsIt()
{
    const auto pages = fullPages(150);
    QVERIFY(pages);
    QTemporaryDir folder;
    for (const bool esc : {false, true}) {
        const QString path =
            folder.filePath(esc ? QStringLiteral("parado.pdf") : QStringLiteral("impresso.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);   // the job lands in a file to be read
        printer.setOutputFileName(path);
        ProgressWatch watch(esc);
        const auto status = printReportPages(m_top.get(), printer, *pages,
                                             platform::report::allPages(*pages),
                                             QStringLiteral("ListagemTeste"));
        watch.stop();
        QVERIFY(!progressWindow());
        QCOMPARE(watch.seen.title, QStringLiteral("Imprimindo Relatório"));
        QCOMPARE(watch.seen.userText,
                 QStringLiteral("Enviando para ") + QFileInfo(path).fileName());
        if (esc) {
            QVERIFY(watch.barAtEsc > 0 && watch.barAtEsc < 100);
            QVERIFY(!status);
            QCOMPARE(status.error, QString());
            continue;
        }
        QVERIFY2(status, qPrintable(status.error));
        std::set<int> between;
        for (const int value : watch.seen.bar) {
            if (value > 0 && value < 100)
                between.insert(value);
        }
        QVERIFY2(between.size() >= 2, "the bar did not move while the pages were sent");
        QFile job(path);
        QVERIFY(job.open(QIODevice::ReadOnly));
        const QByteArray bytes = job.readAll();
        QVERIFY(bytes.startsWith("%PDF"));
        const QRegularExpression pageObject(QStringLiteral("/Type\\s*/Page[^s]"));
        QCOMPARE(QString::fromLatin1(bytes).count(pageObject), 150);
    }
}

#include "report_frame_uitest.moc"
