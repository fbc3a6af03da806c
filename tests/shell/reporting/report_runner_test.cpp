// The report frame: questions, steps, cancelling, partial preview, notes and what reaches the
// preview, the printer and the file outputs.

#include "shell/reporting/report_runner.h"

#include "platform/report/band_printer.h"
#include "platform/report/page_queue.h"
#include "shell/progress_scale.h"
#include "shell/reporting/common_heading.h"
#include "shell/reporting/selection_process.h"
#include "tests/support/data_folder.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>

using namespace shell::reporting;
using platform::report::BandPrinter;
using platform::report::BandValues;
using platform::report::PageQueue;

namespace {

// The runner and the page composer need no GUI; the application object only names the program.
void coreApp()
{
    // argc and argv are static because QCoreApplication keeps references to them for its whole
    // life. The static pointer makes every later call a no-op, and the object is never deleted.
    static int argc = 1;
    static char name[] = "report_runner_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    (void)app;
}

// The tests key their scripted answers and look for notes by these same strings, so a change here
// must match the answers keyed on them.
startup::ReportDisplayStrings texts()
{
    startup::ReportDisplayStrings t;
    t.progWinTitlePrvw = QStringLiteral("Gerando Relatório");
    t.progWinTitlePrnt = QStringLiteral("Imprimindo Relatório");
    t.progWinPctText = QStringLiteral("% Completados");
    t.progWinRecText = QStringLiteral("Registros Lidos");
    t.askPrvwDialogTitle = QStringLiteral("Previsão");
    t.askPrvwDialogText = QStringLiteral("Deseja PREVISÃO deste relatório ?");
    // Answers count buttons from 1 in this order: 1 is Sim, 2 is Não, 3 is Cancela. The other
    // button lists follow the same rule.
    t.buttonYesNoCancel = QStringLiteral("&Sim|&Não|&Cancela");
    t.cancelAreYouSureTitle = QStringLiteral("Questão");
    t.cancelAreYouSureText = QStringLiteral("Tem Certeza que deseja CANCELAR este Relatório ?");
    t.buttonYesNo = QStringLiteral("&Sim|&Não");
    t.cancelPrvwPartialTitle = QStringLiteral("Questão");
    t.cancelPrvwPartialText = QStringLiteral(
        "Cancelamento do Relatório Solicitado !||Deseja a Previsão do Relatório até aqui ?");
    t.buttonYesNoIgnore = QStringLiteral("&Sim|&Não|&Ignora");
    t.nothingToPrvwTitle = QStringLiteral("NOTA...");
    t.nothingToPrvwText = QStringLiteral("Sem Previsão.");
    t.nothingToPrntTitle = QStringLiteral("NOTA...");
    t.nothingToPrntText = QStringLiteral("Nada a Imprimir.");
    t.buttonOk = QStringLiteral("&Ok");
    return t;
}

// Answers by question text; every question asked is kept.
class ScriptedQuestions final : public ReportQuestions {
public:
    // Each text's answers are used front first, one per time the question is asked.
    std::map<QString, std::vector<int>> answers;     // text -> answers, in turn
    // Paper by default; nullopt is returned as a cancelled output choice.
    std::optional<ReportOutput> output = ReportOutput::Paper;
    QStringList asked;
    int outputChoices = 0;
    QStringList* events = nullptr;   // questions, choices and notices, in turn

    // Each question text is logged before it is answered. A text with no script, or whose answers
    // ran out, gets 1, the first button, so by default the preview question and the cancel
    // question are both answered Sim.
    int ask(const ReportQuestion& q) override
    {
        asked << q.text;
        if (events)
            *events << q.text;
        auto it = answers.find(q.text);
        if (it == answers.end() || it->second.empty())
            return 1;
        const int a = it->second.front();
        it->second.erase(it->second.begin());
        return a;
    }
    // Checks that the three file outputs are on offer; in these tests it is asked only when
    // previewing.
    std::optional<ReportOutput> chooseOutput(const std::vector<ReportOutput>& outputs) override
    {
        ++outputChoices;
        if (events)
            *events << QStringLiteral("Selecione uma Saída");
        EXPECT_EQ(outputs, (std::vector<ReportOutput>{ReportOutput::Text, ReportOutput::Html,
                                                      ReportOutput::Pdf}));
        return output;
    }
    void showNotice(const WaitNotice& notice) override
    {
        if (events)
            *events << notice.title + u':' + notice.line1 + u'|' + notice.line2;
    }
    void closeNotice() override
    {
        if (events)
            *events << QStringLiteral("fecha aviso");
    }
};

// Records what the runner delivers, with `events` keeping the calls in order.
class FakeDelivery final : public ReportDelivery {
public:
    bool printFromPreview = false;
    bool printerWorks = true;
    int previews = 0;
    QStringList previewedPages;
    PreviewCall previewCall;
    std::vector<std::vector<int>> printed;
    std::vector<std::pair<ReportOutput, QString>> files;
    QStringList events;

