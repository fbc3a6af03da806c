// The graphic note, the washable tag and the receipt roll: their bands for the shop's busy order,
// and their PDFs read back (texts with pdftotext, the barcode's ten digits with zbarimg at
// 300 dpi).

#include "printing/order_reports.h"

#include "printing/note_output.h"
#include "printing/text_note.h"

#include "platform/report/recording_target.h"
#include "tests/printing/pdf_checks.h"
#include "tests/printing/printing_fixture.h"

using namespace printing;
using namespace printing_test;
using shell::frames::ReadOutcome;
using shell::frames::RunResponse;

namespace {

QStringList bandNames(shell::frames::ReportJob& job)
{
    EXPECT_TRUE(job.openTables());
    job.openSource();
    QStringList names;
    if (job.readNext() != ReadOutcome::Record)
        return names;
    platform::report::RecordingTarget target(job.layout());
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
    program.app.order.totalPaid = {};
    auto job = makeGraphicNote(*context, {Deliverer, OrderNumber, PaidNote});
    EXPECT_EQ(bandNames(*job),
              QStringList({"DETALHE_ITENS", "DETALHE_VISTORIA", "DETALHE_ITENS",
                           "DETALHE_CUIDADOS", "DETALHE_ITENS", "DETALHE_VISTORIA",
                           "DETALHE_ITENS", "GRUPO_NOTA", "DETALHE_OBSERVACAO", "DETALHE_CAMURCA",
                           "DETALHE_TINGIMENTO", "DETALHE_RECADO", "DETAIL1"}));
    EXPECT_EQ(program.app.order.totalPaid.raw(), 3000) << "35,00 less the last deposit of 5,00";

    auto missing = makeGraphicNote(*context, {Deliverer, 999, OpenNote});
    ASSERT_TRUE(missing->openTables());
    missing->openSource();
    EXPECT_EQ(missing->readNext(), ReadOutcome::End);
    missing->closeTables();
}

TEST_F(PrintingTest, theGraphicNotePdfShowsTheOrderAndItsBarcode)
{
    SKIP_WITHOUT_PDF_TOOLS();
    program.app.operatorSession.name = QStringLiteral("MARIA DAS DORES");
    const QString pdf = program.workFolder.file(QStringLiteral("nota.pdf"));
    auto job = makeGraphicNote(*context, {Deliverer, OrderNumber, DepositNote});
    const PdfRun run = runToPdf(*job, pdf, program.workFolder.path());
    ASSERT_EQ(run.response, RunResponse::Completed) << run.asked.join(u'|').toStdString();
    keepForLook(pdf, QStringLiteral("nota_grafica.pdf"));
    const QString text = pdfPlainText(pdf);
    for (const char* expected :
         {"Nota Nr.:", "1.234", "Nosso Nº:", "A-77", "SINAL 35,00", "Lavanderia Sol Nascente de",
          "Rua Voluntários da Pátria, 123", "Maria da Conceição", "DOMICÍLIO", "12/03/2024",
          "Horário Entrega de 2a a 6a: Após às 16:00h", "Camisa", "Algodão", "Hering / Reserva",
          "1.000,00", "TOTAL:", "1.070,00", "ATENÇÃO:", "ESTOU CIENTE", "SEM VALOR FISCAL",
          "MARIA DAS DORES", "Mancha de café na gola", "Não passar a ferro"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    EXPECT_EQ(text.count(QStringLiteral("Promoção de inverno")), 1) << "the messages print once";
    EXPECT_EQ(pdfBarcodes(pdf, program.workFolder.path()),
              QStringList{QStringLiteral("I2/5:0000001234")});
}

TEST_F(PrintingTest, theTagCarriesTheNumberInDigitsAndInBars)
{
    SKIP_WITHOUT_PDF_TOOLS();
    const struct {
        std::int64_t number;
        const char* digits;
        const char* bars;
    } cases[] = {{OrderNumber, "Rol # 00001234", "I2/5:0000001234"},
                 {123456789, "Rol # 123456789", "I2/5:0123456789"}};
    report_frame_test::addRows(*context, startup::servicoTable(), {order(123456789)});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.digits);
        const QString pdf = program.workFolder.file(QStringLiteral("etiqueta.pdf"));
        auto job = makeWashableTag(*context, {Deliverer, c.number, OpenNote});
        const PdfRun run = runToPdf(*job, pdf, program.workFolder.path(), 2);
        ASSERT_EQ(run.response, RunResponse::Completed);
        EXPECT_EQ(run.pagesSent, 2) << "two copies of the tag";
        keepForLook(pdf, QStringLiteral("etiqueta_%1.pdf").arg(c.number));
        EXPECT_EQ(test_support::pdfText(pdf).section(QChar(u'\f'), 0, 0).simplified(),
                  QString::fromLatin1(c.digits));
        EXPECT_EQ(pdfBarcodes(pdf, program.workFolder.path()),
                  QStringList{QString::fromLatin1(c.bars)});
        const auto pages = test_support::pdfPages(pdf);
        ASSERT_EQ(pages.size(), 2u);
        EXPECT_NEAR(pages[0].width, test_support::points(3280), 1);
        EXPECT_NEAR(pages[0].height, test_support::points(1304), 1);
    }
    // No such order: nothing to print.
    const PdfRun none = runToPdf(*makeWashableTag(*context, {Deliverer, 999, OpenNote}),
                                 program.workFolder.file(QStringLiteral("nada.pdf")),
                                 program.workFolder.path());
    EXPECT_EQ(none.response, RunResponse::Cancelled);
    EXPECT_EQ(none.prints, 0);
    EXPECT_EQ(none.asked, QStringList{QStringLiteral("Nada a Imprimir.")});
}

TEST_F(PrintingTest, theReceiptRollPrintsTheSpooledNoteWithItsBarcode)
{
    const QString spool = spoolFilePath(program.workFolder.path());
    const auto note = readOrderNote(*context, Deliverer, OrderNumber, nullptr);
    ASSERT_TRUE(note);
    const auto writes = textNote(*note, shop(), PaidNote, NoteLayout::File, Today, Now);
    ASSERT_TRUE(writeSpoolFile(spool, noteBytes(writes)).isEmpty());

    // Bold: the fourth line of the file and the total.
    auto job = makeReceiptRoll(*context, spool, OrderNumber);
    const QStringList bands = bandNames(*job);
    ASSERT_FALSE(bands.isEmpty());
    EXPECT_EQ(bands.first(), QStringLiteral("DETALHE_CABEC"));
    QStringList bold;
    for (qsizetype i = 1; i < bands.size(); ++i) {
        if (bands[i] == QStringLiteral("DETALHE_ITENS_NEGRITO"))
            bold << QString::number(i);
    }
    EXPECT_EQ(bands.size() - 1, qsizetype(writes.size()));
    EXPECT_EQ(bold.size(), 2) << bold.join(u',').toStdString();
    EXPECT_EQ(bold.value(0), QStringLiteral("4"));
    EXPECT_TRUE(receiptRollBold(9, QStringLiteral("   TOTAL:   1,00")));
    EXPECT_FALSE(receiptRollBold(9, QStringLiteral("   total:   1,00")));

    // The roll's margin adjustment moves every line.
    for (const int adjust : {0, 250, -20}) {
        const auto layout = receiptRollLayout({}, adjust);
        EXPECT_EQ(layout.band(u"DETALHE_ITENS")->elements.front().x, std::max(0, 31 + adjust));
    }

    if (test_support::toolPath("zbarimg").isEmpty() || test_support::toolPath("pdftoppm").isEmpty())
        GTEST_SKIP() << "pdftoppm or zbarimg missing (poppler-utils, zbar-tools)";
    const QString pdf = program.workFolder.file(QStringLiteral("bobina.pdf"));
    auto printed = makeReceiptRoll(*context, spool, OrderNumber);
    ASSERT_EQ(runToPdf(*printed, pdf, program.workFolder.path()).response, RunResponse::Completed);
    keepForLook(pdf, QStringLiteral("bobina.pdf"));
    const QString text = pdfPlainText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("PAGO 30,00"))) << text.left(300).toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("TOTAL: 1.070,00")));
    EXPECT_TRUE(text.contains(QStringLiteral("ATENÇÃO")));
    EXPECT_EQ(test_support::pdfPages(pdf).size(), 1u) << "a roll is one page";
    EXPECT_EQ(pdfBarcodes(pdf, program.workFolder.path()),
              QStringList{QStringLiteral("I2/5:0000001234")});
}
