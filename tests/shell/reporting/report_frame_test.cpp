// The report procedure frame on real tables: texts, the shop's name, reading through a view
// with its errors, group levels and totals, and runs that are cancelled part way.

#include "shell/reporting/report_frame.h"

#include "platform/report/band_printer.h"
#include "platform/report/page_composer.h"
#include "platform/report/page_queue.h"
#include "platform/report/recording_target.h"
#include "shell/reporting/common_heading.h"
#include "shell/app_state.h"
#include "startup/tables/roupa.h"
#include "startup/tables/usuario.h"
#include "tests/shell/reporting/report_frame_fixture.h"

#include <QFile>
#include <QCoreApplication>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>

using namespace shell::reporting;
using namespace report_frame_test;
using platform::report::BandPrinter;
using platform::report::BandValues;
using platform::report::RecordingTarget;
using platform::tables::Value;
using startup::RoupaRecord;

namespace {

// The garments grouped by their delivery days, each group closed by the sum of its codes.
class GarmentList final : public TableReportJob {
public:
    // Both ROUPA and USUARIO are handed to the base job, so a run opens the shop's table along
    // with the garments. m_roupa is bound to that same ROUPA table, and the group callbacks read
    // its current record through `this` when they are called.
    GarmentList(shell::ProcedureContext& context, ReportSource source,
                std::function<RecordCheck(const RoupaRecord&)> check = {})
        : TableReportJob(context,
                         {&context.tables().table(startup::roupaTable()),
                          &context.tables().table(startup::usuarioTable())},
                         std::move(source)),
          m_roupa(context.tables().table(startup::roupaTable())), m_check(std::move(check)),
          m_groups({{QStringLiteral("GRUPO"), QStringLiteral("TOTAL")}},
                   [this](int) {
                       // Called when a group opens, from start() inside printRecord, so the header
                       // shows the delivery days of the record that opened the group.
                       return BandValues().setNumber(QStringLiteral("DIAS"),
                                                     m_roupa.rec.diasEntregue);
                   },
                   [](int, const Value& key, const std::optional<ReportGroups::Total>& total,
                      bool complete) {
                       // The footer callback. `complete` false, as when a preview is cut short,
                       // labels the total PARCIAL instead of TOTAL. `total` is empty when the
                       // group's sum went past eleven digits (see the overflow test below), and
                       // then SOMA is left out of the band.
                       BandValues v;
                       v.setText(QStringLiteral("ROTULO"), complete ? QStringLiteral("TOTAL")
                                                                    : QStringLiteral("PARCIAL"));
                       // The key is an int64 here because printRecord builds it from diasEntregue
                       // that way; std::get would throw on any other alternative.
                       v.setNumber(QStringLiteral("DIAS"), std::get<std::int64_t>(key));
                       if (total)
                           v.setAmount(QStringLiteral("SOMA"), *total);
                       return v;
                   })
    {
    }