    // The returned printFromPreview tells the runner whether the preview printed the report; with
    // false the run ends as previewed but not printed.
    bool preview(PageQueue& pages, const PreviewCall& call) override
    {
        ++previews;
        previewCall = call;
        for (int i = 0; i < pages.size(); ++i)
            previewedPages << pages.pageText(i);
        events << QStringLiteral("preview");
        return printFromPreview;
    }
    // Fails the test if the runner prints an empty queue; `order` is the page sequence across all
    // copies.
    bool print(PageQueue& pages, const std::vector<int>& order, const QString&) override
    {
        EXPECT_GT(pages.size(), 0);
        printed.push_back(order);
        events << QStringLiteral("print");
        return printerWorks;
    }
    // Always succeeds; `preset` is the file name the runner proposes.
    bool writeFile(ReportOutput output, PageQueue& pages, const QString& preset) override
    {
        EXPECT_GT(pages.size(), 0);
        files.emplace_back(output, preset);
        events << QStringLiteral("file");
        return true;
    }
};

// A list of `records` lines grouped by tens, each group closed by its total; the last group is
// closed by finish(), which says "TOTAL PARCIAL" when the run was stopped.
class GroupedList final : public ReportJob {
public:
    // A failAt of 0 never fails; otherwise the read with that number returns Failed.
    explicit GroupedList(int records, int failAt = 0) : m_records(records), m_failAt(failAt) {}

    int opened = 0;
    int closed = 0;
    std::optional<bool> finishedComplete;
    bool prepares = false;           // reads in a run-time order, made in `prepareSteps` steps
    int prepareSteps = 3;
    int prepared = 0;
    std::int64_t counted = -1;       // the records the range promises, when not all are read
    QStringList* events = nullptr;   // the source opened, the preparation and the first reads

    bool openTables() override
    {
        ++opened;
        return true;
    }
    void closeTables() override { ++closed; }
    // With `counted` set, the job promises a different count than it reads, as a range estimate
    // can.
    std::int64_t recordsToProcess() override { return counted >= 0 ? counted : m_records; }
    bool preparesOrder() const override { return prepares; }
    // Resets reading and preparation, so each opening starts again at record 1.
    void openSource() override
    {
        m_current = 0;
        prepared = 0;
        if (events)
            *events << QStringLiteral("abre");
    }
    // Returns true only on the prepareSteps-th call; with 3 steps, the first two calls return
    // false.
    bool prepare(const platform::TimeSlice&) override
    {
        ++prepared;
        if (events)
            *events << QStringLiteral("prepara %1").arg(prepared);
        return prepared >= prepareSteps;
    }
    // For 3 steps this gives 33, 66 and then 100.
    int preparedPercent() const override { return prepared * 100 / prepareSteps; }
    // The failing read is checked before the end, so GroupedList(300, 120) fails on read 120 even
    // though 300 records exist. Only the first two reads are logged, which is enough to show where
    // reading starts.
    ReadOutcome readNext() override
    {
        ++m_current;
        if (events && m_current <= 2)
            *events << QStringLiteral("lê %1").arg(m_current);
        if (m_failAt > 0 && m_current == m_failAt)
            return ReadOutcome::Failed;
        return m_current <= m_records ? ReadOutcome::Record : ReadOutcome::End;
    }
    platform::report::ReportLayout layout() override
    {
        CommonHeading heading;
        heading.reportTitle = QStringLiteral("ROUPAS");
        heading.shopName = QStringLiteral("Lavanderia Estrela Azul de Copacabana e Ipanema Ltda");
        heading.operatorName = QStringLiteral("MARIA");
        auto layout = layoutWithCommonHeading(heading);
        platform::report::Band detail{QStringLiteral("DETALHE"),
                                      platform::report::BandKind::Detail, 200, {}};
        detail.elements.push_back(
            platform::report::fieldElement(100, 0, 3000, QStringLiteral("NOME")));
        layout.bands.push_back(detail);
        platform::report::Band total{QStringLiteral("TOTAL"),
                                     platform::report::BandKind::GroupFooter, 250, {}};
        total.elements.push_back(
            platform::report::fieldElement(100, 0, 3000, QStringLiteral("ROTULO")));
        total.elements.push_back(
            platform::report::fieldElement(3500, 0, 1000, QStringLiteral("TOTAL"), "@n6"));
        layout.bands.push_back(total);
        return layout;
    }
    void printRecord(BandPrinter& printer) override
    {
        // (m_current - 1) / 10 puts records 1 to 10 in group 0 and records 11 to 20 in group 1. A
        // change of group prints the old group's footer before this record's line, so record 11
        // follows a footer of 1 + 2 + … + 10 = 55.
        const int group = (m_current - 1) / 10;
        if (m_group && *m_group != group)
            footer(printer, QStringLiteral("TOTAL"));
        m_group = group;
        m_sum += m_current;
        printer.printBand(QStringLiteral("DETALHE"),
                          BandValues().setText(QStringLiteral("NOME"),
                                               QStringLiteral("Linha %1").arg(m_current)));
    }
    // No footer is printed when no record was, so an empty run shows no total.
    void finish(BandPrinter& printer, bool complete) override
    {
        finishedComplete = complete;
        if (m_group)
            footer(printer, complete ? QStringLiteral("TOTAL") : QStringLiteral("TOTAL PARCIAL"));
    }

private:
    void footer(BandPrinter& printer, const QString& label)
    {
        printer.printBand(QStringLiteral("TOTAL"), BandValues()
                                                       .setText(QStringLiteral("ROTULO"), label)
                                                       .setNumber(QStringLiteral("TOTAL"), m_sum));
        // Resets the sum so each footer shows only its own group.
        m_sum = 0;
    }

