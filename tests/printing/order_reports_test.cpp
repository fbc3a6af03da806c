// The graphic note, the washable tag and the receipt roll: their bands for the shop's busy order
// and the receipt roll's bold lines and margin (their PDFs: ui/printing_pdf_test.cpp).

#include "printing/order_reports.h"

#include "printing/note_output.h"
#include "printing/text_note.h"

#include "platform/report/recording_target.h"
#include "tests/printing/printing_fixture.h"

using namespace printing;
using namespace printing_test;
using shell::reporting::ReadOutcome;

namespace {

// Opens the job's tables and source and reads the first record; with no record it returns an empty
// list before any target is made. Otherwise every record is printed into one RecordingTarget built
// from the job's layout, and the names of the bands it recorded come back in print order.
QStringList bandNames(shell::reporting::ReportJob& job)
{
    EXPECT_TRUE(job.openTables());
    job.openSource();
    QStringList names;
    if (job.readNext() != ReadOutcome::Record)
        return names;
    platform::report::RecordingTarget target(job.layout());
    // A do-while loop, because the first record has already been read by the check above.
    do {
        job.printRecord(target);
    } while (job.readNext() == ReadOutcome::Record);
    job.finish(target, true);
    job.closeTables();
    for (const auto& b : target.bands())
        names << b.band;
    return names;
}

} // namespace

TEST_F(PrintingTest, theGraphicNotePrintsItsBandsAndLeavesThePaidTotal)
{
    PaidTotal paid;
    auto job = makeGraphicNote(*context, {Deliverer, OrderNumber, PaidNote}, paid);
    EXPECT_EQ(bandNames(*job),
              QStringList({"DETALHE_ITENS", "DETALHE_VISTORIA", "DETALHE_ITENS",
                           "DETALHE_CUIDADOS", "DETALHE_ITENS", "DETALHE_VISTORIA",
                           "DETALHE_ITENS", "GRUPO_NOTA", "DETALHE_OBSERVACAO", "DETALHE_CAMURCA",
                           "DETALHE_TINGIMENTO", "DETALHE_RECADO", "DETAIL1"}));
    ASSERT_TRUE(paid);
    EXPECT_EQ(paid->raw(), 3000) << "35,00 less the last deposit of 5,00";

    PaidTotal none;
    // Order 999 does not exist, so the source ends on the first read and the paid total is left
    // unset.
    auto missing = makeGraphicNote(*context, {Deliverer, 999, OpenNote}, none);
    ASSERT_TRUE(missing->openTables());
    missing->openSource();
    EXPECT_EQ(missing->readNext(), ReadOutcome::End);
    missing->closeTables();
    EXPECT_FALSE(none);
}

TEST_F(PrintingTest, theReceiptRollBoldensTheFourthLineAndTheTotalAndMovesByItsMargin)
{
    const QString spool = spoolFilePath(program.workFolder.path());
    const auto writes = spoolPaidNote(*context, program.workFolder.path());

    // Bold: the fourth line of the file and the total.
    auto job = makeReceiptRoll(*context, spool, OrderNumber);
    // The first band is the header and each later band is one write of the spool file, as the size
    // check below confirms.
    const QStringList bands = bandNames(*job);
    ASSERT_FALSE(bands.isEmpty());
    EXPECT_EQ(bands.first(), QStringLiteral("DETALHE_CABEC"));
    QStringList bold;
    // Starting at 1 skips the header, so each index is the 1-based line number in the spool file;
    // "4" is therefore its fourth line.
    for (qsizetype i = 1; i < bands.size(); ++i) {
        if (bands[i] == QStringLiteral("DETALHE_ITENS_NEGRITO"))
            bold << QString::number(i);
    }
    EXPECT_EQ(bands.size() - 1, qsizetype(writes.size()));
    EXPECT_EQ(bold.size(), 2) << bold.join(u',').toStdString();
    EXPECT_EQ(bold.value(0), QStringLiteral("4"));
    // The match is case-sensitive: "TOTAL:" in capitals is bold and "total:" is not.
    EXPECT_TRUE(receiptRollBold(9, QStringLiteral("   TOTAL:   1,00")));
    EXPECT_FALSE(receiptRollBold(9, QStringLiteral("   total:   1,00")));

    // The roll's margin adjustment moves every line.
    for (const int adjust : {0, 250, -20}) {
        const auto layout = receiptRollLayout({}, adjust);
        // The first element sits at 31 plus the adjustment, never below 0: 0 gives 31, 250 gives
        // 281 and -20 gives 11.
        EXPECT_EQ(layout.band(u"DETALHE_ITENS")->elements.front().x, std::max(0, 31 + adjust));
    }
}