    // The band names must match the ones printed by name: GRUPO and TOTAL through m_groups,
    // DETALHE from printRecord. The shop name is read from the app state when layout() is called;
    // in the whole-table test that is the name the run took from USUARIO.
    platform::report::ReportLayout layout() override
    {
        using namespace platform::report;
        shell::reporting::CommonHeading heading;
        heading.reportTitle = QStringLiteral("ROUPAS POR PRAZO");
        heading.shopName = app().nomeUsuario;
        auto layout = shell::reporting::layoutWithCommonHeading(heading);
        layout.bands.push_back(Band{QStringLiteral("GRUPO"), BandKind::GroupHeader, 150,
                                    {textElement(0, 0, QStringLiteral("Prazo")),
                                     fieldElement(800, 0, 500, QStringLiteral("DIAS"), "n03")}});
        layout.bands.push_back(
            Band{QStringLiteral("DETALHE"), BandKind::Detail, 115,
                 {fieldElement(300, 0, 2000, QStringLiteral("ROU:ROUPA"), "s15")}});
        layout.bands.push_back(
            Band{QStringLiteral("TOTAL"), BandKind::GroupFooter, 150,
                 {fieldElement(300, 0, 1200, QStringLiteral("ROTULO")),
                  fieldElement(1600, 0, 400, QStringLiteral("DIAS"), "n03"),
                  fieldElement(2200, 0, 1200, QStringLiteral("SOMA"), "n-12.2")}});
        return layout;
    }
    // start() must come before add(). When the days change, start() prints the previous group's
    // footer with its sum and then the new header. The code added next therefore lands in the
    // group this garment belongs to, and its detail line prints under the new header.
    void printRecord(BandPrinter& printer) override
    {
        m_groups.start(printer, {Value(std::int64_t(m_roupa.rec.diasEntregue))});
        // Each group sums the garment codes. For addGarments(3), the 1-day group holds only code
        // 3, so its footer shows 3.
        m_groups.add(*ReportGroups::Total::fromInteger(m_roupa.rec.codigo));
        printer.printBand(QStringLiteral("DETALHE"),
                          BandValues().setText(QStringLiteral("ROU:ROUPA"), m_roupa.rec.roupa));
    }
    // Closes the group still open; `complete` tells the footer whether the data was read to its
    // end.
    void finish(BandPrinter& printer, bool complete) override
    {
        m_groups.finish(printer, complete);
    }

protected:
    // With no check every record counts as in range. From a check, OutOfRange ends the data and
    // Filtered skips the record, as the refusal test traces.
    RecordCheck checkRecord() override
    {
        return m_check ? m_check(m_roupa.rec) : RecordCheck::InRange;
    }

private:
    // Bound to the context's ROUPA table; its rec is the record the run has just read.
    platform::tables::Table<RoupaRecord>& m_roupa;
    // Empty means every record is in range.
    std::function<RecordCheck(const RoupaRecord&)> m_check;
    // One level, keyed by delivery days, with GRUPO as header band and TOTAL as footer band.
    ReportGroups m_groups;
};

// Reads through the CHAVE_02 key with no run-time order and no conditions; the tests rely on it
// giving name order.
ReportSource byName()
{
    return {QStringLiteral("CHAVE_02"), {}, {}};
}

// No key: a run-time order on DIASENTREGUE and then ROUPA, which the run has to build before the
// first record is read.
ReportSource byDaysAndName()
{
    return {{}, {{QStringLiteral("DIASENTREGUE")}, {QStringLiteral("ROUPA")}}, {}};
}

class ReportFrame : public ::testing::Test {
protected:
    // coreApp() makes sure the application object exists before the context is built over
    // program.app.
    void SetUp() override
    {
        coreApp();
        context = std::make_unique<shell::ProcedureContext>(program.app);
    }

    // `count` garments written out of name order: "Peca 001" … with 1 to 3 delivery days.
    void addGarments(int count)
    {
        // Rows are added from `count` down to 1, so the table's own order is the reverse of name
        // order and only a key or a run-time order can put them back. Days are 1 + i % 3: garment
        // 1 gets 2 days, garment 2 gets 3, garment 3 gets 1, so 90 garments give 30 of each.
        std::vector<RoupaRecord> rows;
        for (int i = count; i >= 1; --i) {
            rows.push_back({i, QStringLiteral("Peca %1").arg(i, 3, 10, QLatin1Char('0')),
                            std::uint8_t(1 + i % 3), 1});
        }
        addRows(*context, startup::roupaTable(), rows);
    }

    shell::reporting::ReportRunner runner(shell::reporting::ReportJob& job)
    {
        ReportProcedureSettings settings;
        settings.procedureName = QStringLiteral("ListagemTeste");
        settings.pdfFileName = QStringLiteral("ListagemTeste.PDF");
        RunSettings run = runSettings(settings, program.app);
        // 2 ms on at every reading of the clock: 25 records per 50 ms step, whatever the machine.
        auto now = std::make_shared<std::chrono::steady_clock::time_point>();
        run.clock = [now] { return *now += std::chrono::milliseconds(2); };
        return shell::reporting::ReportRunner(std::move(run),
                                     loadReportTexts(settings, program.app.folders.userConfig),
                                     job, questions, delivery);
    }