    int m_records;
    int m_failAt;
    int m_current = 0;
    std::optional<int> m_group;
    std::int64_t m_sum = 0;
};

// A clock that moves on by `tick` at every reading: a step of 50 ms then reads 25 records
// with a 2 ms tick, one with a tick of the slice or more, and all of them with no tick at all.
platform::SteadyNow steppingClock(std::chrono::milliseconds tick = std::chrono::milliseconds(2))
{
    // Shared, so every copy of the returned function advances the same time point. A tick of 0
    // never moves it, so a step's slice never ends by time.
    auto now = std::make_shared<std::chrono::steady_clock::time_point>();
    return [now, tick] { return *now += tick; };
}

class ReportRun : public ::testing::Test {
protected:
    void SetUp() override { coreApp(); }

    // A fresh temporary work folder plus a fixed date, time and stepping clock, so each run reads
    // the same number of records per step.
    RunSettings settings() const
    {
        RunSettings s;
        s.procedureName = QStringLiteral("ListagemRoupa");
        s.pdfFileName = QStringLiteral("ListagemRoupa.PDF");
        s.workFolder = m_folder.path();
        s.runDate = platform::DayNumber{81414};
        s.runTime = platform::ClockTime{5040001};
        s.clock = steppingClock();
        return s;
    }

    // Starts the run and steps it to its end, calling `onStep` after each step.
    RunResponse run(ReportRunner& runner, const std::function<void(int step)>& onStep = {})
    {
        if (runner.start()) {
            int steps = 0;
            while (!runner.step().finished) {
                if (onStep)
                    onStep(++steps);
                if (steps > 10000)
                    break;
            }
        }
        return runner.finish();
    }

    test_support::DataFolder m_folder;
    ScriptedQuestions m_questions;
    FakeDelivery m_delivery;
    const startup::ReportDisplayStrings m_texts = texts();
};

} // namespace

TEST_F(ReportRun, cancelAtThePreviewQuestionOpensNothing)
{
    GroupedList job(30);
    // 3 is Cancela: the run stops before any table is opened, any output is chosen or anything is
    // delivered.
    m_questions.answers[m_texts.askPrvwDialogText] = {3};
    ReportRunner runner(settings(), m_texts, job, m_questions, m_delivery);
    EXPECT_EQ(run(runner), RunResponse::Cancelled);
    EXPECT_EQ(job.opened, 0);
    EXPECT_EQ(job.closed, 0);
    EXPECT_EQ(m_questions.outputChoices, 0);
    EXPECT_TRUE(m_delivery.events.isEmpty());
    EXPECT_EQ(m_questions.asked.size(), 1);
}

TEST_F(ReportRun, cancelInTheOutputChoiceClosesTheTablesAgain)
{
    GroupedList job(30);
    // The default preview answer, Sim, leads to the output choice. Returning nullopt there cancels
    // after the tables were opened, so they must be closed again.
    m_questions.output = std::nullopt;
    ReportRunner runner(settings(), m_texts, job, m_questions, m_delivery);
    EXPECT_EQ(run(runner), RunResponse::Cancelled);
    EXPECT_EQ(job.opened, 1);
    EXPECT_EQ(job.closed, 1);
    EXPECT_TRUE(m_delivery.events.isEmpty());
}

TEST_F(ReportRun, nothingInRangeGivesTheNoteOfTheMode)
{
    struct Case {
        int previewAnswer;
        QString note;
    };
    // With no records, Sim (preview) gives the preview note and Não (print) gives the printing
    // note; the note is the last question asked.
    for (const auto& c : {Case{1, QStringLiteral("Sem Previsão.")},
                          Case{2, QStringLiteral("Nada a Imprimir.")}}) {
        GroupedList job(0);
        ScriptedQuestions questions;
        FakeDelivery delivery;
        questions.answers[m_texts.askPrvwDialogText] = {c.previewAnswer};
        ReportRunner runner(settings(), m_texts, job, questions, delivery);
        EXPECT_EQ(run(runner), RunResponse::Cancelled);
        EXPECT_EQ(questions.asked.last(), c.note);
        EXPECT_TRUE(delivery.events.isEmpty());
        EXPECT_EQ(job.closed, 1);
    }
}

// The notice stays up from the opening of the source until its first record is in hand, after
// the questions; a job in a key's order shows none.
// A run-time order is made in steps behind the progress window, with the notice's words and the
// bar, before the first record is read (the step that ends it reads the first ones); no window
// of its own waits for it.
TEST_F(ReportRun, aRunTimeOrderIsPreparedInStepsBehindTheProgress)
{
    // Questions and job calls go into the same events list, so the expected list fixes their
    // order: the preview question, the output choice, the opening of the source, any preparation
    // steps, and then the first reads.
    for (const bool prepares : {true, false}) {
        SCOPED_TRACE(prepares);
        QStringList events;
        GroupedList job(40);
        job.prepares = prepares;
        job.events = &events;
        ScriptedQuestions questions;
        questions.events = &events;
        FakeDelivery delivery;
        ReportRunner runner(settings(), m_texts, job, questions, delivery);
        ASSERT_TRUE(runner.start());
        QStringList shown;
        RunProgress p;
        // Only the first three progress reports are kept.
        while (!(p = runner.step()).finished) {
            if (shown.size() < 3)
                shown << QStringLiteral("%1 %2").arg(p.percent).arg(p.text);
        }
        runner.finish();
        EXPECT_EQ(delivery.previews, 1);
        QStringList expected{m_texts.askPrvwDialogText, QStringLiteral("Selecione uma Saída"),
                             QStringLiteral("abre")};
        if (prepares)
            expected << QStringLiteral("prepara 1") << QStringLiteral("prepara 2")
                     << QStringLiteral("prepara 3");
        expected << QStringLiteral("lê 1") << QStringLiteral("lê 2");
        EXPECT_EQ(events, expected) << events.join(u'\n').toStdString();
        if (prepares) {
            // The preparation's 33% and 66% are scaled down into its share of the bar. The third
            // step finishes the order and goes on to read records, so its text is already the
            // reading percentage.
            EXPECT_EQ(shown, (QStringList{QStringLiteral("13 Classificando Arquivo. Aguarde..."),
                                          QStringLiteral("26 Classificando Arquivo. Aguarde..."),
                                          QStringLiteral("41  41% Completados")}))
                << shown.join(u'\n').toStdString();
        }
        EXPECT_EQ(runner.recordsProcessed(), 40);
    }
}

// The bar has one scale for the order being made and the reading: it never goes back within a
// run, the preparation (when it takes more than one step) fills no more than its share, and a
// run read to its end leaves it full, even when its range promised more records than it read.
TEST_F(ReportRun, theBarNeverGoesBackAndEndsFull)
{
    struct Case {
        const char* what;
        bool prepares;
        int prepareSteps;
        std::int64_t counted;
    };
    for (const Case& c : {Case{"no order to make", false, 3, -1},
                          Case{"an order made in five steps", true, 5, -1},
                          Case{"an order made in one step", true, 1, -1},
                          Case{"fewer records than the range promised", true, 3, 70}}) {
        SCOPED_TRACE(c.what);
        GroupedList job(40);
        job.prepares = c.prepares;
        job.prepareSteps = c.prepareSteps;
        job.counted = c.counted;
        ScriptedQuestions questions;
        FakeDelivery delivery;
        ReportRunner runner(settings(), m_texts, job, questions, delivery);
        ASSERT_TRUE(runner.start());
        QList<int> percents{runner.progress().percent};
        RunProgress p;
        do {
            p = runner.step();
            // Progress shown under the wait notice belongs to the preparation and must stay within
            // its share of the bar.
            if (p.text == WaitNotice().line1) {
                EXPECT_LE(p.percent, shell::PreparedReadingBar::PreparationShare);
            }
            EXPECT_GE(p.percent, percents.back()) << p.text.toStdString();
            percents << p.percent;
        } while (!p.finished);
        // The last case promises 70 records but the job ends at 40; the bar must still end at 100.
        EXPECT_EQ(p.percent, 100);
        EXPECT_EQ(p.text, QStringLiteral("100") + m_texts.progWinPctText);
        runner.finish();
        EXPECT_EQ(delivery.previews, 1);
        EXPECT_EQ(runner.recordsProcessed(), 40);
    }
}