    // finish() is called even when start() refuses, because it gives the response either way; the
    // empty loop only steps until the runner says it has finished.
    static RunResponse runToEnd(shell::reporting::ReportRunner& run)
    {
        if (run.start()) {
            while (!run.step().finished) {
            }
        }
        return run.finish();
    }

    // The users the context's counter holds for a table. After a run it must be back to what the
    // callers held before it.
    int useCount(const platform::tables::TableDecl& decl)
    {
        return context->tables().useCounter(decl);
    }

    frame_test::Program program;
    std::unique_ptr<shell::ProcedureContext> context;
    ScriptedQuestions questions;
    RecordingDelivery delivery;
};

TEST_F(ReportFrame, textsComeFromTheReportsIniWithTheQuestionAsDefault)
{
    // The INI file in the user's config folder overrides only the keys it names. Every other text
    // keeps its built-in default, and the preview question falls back to PreviewQuestion.
    QFile ini(program.app.folders.userConfig + QStringLiteral("/CPCSRPTS.INI"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[DISPLAY STRINGS 2.0]\r\nProgWinTitlePrvw=Montando a Listagem\r\n");
    ini.close();

    ReportProcedureSettings settings;
    settings.procedureName = QStringLiteral("ListagemRoupa");
    const auto texts = loadReportTexts(settings, program.app.folders.userConfig);
    EXPECT_EQ(texts.progWinTitlePrvw, QStringLiteral("Montando a Listagem"));
    EXPECT_EQ(texts.progWinTitlePrnt, QStringLiteral("Imprimindo Relatório"));
    EXPECT_EQ(texts.askPrvwDialogText, PreviewQuestion);
    EXPECT_EQ(texts.askPrvwDialogTitle, QStringLiteral("Previsão"));
    EXPECT_TRUE(texts.progWinUsrText.isEmpty());
}

TEST_F(ReportFrame, shopNameIsRecordOneOrTheFirstRecordAfterIt)
{
    auto& usuario = context->useTable(startup::usuarioTable());
    // readShopName prefers record 1, falls back to the first record after it, and gives nullopt
    // for an empty table.
    EXPECT_EQ(readShopName(usuario), std::nullopt) << "an empty table has no name";

    usuario.rec = {};
    usuario.rec.usuarioEmpresa = QStringLiteral("Lavanderia Primeira");
    ASSERT_TRUE(usuario.add());
    usuario.rec = {};
    usuario.rec.usuarioEmpresa = QStringLiteral("Lavanderia Estrela Azul de Copacabana Ltda ME");
    ASSERT_TRUE(usuario.add());
    EXPECT_EQ(readShopName(usuario), QStringLiteral("Lavanderia Primeira"));

    // getPosition(1) must place the table on record 1 before remove() deletes it.
    ASSERT_TRUE(usuario.getPosition(1));
    ASSERT_TRUE(usuario.remove());
    // "Lavanderia Estrela Azul de Copacabana" is 37 characters; " Lt" brings the cut text to
    // exactly 40.
    EXPECT_EQ(readShopName(usuario),
              QStringLiteral("Lavanderia Estrela Azul de Copacabana Lt"))
        << "record 1 is gone: the next one, cut to the 40 characters a heading shows";
    // Balances the useTable above, so USUARIO's use count goes back down.
    context->releaseTable(usuario);
}

TEST_F(ReportFrame, runReadsTheWholeTableInKeyOrderAndReleasesItsTables)
{
    addGarments(70);
    addRows(*context, startup::usuarioTable(),
            {shopSettings(QStringLiteral("Lavanderia Sol"))});
    // A caller of this context already uses ROUPA: the report must leave it open.
    auto& roupa = context->useTable(startup::roupaTable());

    // The caller's use of ROUPA is held through the run. Afterwards ROUPA must still count one
    // user and stay open, while USUARIO, used only by the report, drops to none.
    GarmentList job(*context, byName());
    questions.answers[PreviewQuestion] = {No};
    auto run = runner(job);
    EXPECT_EQ(runToEnd(run), RunResponse::Completed);

    EXPECT_EQ(run.recordsProcessed(), 70);
    EXPECT_EQ(delivery.prints, 1);
    // The run stores the shop name it read from USUARIO in the app state, and the heading prints
    // it.
    EXPECT_EQ(program.app.nomeUsuario, QStringLiteral("Lavanderia Sol"));
    const QString text = delivery.pages.join(QLatin1Char('\n'));
    EXPECT_TRUE(text.contains(QStringLiteral("Lavanderia Sol")));
    // Each garment must appear after the previous one; starting at -1 lets the first be found at
    // index 0.
    int last = -1;
    for (int i = 1; i <= 70; ++i) {
        const int at = text.indexOf(QStringLiteral("Peca %1").arg(i, 3, 10, QLatin1Char('0')));
        ASSERT_GT(at, last) << "garment " << i << " missing or out of name order";
        last = at;
    }
    EXPECT_EQ(useCount(startup::roupaTable()), 1);
    EXPECT_TRUE(roupa.isOpen());
    EXPECT_EQ(useCount(startup::usuarioTable()), 0);
    context->releaseTable(roupa);
}

// The progress counts the records the run reads: the source's range, in a key's order or in a
// run-time one, so the bar reaches its end with the last of them.
TEST_F(ReportFrame, theProgressTotalIsTheRangeReadNotTheWholeTable)
{
    addGarments(90);   // 30 garments of each of 1, 2 and 3 days
    using platform::tables::CompareOp;
    // Equal to 2 keeps 30 of the 90 garments; greater than 3 keeps none, since days only run from
    // 1 to 3.
    const std::vector<platform::tables::Condition> twoDays{
        {QStringLiteral("DIASENTREGUE"), CompareOp::Equal, std::int64_t{2}}};
    const std::vector<platform::tables::Condition> noneOfThem{
        {QStringLiteral("DIASENTREGUE"), CompareOp::Greater, std::int64_t{3}}};
    struct Case {
        const char* name;
        ReportSource source;
        std::int64_t total;
    };
    const Case cases[] = {
        {"key order, whole table", byName(), 90},
        {"key order, a range", {QStringLiteral("CHAVE_02"), {}, twoDays}, 30},
        {"run-time order, a range", {{}, byDaysAndName().order, twoDays}, 30},
        {"run-time order, nothing in range", {{}, byDaysAndName().order, noneOfThem}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // First the count alone: opening the job's tables is enough for recordsToProcess to give
        // the range, without reading any record.
        GarmentList job(*context, c.source);
        ASSERT_TRUE(job.openTables());
        EXPECT_EQ(job.recordsToProcess(), c.total);
        // Closed before a second job opens the same tables for the run below.
        job.closeTables();

        GarmentList counted(*context, c.source);
        questions.answers[PreviewQuestion] = {No};
        auto run = runner(counted);
        std::vector<int> percents;
        if (run.start()) {
            // The reading's progress, after the making of a run-time order.
            const auto reading = [](const RunProgress& p) {
                // Progress that still shows the wait notice's line belongs to the making of the
                // run-time order, not to the reading, so it is left out of the percents.
                return p.text != shell::reporting::WaitNotice().line1;
            };
            RunProgress p = run.progress();
            while (!reading(p))
                p = run.step();
            // percents[0] is the first reading progress, followed by one entry per step and then
            // the finished one.
            percents.push_back(p.percent);
            while (!(p = run.step()).finished)
                percents.push_back(p.percent);
            percents.push_back(p.percent);
        }
        run.finish();
        EXPECT_EQ(run.recordsProcessed(), c.total);
        if (c.total > 0) {
            EXPECT_EQ(percents.back(), 100);
            EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
            // 25 records a step: 26 read after the first step.
            ASSERT_GE(percents.size(), 2u);
            // The start reads 1 record and a 50 ms step reads 25 more, so 26 have been read. For
            // 90 records that gives 26 * 100 / 90 = 28; for 30 records it gives 2600 / 30 = 86.
            EXPECT_EQ(percents[1], int(std::min<std::int64_t>(26, c.total) * 100 / c.total));
        }
    }
}

TEST_F(ReportFrame, recordsTheReportRefusesAreSkippedAndOutOfRangeEndsTheData)
{
    addGarments(30);
    // Name order equals code order here, so the check sees codes 1, 2, 3 and so on. Odd codes are
    // filtered out, and code 21 is out of range and ends the data before codes 22 to 30 are
    // reached.
    GarmentList job(*context, byName(), [](const RoupaRecord& r) {
        if (r.codigo > 20)
            return RecordCheck::OutOfRange;
        return r.codigo % 2 ? RecordCheck::Filtered : RecordCheck::InRange;
    });
    RecordingTarget target;
    ASSERT_TRUE(job.openTables());
    job.openSource();
    QStringList printed;
    // readNext skips filtered records by itself. The loop sees only the records in range and stops
    // at the first one out of range.
    while (job.readNext() == ReadOutcome::Record)
        printed << QString::number(context->tables().table(startup::roupaTable()).rec.codigo);
    job.closeTables();
    EXPECT_EQ(printed.join(u','), QStringLiteral("2,4,6,8,10,12,14,16,18,20"));
    // closeTables releases ROUPA fully, since nothing else used it.
    EXPECT_EQ(useCount(startup::roupaTable()), 0);
}

TEST_F(ReportFrame, aReadErrorNamesTheTableAndNothingIsPrintedAsTheReport)
{
    addGarments(80);
    GarmentList job(*context, byName());
    questions.answers[PreviewQuestion] = {No};
    auto run = runner(job);
    ASSERT_TRUE(run.start());
    // One step first, so the failure comes in the middle of the reading rather than at its start.
    run.step();
    // The table goes away under the report: the next read fails.
    context->tables().table(startup::roupaTable()).close();
    while (!run.step().finished) {
    }
    // The read error cancels the run: no pages are printed or previewed, the error shown names the
    // ROUPA table, and the table is released all the same.
    EXPECT_EQ(run.finish(), RunResponse::Cancelled);

    EXPECT_EQ(delivery.prints, 0);
    EXPECT_EQ(delivery.previews, 0);
    ASSERT_FALSE(program.sink.shown.empty());
    EXPECT_TRUE(program.sink.shown.back().text.contains(QStringLiteral("ROUPA")))
        << program.sink.shown.back().text.toStdString();
    EXPECT_EQ(useCount(startup::roupaTable()), 0);
}

TEST_F(ReportFrame, aViewThatCannotOpenShowsItsErrorAndEndsWithNothingToPrint)
{
    addGarments(5);
    // CHAVE_99 gives a view that cannot open. start() refuses and one error is shown; because the
    // answer was No, the print-mode note follows.
    GarmentList job(*context, ReportSource{QStringLiteral("CHAVE_99"), {}, {}});
    questions.answers[PreviewQuestion] = {No};
    auto run = runner(job);
    EXPECT_FALSE(run.start());
    EXPECT_EQ(run.finish(), RunResponse::Cancelled);
    ASSERT_EQ(program.sink.shown.size(), 1u);
    EXPECT_TRUE(questions.asked.contains(QStringLiteral("Nada a Imprimir.")));
    EXPECT_EQ(delivery.prints, 0);
    EXPECT_EQ(useCount(startup::roupaTable()), 0);
}

TEST_F(ReportFrame, anEmptyTableOrACancelledQuestionOpensNothingAndShowsItsNote)
{
    struct Case {
        std::deque<int> preview;
        QString note;          // empty: no note at all
    };
    // Yes to the preview question means preview mode and its note; No means printing and its note.
    // CancelOrIgnore stops at the question itself, so that is the only question asked.
    const Case cases[] = {{{Yes}, QStringLiteral("Sem Previsão.")},
                          {{No}, QStringLiteral("Nada a Imprimir.")},
                          {{CancelOrIgnore}, QString()}};
    for (const Case& c : cases) {
        // Fresh questions in each case so that `asked` counts one case only; the delivery is
        // shared and checked for zero once, at the end.
        ScriptedQuestions q;
        q.answers[PreviewQuestion] = c.preview;
        GarmentList job(*context, byName());
        ReportProcedureSettings settings;
        settings.procedureName = QStringLiteral("ListagemTeste");
        // No stepping clock is needed here, since start() refuses before anything is read.
        shell::reporting::ReportRunner run(runSettings(settings, program.app),
                                  loadReportTexts(settings, program.app.folders.userConfig), job,
                                  q, delivery);
        EXPECT_FALSE(run.start());
        EXPECT_EQ(run.finish(), RunResponse::Cancelled);
        EXPECT_EQ(q.asked.size(), c.note.isEmpty() ? 1 : 2) << c.note.toStdString();
        if (!c.note.isEmpty()) {
            EXPECT_EQ(q.asked.back(), c.note);
        }
        EXPECT_EQ(useCount(startup::roupaTable()), 0);
    }
    EXPECT_EQ(delivery.previews + delivery.prints, 0);
}

TEST_F(ReportFrame, aPartialPreviewClosesItsGroupsAsPartialAndPrintsEachRowOnce)
{
    // 300 garments make three day groups of 100. The assertions below rely on the first page
    // ending before any of these groups closes, so only the open group's partial footer appears.
    addGarments(300);
    GarmentList job(*context, byDaysAndName());
    questions.answers[PreviewQuestion] = {Yes};
    questions.answers[CancelQuestion] = {Yes};
    questions.answers[PartialQuestion] = {Yes};
    auto run = runner(job);
    ASSERT_TRUE(run.start());
    // Steps until the first page is finished, because a partial preview needs one; the run must
    // not end before that.
    while (run.finishedPages() == 0)
        ASSERT_FALSE(run.step().finished);
    // With Yes to confirming the cancel and Yes to the partial question, the run ends at once and
    // previews the pages made so far.
    run.cancel();
    EXPECT_TRUE(run.progress().finished);
    EXPECT_EQ(run.finish(), RunResponse::Cancelled) << "previewed, not printed";

    ASSERT_EQ(delivery.previews, 1);
    const QString text = delivery.pages.join(QLatin1Char('\n'));
    EXPECT_TRUE(text.contains(QStringLiteral("PARCIAL")));
    // The \b anchors limit the check to TOTAL as a whole word, which is the label a group closed
    // as complete would carry.
    EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("\\bTOTAL\\b"))))
        << "the open group was closed as a whole group";
    const int rows = int(text.count(QStringLiteral("Peca ")));
    EXPECT_EQ(rows, run.recordsProcessed() - 1)
        << "every row read and printed once; the record read last was not printed yet";
}

TEST_F(ReportFrame, aCancelledPrintRunPrintsNothing)
{
    addGarments(300);
    GarmentList job(*context, byName());
    questions.answers[PreviewQuestion] = {No};
    // The first cancel is answered Não and the run goes on; the second cancel, answered Sim, ends
    // it.
    questions.answers[CancelQuestion] = {No, Yes};
    auto run = runner(job);
    ASSERT_TRUE(run.start());
    run.step();
    run.cancel();
    EXPECT_FALSE(run.progress().finished) << "\"Não\" lets the run go on";
    run.step();
    run.cancel();
    EXPECT_TRUE(run.progress().finished);
    EXPECT_EQ(run.finish(), RunResponse::Cancelled);
    EXPECT_EQ(delivery.prints, 0);
    EXPECT_FALSE(questions.asked.contains(PartialQuestion)) << "only a preview offers the pages";
}

TEST(ReportGroups, printsFootersInnermostFirstThenHeadersWithTheFinishedKeysAndTotals)
{
    using Total = ReportGroups::Total;
    // Three levels, outermost first. CLIENTE has no footer band, so its group closes without
    // printing anything. The header callback gives the level; the footer callback gives the
    // closing key, the total's raw value (or # when there is none) and sim or nao for complete.
    ReportGroups groups(
        {{QStringLiteral("ENTREGADOR"), QStringLiteral("FIM_ENTREGADOR")},
         {QStringLiteral("CLIENTE"), QString()},
         {QStringLiteral("NOTA"), QStringLiteral("FIM_NOTA")}},
        [](int level) { return BandValues().setNumber(QStringLiteral("NIVEL"), level); },
        [](int, const Value& key, const std::optional<Total>& total, bool complete) {
            BandValues v;
            if (const auto* n = std::get_if<std::int64_t>(&key))
                v.setNumber(QStringLiteral("CHAVE"), *n);
            else
                v.setText(QStringLiteral("CHAVE"), std::get<QString>(key));
            v.setText(QStringLiteral("TOTAL"), total ? QString::number(total->raw()) : "#");
            v.setText(QStringLiteral("FIM"), complete ? "sim" : "nao");
            return v;
        });
    RecordingTarget target;
    const auto record = [&](std::int64_t deliverer, const QString& client, std::int64_t order,
                            std::int64_t cents) {
        // start() before add(), as in a report's printRecord, so each sum goes to the groups this
        // record opens or continues.
        groups.start(target, {Value(deliverer), Value(client), Value(order)});
        groups.add(*Total::fromRaw(cents));
        target.printBand(QStringLiteral("ITEM"));
    };
    record(1, QStringLiteral("Ana"), 10, 100);
    record(1, QStringLiteral("Ana"), 10, 250);
    // Ana to ana is a change of CLIENTE. NOTA closes with 100 + 250 = 350 even though the order
    // number is still 10, because a change at one level closes every level inside it. CLIENTE and
    // NOTA then reopen, while ENTREGADOR stays open.
    record(1, QStringLiteral("ana"), 10, 5);   // texts compare with their case
    // Deliverer 2: NOTA closes with 5, CLIENTE closes silently, ENTREGADOR closes with 100 + 250 +
    // 5 = 355, and then all three headers open again.
    record(2, QStringLiteral("ana"), 11, 1);
    // finish(false) closes the open groups innermost first with FIM=nao; the start() after it
    // prints nothing.
    groups.finish(target, false);
    groups.start(target, {Value(std::int64_t(3)), Value(QString()), Value(std::int64_t(1))});

    EXPECT_EQ(target.log(),
              QStringList({
                  "ENTREGADOR: NIVEL=0", "CLIENTE: NIVEL=1", "NOTA: NIVEL=2", "ITEM: ", "ITEM: ",
                  "FIM_NOTA: CHAVE=10; TOTAL=350; FIM=sim", "CLIENTE: NIVEL=1", "NOTA: NIVEL=2",
                  "ITEM: ", "FIM_NOTA: CHAVE=10; TOTAL=5; FIM=sim",
                  "FIM_ENTREGADOR: CHAVE=1; TOTAL=355; FIM=sim", "ENTREGADOR: NIVEL=0",
                  "CLIENTE: NIVEL=1", "NOTA: NIVEL=2", "ITEM: ",
                  "FIM_NOTA: CHAVE=11; TOTAL=1; FIM=nao",
                  "FIM_ENTREGADOR: CHAVE=2; TOTAL=1; FIM=nao",
              }))
        << target.log().join(u'\n').toStdString();
    EXPECT_FALSE(groups.groupOpen()) << "nothing starts once the report has ended";
}

TEST(ReportGroups, aTotalBeyondElevenDigitsIsReportedInsteadOfWrapped)
{
    using Total = ReportGroups::Total;
    std::vector<std::optional<Total>> footers;
    // One level with no header band and no header callback; only its footer totals are observed.
    ReportGroups groups({{QString(), QStringLiteral("FIM")}}, {},
                        [&](int, const Value&, const std::optional<Total>& total, bool) {
                            footers.push_back(total);
                            return BandValues();
                        });
    RecordingTarget target;
    groups.start(target, {Value(std::int64_t(1))});
    // maxRaw plus 1 no longer fits, so the level's total becomes empty instead of wrapping.
    groups.add(*Total::fromRaw(Total::maxRaw));
    groups.add(*Total::fromRaw(1));
    EXPECT_EQ(groups.total(0), std::nullopt);
    // The key change closes the overflowed group with an empty total and opens the next group at
    // zero.
    groups.start(target, {Value(std::int64_t(2))});
    groups.add(*Total::fromRaw(7));
    groups.finish(target, true);
    ASSERT_EQ(footers.size(), 2u);
    EXPECT_EQ(footers[0], std::nullopt);
    EXPECT_EQ(footers[1], Total::fromRaw(7)) << "the next group starts from 0 again";
}

// A report of more than 999 pages: the heading's page number keeps its three-digit look up to
// 999 and then shows every digit, from the same place, never "###".
TEST(CommonHeading, pageNumbersBeyondNineHundredNinetyNineArePrintedWhole)
{
    using namespace platform::report;
    shell::reporting::CommonHeading heading;
    heading.reportTitle = QStringLiteral("Relatório de Notas Pagas, de:");
    ReportLayout layout = shell::reporting::layoutWithCommonHeading(heading);
    layout.bands.push_back(Band{QStringLiteral("DETALHE"), BandKind::Detail, 115,
                                {fieldElement(300, 0, 2000, QStringLiteral("NOTA"), "n06")}});
    PageQueue queue;
    ASSERT_TRUE(queue.isValid());
    PageComposer composer(layout, queue, {platform::DayNumber{81414}, platform::ClockTime{1}});
    // endPage after every band gives one page per record: 1001 pages, the last two of them
    // numbered past 999.
    for (int i = 1; i <= 1001; ++i) {
        composer.printBand(QStringLiteral("DETALHE"), BandValues().setNumber("NOTA", i));
        composer.endPage();
    }
    // close() ends the composing before failed() and the queue's size are checked.
    composer.close();
    ASSERT_FALSE(composer.failed()) << queue.errorString().toStdString();
    ASSERT_EQ(queue.size(), 1001);
    // Finds the page-number text by its place: the first text item near the top of the page with x
    // between 7000 and 7600. Gives nullopt when the page cannot be read or no such item is there.
    const auto numberItem = [&](int index) -> std::optional<TextItem> {
        const auto page = queue.page(index);
        if (!page)
            return std::nullopt;
        for (const auto& item : page->items)
            if (const auto* t = std::get_if<TextItem>(&item); t && t->rect.y() < 600 &&
                t->rect.x() > 7000 && t->rect.x() < 7600)
                return *t;
        return std::nullopt;
    };
    // Indexes count from 0, so index 999 is page 1000.
    const struct { int index; const char* shown; } cases[] = {
        {0, "Página: 001"}, {98, "Página: 099"}, {998, "Página: 999"},
        {999, "Página: 1000"}, {1000, "Página: 1001"}};
    const auto first = numberItem(0);
    ASSERT_TRUE(first);
    for (const auto& c : cases) {
        EXPECT_TRUE(queue.pageText(c.index).contains(QString::fromUtf8(c.shown)))
            << queue.pageText(c.index).left(200).toStdString();
        EXPECT_FALSE(queue.pageText(c.index).contains(u'#')) << c.index;
        const auto item = numberItem(c.index);
        ASSERT_TRUE(item) << c.index;
        // Same place and font as on page 1, so a wider number keeps the same left edge.
        EXPECT_EQ(item->rect.topLeft(), first->rect.topLeft()) << c.index;
        EXPECT_EQ(item->font, first->font) << c.index;
    }
    // Numbers far past the picture's three digits, and ones that fit it.
    const struct { int number; const char16_t* shown; } numbers[] = {
        {1, u"001"}, {42, u"042"}, {999, u"999"}, {1000, u"1000"}, {12345, u"12345"},
        {123456, u"123456"}};
    // n03 pads a number to three digits when it fits and prints every digit when it does not.
    for (const auto& n : numbers)
        EXPECT_EQ(pageNumberText(n.number, u"n03"), QString::fromUtf16(n.shown)) << n.number;
}

} // namespace