// "Cancela" while the order is made asks the question: "Não" goes on preparing, "Sim" ends the
// run with nothing read, printed or noted.
TEST_F(ReportRun, cancelWhileTheOrderIsPreparedAsksAndStopsBeforeAnyRecord)
{
    for (const bool preview : {true, false}) {
        SCOPED_TRACE(preview);
        QStringList events;
        GroupedList job(40);
        job.prepares = true;
        job.prepareSteps = 5;
        job.events = &events;
        ScriptedQuestions questions;
        // 1 previews and 2 prints; the cancel question is answered Não first and Sim second.
        questions.answers[m_texts.askPrvwDialogText] = {preview ? 1 : 2};
        questions.answers[m_texts.cancelAreYouSureText] = {2, 1};
        FakeDelivery delivery;
        ReportRunner runner(settings(), m_texts, job, questions, delivery);
        ASSERT_TRUE(runner.start());
        EXPECT_FALSE(runner.step().finished);
        runner.cancel();   // "Não"
        EXPECT_FALSE(runner.progress().finished);
        EXPECT_FALSE(runner.step().finished);
        // Two steps so far, and each ran one preparation step.
        EXPECT_EQ(job.prepared, 2);
        runner.cancel();   // "Sim"
        EXPECT_TRUE(runner.progress().finished);
        EXPECT_EQ(runner.finish(), RunResponse::Cancelled);
        // Sim stops the preparation where it was, with no third step and no record read.
        EXPECT_EQ(job.prepared, 2);
        EXPECT_FALSE(events.contains(QStringLiteral("lê 1"))) << events.join(u'\n').toStdString();
        // The output is chosen only when previewing.
        EXPECT_EQ(questions.outputChoices, preview ? 1 : 0);
        // Three questions: the preview question and the two cancel questions.
        EXPECT_EQ(questions.asked.size(), 3);
        EXPECT_EQ(questions.asked.last(), m_texts.cancelAreYouSureText);
        EXPECT_EQ(questions.asked[questions.asked.size() - 2], m_texts.cancelAreYouSureText);
        EXPECT_EQ(delivery.events, QStringList());
        EXPECT_EQ(job.opened, 1);
        EXPECT_EQ(job.closed, 1);
    }
}

// A step reads records until its slice has gone by, however many that is, and at least one.
TEST_F(ReportRun, aStepReadsAsManyRecordsAsFitItsTimeSlice)
{
    struct Case {
        int tickMs;
        std::int64_t perStep;
    };
    // The start reads 1 record, and one step then reads until 50 ms have passed: 50 / 2 = 25
    // records and 50 / 10 = 5. A tick as long as the slice or longer still reads 1. A tick of 0
    // never ends the slice, so the step reads the other 1999.
    for (const Case c : {Case{2, 25}, Case{10, 5}, Case{50, 1}, Case{200, 1}, Case{0, 1999}}) {
        SCOPED_TRACE(c.tickMs);
        GroupedList job(2000);
        ScriptedQuestions questions;
        FakeDelivery delivery;
        RunSettings s = settings();
        s.clock = steppingClock(std::chrono::milliseconds(c.tickMs));
        ReportRunner runner(s, m_texts, job, questions, delivery);
        ASSERT_TRUE(runner.start());
        runner.step();
        EXPECT_EQ(runner.recordsProcessed(), 1 + c.perStep);
        // The cancel question gets the default answer, Sim, which ends the run before the next
        // case.
        runner.cancel();
    }
    // Without a clock of its own the run reads at the engine's speed: a few steps at most.
    GroupedList job(1000);
    RunSettings s = settings();
    // With no clock given, the records per step depend on the machine, so only an upper bound on
    // the steps is checked.
    s.clock = {};
    ReportRunner runner(s, m_texts, job, m_questions, m_delivery);
    ASSERT_TRUE(runner.start());
    int steps = 0;
    while (!runner.step().finished)
        ++steps;
    EXPECT_LT(steps, 20);
    EXPECT_EQ(runner.recordsProcessed(), 1000);
    runner.finish();
}

TEST_F(ReportRun, countsThePercentageOfTheRecordsToProcess)
{
    GroupedList job(1000);
    ReportRunner runner(settings(), m_texts, job, m_questions, m_delivery);
    ASSERT_TRUE(runner.start());
    EXPECT_EQ(runner.progressTitle(), QStringLiteral("Gerando Relatório"));
    // start() has already read the first record.
    EXPECT_EQ(runner.recordsProcessed(), 1);
    runner.step();
    EXPECT_EQ(runner.recordsProcessed(), 26);
    const auto p = runner.step();
    EXPECT_EQ(runner.recordsProcessed(), 51);
    // 51 of 1000 records is 5.1%, which is shown as 5 with the number padded to three characters.
    EXPECT_EQ(p.percent, 5);
    EXPECT_EQ(p.text, QStringLiteral("  5% Completados"));
    RunProgress last;
    while (!(last = runner.step()).finished)
        ASSERT_LE(last.percent, 100);
    EXPECT_EQ(last.percent, 100);
    // Cancelled because the fake preview does not print; the job still finishes as complete since
    // every record was read.
    EXPECT_EQ(runner.finish(), RunResponse::Cancelled);   // previewed, not printed
    EXPECT_EQ(m_delivery.previews, 1);
    EXPECT_EQ(job.finishedComplete, true);
}

TEST_F(ReportRun, previewShowsEveryPageWithTheHeadingAndPrintsOnlyThere)
{
    GroupedList job(120);
    // The preview prints, so the run completes without the frame printing anything itself.
    m_delivery.printFromPreview = true;
    ReportRunner runner(settings(), m_texts, job, m_questions, m_delivery);
    EXPECT_EQ(run(runner), RunResponse::Completed);
    ASSERT_EQ(m_delivery.previews, 1);
    EXPECT_TRUE(m_delivery.printed.empty());   // the preview printed; the frame prints nothing
    const QStringList& pages = m_delivery.previewedPages;
    ASSERT_GE(pages.size(), 3);
    for (int i = 0; i < pages.size(); ++i) {
        EXPECT_TRUE(pages[i].contains(QStringLiteral("CONTROLE DE VESTRINAIA")));
        EXPECT_TRUE(pages[i].contains(QStringLiteral("ROUPAS")));
        // The shop's name cut to 40 characters.
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Lavanderia Estrela Azul de Copacabana e")));
        EXPECT_FALSE(pages[i].contains(QStringLiteral("Ipanema")));
        // Page numbers are zero-padded to three digits: page 1 shows 001.
        const QString number = QStringLiteral("%1").arg(i + 1, 3, 10, QLatin1Char('0'));
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Página: ") + number));
    }
    EXPECT_TRUE(pages.last().contains(QStringLiteral("Linha 120")));
    EXPECT_TRUE(pages.last().contains(QStringLiteral("TOTAL")));
    EXPECT_FALSE(pages.join(u'\n').contains(QStringLiteral("PARCIAL")));
    EXPECT_EQ(m_delivery.previewCall.jobTitle, QStringLiteral("ListagemRoupa"));
    EXPECT_EQ(m_delivery.previewCall.initialZoom, -2);
    EXPECT_EQ(job.closed, 1);
}

TEST_F(ReportRun, printingSendsEveryPageForEachCopy)
{
    GroupedList job(120);
    m_questions.answers[m_texts.askPrvwDialogText] = {2};
    RunSettings s = settings();
    // Two collated copies: the order lists every page once for the first copy and then again from
    // page 0 for the second.
    s.copies = 2;
    s.collate = true;
    ReportRunner runner(s, m_texts, job, m_questions, m_delivery);
    EXPECT_EQ(run(runner), RunResponse::Completed);
    EXPECT_EQ(m_questions.outputChoices, 0);
    ASSERT_EQ(m_delivery.printed.size(), 1u);
    const auto& order = m_delivery.printed[0];
    ASSERT_EQ(order.size() % 2, 0u);
    const std::size_t pages = order.size() / 2;
    for (std::size_t i = 0; i < pages; ++i) {
        EXPECT_EQ(order[i], int(i));
        EXPECT_EQ(order[i + pages], int(i));
    }
    // A printer that fails leaves the run cancelled.
    GroupedList again(10);
    FakeDelivery broken;
    // print() returning false leaves the run cancelled.
    broken.printerWorks = false;
    ScriptedQuestions q;
    q.answers[m_texts.askPrvwDialogText] = {2};
    ReportRunner second(settings(), m_texts, again, q, broken);
    EXPECT_EQ(run(second), RunResponse::Cancelled);
}

TEST_F(ReportRun, confirmedCancelWhilePrintingDropsThePagesMade)
{
    GroupedList job(500);
    m_questions.answers[m_texts.askPrvwDialogText] = {2};
    // 1 confirms the cancel.
    m_questions.answers[m_texts.cancelAreYouSureText] = {1};
    ReportRunner runner(settings(), m_texts, job, m_questions, m_delivery);
    EXPECT_EQ(run(runner, [&](int step) {
                  // By step 6 at least one page is done. A confirmed cancel while printing drops
                  // those pages: nothing is printed, no partial question or note is asked, and
                  // finish() is never called on the job.
                  if (step == 6) {
                      ASSERT_GT(runner.finishedPages(), 0);
                      runner.cancel();
                  }
              }),
              RunResponse::Cancelled);
    EXPECT_TRUE(m_delivery.printed.empty());
    EXPECT_EQ(m_delivery.previews, 0);
    EXPECT_FALSE(job.finishedComplete.has_value());
    EXPECT_FALSE(m_questions.asked.contains(m_texts.cancelPrvwPartialText));
    EXPECT_FALSE(m_questions.asked.contains(QStringLiteral("Nada a Imprimir.")));
    EXPECT_EQ(job.closed, 1);
}

TEST_F(ReportRun, cancelWhilePreviewingAsksForThePagesSoFar)
{
    struct Case {
        const char* name;
        int cancelAtStep;
        std::vector<int> partialAnswers;   // empty: the question must not be asked
        bool previewed;
        bool complete;
    };
    const Case cases[] = {
        // "&Sim" after the first page: the pages so far, the totals marked as partial.
        {"partial preview", 6, {1}, true, false},
        // "&Não": nothing.
        {"stop", 6, {2}, false, false},
        // "&Ignora": goes on to the end, a whole slice per step as before.
        {"ignore", 6, {3}, true, true},
        // Before the first page is finished there is nothing to look at.
        {"before a page", 1, {}, false, false},
    };
    for (const auto& c : cases) {
        GroupedList job(500);
        ScriptedQuestions questions;
        FakeDelivery delivery;
        questions.output = ReportOutput::Pdf;
        questions.answers[m_texts.cancelAreYouSureText] = {1};
        // An empty list means the test expects the partial question not to be asked at all.
        questions.answers[m_texts.cancelPrvwPartialText] = c.partialAnswers;
        ReportRunner runner(settings(), m_texts, job, questions, delivery);
        std::int64_t atCancel = 0;
        // Records read in the step after the cancel, to show that Ignora keeps the full slice of
        // 25.
        std::int64_t nextStep = 0;
        run(runner, [&](int step) {
            if (step == c.cancelAtStep) {
                runner.cancel();
                atCancel = runner.recordsProcessed();
            } else if (step == c.cancelAtStep + 1) {
                nextStep = runner.recordsProcessed() - atCancel;
            }
        });
        // The case name is a char pointer, so it is compared through std::string.
        if (std::string(c.name) == "ignore") {
            EXPECT_EQ(nextStep, 25) << "the run is not slowed down after an ignored cancel";
        }
        EXPECT_EQ(questions.asked.contains(m_texts.cancelPrvwPartialText),
                  !c.partialAnswers.empty())
            << c.name;
        EXPECT_EQ(delivery.previews, c.previewed ? 1 : 0) << c.name;
        if (c.previewed) {
            EXPECT_EQ(job.finishedComplete, c.complete) << c.name;
            const QString all = delivery.previewedPages.join(u'\n');
            EXPECT_EQ(all.contains(QStringLiteral("TOTAL PARCIAL")), !c.complete) << c.name;
            EXPECT_EQ(all.contains(QStringLiteral("Linha 500")), c.complete) << c.name;
            // The chosen PDF is written only from a whole report.
            EXPECT_EQ(delivery.files.size(), c.complete ? 1u : 0u) << c.name;
        } else {
            EXPECT_TRUE(delivery.files.empty()) << c.name;
            EXPECT_FALSE(questions.asked.contains(QStringLiteral("Sem Previsão."))) << c.name;
        }
        EXPECT_EQ(job.closed, 1) << c.name;
    }
}

TEST_F(ReportRun, answeringNoToTheCancelQuestionGoesOn)
{
    GroupedList job(200);
    // Não lets the run go on to the end and be previewed with its last line; the response is
    // Cancelled only because the preview did not print.
    m_questions.answers[m_texts.cancelAreYouSureText] = {2};
    ReportRunner runner(settings(), m_texts, job, m_questions, m_delivery);
    EXPECT_EQ(run(runner, [&](int step) {
                  if (step == 2)
                      runner.cancel();
              }),
              RunResponse::Cancelled);
    EXPECT_EQ(m_delivery.previews, 1);
    EXPECT_TRUE(m_delivery.previewedPages.last().contains(QStringLiteral("Linha 200")));
}

TEST_F(ReportRun, chosenFileOutputIsWrittenFromTheFinishedPagesBeforeThePreview)
{
    GroupedList job(60);
    m_questions.output = ReportOutput::Pdf;
    ReportRunner runner(settings(), m_texts, job, m_questions, m_delivery);
    run(runner);
    ASSERT_EQ(m_delivery.files.size(), 1u);
    EXPECT_EQ(m_delivery.files[0].first, ReportOutput::Pdf);
    EXPECT_EQ(m_delivery.files[0].second, QStringLiteral("ListagemRoupa.PDF"));
    // The file is written before the preview is shown.
    EXPECT_EQ(m_delivery.events, (QStringList{QStringLiteral("file"), QStringLiteral("preview")}));
}

TEST_F(ReportRun, aReadErrorNeverDeliversThePagesAsAWholeReport)
{
    // In both preview (1) and print (2) modes, read 120 fails and the pages of the 119 records
    // before it are never delivered.
    for (const int answer : {1, 2}) {
        GroupedList job(300, 120);
        ScriptedQuestions questions;
        FakeDelivery delivery;
        questions.answers[m_texts.askPrvwDialogText] = {answer};
        ReportRunner runner(settings(), m_texts, job, questions, delivery);
        EXPECT_EQ(run(runner), RunResponse::Cancelled);
        EXPECT_TRUE(delivery.events.isEmpty());
        EXPECT_EQ(job.closed, 1);
    }
}

namespace {

// A collector over fixed records: records whose value is odd pass the row check.
class OddCollector final : public ItemCollector {
public:
    explicit OddCollector(int records) : m_records(records) {}
    int failFetchAt = 0;
    int closed = 0;
    SelectionValues seen;

    bool open(const SelectionValues& values) override
    {
        seen = values;
        return true;
    }
    void close() override { ++closed; }
    std::int64_t recordsToProcess() override { return m_records; }
    // Loops past rejected records, counting every fetched one in `fetched`, and returns on the
    // first odd record, at the end, or at the failing fetch, which is not counted.
    CollectStep next(const SelectionValues& values, std::int64_t& fetched) override
    {
        seen = values;
        while (true) {
            ++m_current;
            if (failFetchAt > 0 && m_current == failFetchAt)
                return CollectStep::Failed;
            if (m_current > m_records)
                return CollectStep::End;
            ++fetched;
            if (m_current % 2 == 1)
                return CollectStep::Accepted;
        }
    }
    bool addRow(SelectedItemsQueue& rows, QString&) override
    {
        SelectedItem item;
        // (m_current * 7) % 5 gives 2 for record 1 and 1 for record 3; num[2] keeps the record
        // number that the report prints.
        item.num[0] = (m_current * 7) % 5;
        item.num[2] = m_current;
        rows.insertSorted(item, {{1}, {3}});
        return true;
    }

private:
    int m_records;
    int m_current = 0;
};

// A report over collected rows, one line per row.
class RowsReport final : public ReportJob {
public:
    // Holds a reference, so the rows must outlive the report.
    explicit RowsReport(const SelectedItemsQueue& rows) : m_rows(rows) {}
    std::int64_t recordsToProcess() override { return m_rows.size(); }
    ReadOutcome readNext() override
    {
        // m_at starts at -1, so the first read moves to row 0 and the read after the last row ends
        // the data.
        return ++m_at < m_rows.size() ? ReadOutcome::Record : ReadOutcome::End;
    }
    platform::report::ReportLayout layout() override
    {
        auto layout = layoutWithCommonHeading({});
        platform::report::Band detail{QStringLiteral("DETALHE"),
                                      platform::report::BandKind::Detail, 200, {}};
        detail.elements.push_back(
            platform::report::fieldElement(100, 0, 1000, QStringLiteral("N")));
        layout.bands.push_back(detail);
        return layout;
    }
    void printRecord(BandPrinter& printer) override
    {
        printer.printBand(QStringLiteral("DETALHE"),
                          BandValues().setNumber(QStringLiteral("N"), m_rows.at(m_at).num[2]));
    }

private:
    const SelectedItemsQueue& m_rows;
    int m_at = -1;
};

} // namespace

TEST_F(ReportRun, aCancelledOrFailedCollectionPrintsNoPartialRows)
{
    struct Case {
        const char* name;
        int cancelAtStep;   // 0: never
        int failFetchAt;    // 0: never
        CollectionOutcome outcome;
    };
    // Cancelling at step 2 or failing on fetch 150 must leave no rows at all, not the ones
    // collected so far.
    const Case cases[] = {{"completed", 0, 0, CollectionOutcome::Completed},
                          {"cancelled", 2, 0, CollectionOutcome::Cancelled},
                          {"failed", 0, 150, CollectionOutcome::Failed}};
    for (const auto& c : cases) {
        OddCollector collector(400);
        collector.failFetchAt = c.failFetchAt;
        SelectionProcess process({}, collector);
        // Steps of 50 ms on the 2 ms clock spread the collection over several steps, so the cancel
        // lands in the middle of it.
        process.setStepTiming(std::chrono::milliseconds(50), steppingClock());
        if (process.start()) {
            int steps = 0;
            while (!process.step().finished) {
                if (++steps == c.cancelAtStep)
                    process.cancel();
            }
        }
        EXPECT_EQ(process.finish(), c.outcome) << c.name;
        EXPECT_EQ(collector.closed, 1) << c.name;
        const SelectedItemsQueue rows = process.takeRows();
        // Of 400 records the odd ones pass, giving 200 rows.
        EXPECT_EQ(rows.size(), c.outcome == CollectionOutcome::Completed ? 200 : 0) << c.name;

        RowsReport report(rows);
        ScriptedQuestions questions;
        FakeDelivery delivery;
        questions.answers[m_texts.askPrvwDialogText] = {2};
        ReportRunner runner(settings(), m_texts, report, questions, delivery);
        run(runner);
        if (c.outcome == CollectionOutcome::Completed) {
            EXPECT_EQ(delivery.printed.size(), 1u) << c.name;
        } else {
            EXPECT_TRUE(delivery.printed.empty()) << c.name;
            // With no rows, the print-mode run ends with the printing note.
            EXPECT_EQ(questions.asked.last(), QStringLiteral("Nada a Imprimir.")) << c.name;
        }
    }
}
