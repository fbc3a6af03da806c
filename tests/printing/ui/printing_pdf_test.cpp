// The printed outputs read back from their PDFs: the graphic note, the washable tag, the receipt
// roll and a label sheet (texts with pdftotext, words where they stand, and the barcode's ten
// digits rendered at 300 dpi with pdftoppm and read with zbarimg).

#include "printing/labels.h"
#include "printing/note_output.h"
#include "printing/order_reports.h"
#include "printing/text_note.h"
#include "startup/order_marks.h"

#include "tests/printing/labels_fixture.h"
#include "tests/printing/pdf_checks.h"

using namespace printing;
using namespace printing_test;
using shell::reporting::RunResponse;

namespace {
const bool draws = testsDraw(__FILE__);   // these tests run under the GUI application
} // namespace

TEST_F(PrintingTest, theGraphicNotePdfShowsTheOrderAndItsBarcode)
{
    // The skip comes before any output, so a machine without pdftotext, pdftoppm or zbarimg
    // reports the test as skipped rather than failed.
    SKIP_WITHOUT_PDF_TOOLS();
    // The operator's name is set before the note is built because the printed note must carry it;
    // it is one of the expected texts checked below.
    program.app.operatorSession.name = QStringLiteral("MARIA DAS DORES");
    const QString pdf = program.workFolder.file(QStringLiteral("nota.pdf"));
    PaidTotal paid;
    auto job = makeGraphicNote(*context, {Deliverer, OrderNumber, DepositNote}, paid);
    const PdfRun run = runToPdf(*job, pdf, program.workFolder.path());
    // On failure the questions the run asked are shown joined by '|', so a refused run says why.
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
    // The order 1.234 padded to ten digits gives 0000001234, which zbarimg reports with its
    // Interleaved 2 of 5 prefix; ten is an even count, as that symbology needs.
    EXPECT_EQ(pdfBarcodes(pdf, program.workFolder.path()),
              QStringList{QStringLiteral("I2/5:0000001234")});
}

// The second copy of a cancelled order (settled with the cancellation's remark, nothing paid)
// says "NOTA CANCELADA" beside its "2a. VIA", its bars still read; the ordinary order's copy
// does not.
TEST_F(PrintingTest, theSecondCopyOfACancelledOrderSaysItIsCancelled)
{
    SKIP_WITHOUT_PDF_TOOLS();
    {
        // The shop data lives in its own scope, so it is written and dropped before any note is
        // printed.
        test_support::ShopData shop;
        // Order 1236 is delivered, settled with nothing paid ("0") and given the cancellation
        // remark, which is what marks it as cancelled for the second copy.
        order(shop, OrderNumber + 2)
            .item({QStringLiteral("Camisa"), QStringLiteral("Algodão"), QStringLiteral("Azul")},
                  "1", "36,10")
            .amounts("36,10", "0")
            .delivered(Today)
            .settled()
            .remarks(startup::cancelRemark(QStringLiteral("Bia")));
        ASSERT_TRUE(shop.writeTo(context->data()));
    }
    // The cancelled order (1236) and the ordinary order (1234) go through the same steps, so only
    // the "NOTA CANCELADA" count differs between the two cases.
    const struct {
        std::int64_t number;
        bool cancelled;
        const char* bars;
    } cases[] = {{OrderNumber + 2, true, "I2/5:0000001236"},
                 {OrderNumber, false, "I2/5:0000001234"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        // Both cases write to the same path, so each kept copy is named with its order number.
        const QString pdf = program.workFolder.file(QStringLiteral("segunda_via.pdf"));
        PaidTotal paid;
        auto job = makeGraphicNote(*context, {Deliverer, c.number, SecondCopy}, paid);
        const PdfRun run = runToPdf(*job, pdf, program.workFolder.path());
        ASSERT_EQ(run.response, RunResponse::Completed) << run.asked.join(u'|').toStdString();
        keepForLook(pdf, QStringLiteral("segunda_via_%1.pdf").arg(c.number));
        const QString text = pdfPlainText(pdf);
        EXPECT_TRUE(text.contains(QStringLiteral("2a. VIA")));
        // The cancelled copy must print the mark exactly once, and the ordinary copy never.
        EXPECT_EQ(text.count(QStringLiteral("NOTA CANCELADA")), c.cancelled ? 1 : 0);
        EXPECT_TRUE(text.contains(QStringLiteral("Maria da Conceição")));
        EXPECT_EQ(pdfBarcodes(pdf, program.workFolder.path()),
                  QStringList{QString::fromLatin1(c.bars)});
    }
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
    // The second case needs its order in the service table before the tag is built.
    report_frame_test::addRows(*context, startup::servicoTable(), {order(123456789)});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.digits);
        const QString pdf = program.workFolder.file(QStringLiteral("etiqueta.pdf"));
        auto job = makeWashableTag(*context, {Deliverer, c.number, OpenNote});
        // The trailing 2 asks for two copies, which the run reports as two pages sent.
        const PdfRun run = runToPdf(*job, pdf, program.workFolder.path(), 2);
        ASSERT_EQ(run.response, RunResponse::Completed);
        EXPECT_EQ(run.pagesSent, 2) << "two copies of the tag";
        keepForLook(pdf, QStringLiteral("etiqueta_%1.pdf").arg(c.number));
        // The text before the first form feed is the first page only; simplified() folds its
        // spacing so it can be compared with the expected line.
        EXPECT_EQ(test_support::pdfText(pdf).section(QChar(u'\f'), 0, 0).simplified(),
                  QString::fromLatin1(c.digits));
        EXPECT_EQ(pdfBarcodes(pdf, program.workFolder.path()),
                  QStringList{QString::fromLatin1(c.bars)});
        const auto pages = test_support::pdfPages(pdf);
        ASSERT_EQ(pages.size(), 2u);
        // The tag page is 3.280 × 1.304, passed to points in thousandths, with one point of
        // tolerance.
        EXPECT_NEAR(pages[0].width, test_support::points(3280), 1);
        EXPECT_NEAR(pages[0].height, test_support::points(1304), 1);
    }
    // No such order: nothing to print.
    const PdfRun none = runToPdf(*makeWashableTag(*context, {Deliverer, 999, OpenNote}),
                                 program.workFolder.file(QStringLiteral("nada.pdf")),
                                 program.workFolder.path());
    // An order that does not exist cancels the run, prints nothing and asks only "Nada a
    // Imprimir.".
    EXPECT_EQ(none.response, RunResponse::Cancelled);
    EXPECT_EQ(none.prints, 0);
    EXPECT_EQ(none.asked, QStringList{QStringLiteral("Nada a Imprimir.")});
}

TEST_F(PrintingTest, theReceiptRollPdfShowsTheSpooledNoteAndItsBarcode)
{
    const QString spool = spoolFilePath(program.workFolder.path());
    const auto writes = spoolPaidNote(*context, program.workFolder.path());
    // The spool file is written before the skip check, so the spooling itself still runs on a
    // machine without the PDF tools.
    SKIP_WITHOUT_PDF_TOOLS();
    const QString pdf = program.workFolder.file(QStringLiteral("bobina.pdf"));
    // The receipt roll is built from the spool file written above for the same order.
    auto printed = makeReceiptRoll(*context, spool, OrderNumber);
    ASSERT_EQ(runToPdf(*printed, pdf, program.workFolder.path()).response, RunResponse::Completed);
    keepForLook(pdf, QStringLiteral("bobina.pdf"));
    const QString text = pdfPlainText(pdf);
    // On failure the first 300 characters of the extracted text are shown.
    EXPECT_TRUE(text.contains(QStringLiteral("PAGO 30,00"))) << text.left(300).toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("TOTAL: 1.070,00")));
    EXPECT_TRUE(text.contains(QStringLiteral("ATENÇÃO")));
    EXPECT_EQ(test_support::pdfPages(pdf).size(), 1u) << "a roll is one page";
    EXPECT_EQ(pdfBarcodes(pdf, program.workFolder.path()),
              QStringList{QStringLiteral("I2/5:0000001234")});
}

TEST_F(Labels, aLabelSheetPdfShowsTheAddressesInTheirPlaces)
{
    SKIP_WITHOUT_PDF_TOOLS();
    const auto d = definition("9   A4", "8.268", "11.693", "2.6", "1", "0.5", "0.2");
    AddressSelection all;
    // Starting at 2 puts the first client on the sheet's second place.
    all.start = 2;
    const QString pdf = program.workFolder.file(QStringLiteral("etiquetas.pdf"));
    auto job = makeAddressLabels(*context, d, all);
    ASSERT_EQ(runToPdf(*job, pdf, program.workFolder.path()).response, RunResponse::Completed);
    keepForLook(pdf, QStringLiteral("etiquetas.pdf"));
    const QString text = pdfPlainText(pdf);
    for (const char* expected : {"Ana", "Rua 1", "Tijuca", "Rio de Janeiro", "RJ", "20511 000",
                                 "Méier", "20720 010", "botafogo"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    const auto pages = test_support::pdfPages(pdf);
    ASSERT_EQ(pages.size(), 1u);
    // The page takes the definition's 8.268 × 11.693 paper, the A4 size, given to points in
    // thousandths.
    EXPECT_NEAR(pages[0].width, test_support::points(8268), 1);
    EXPECT_NEAR(pages[0].height, test_support::points(11693), 1);
    // Client 1 is the second label: second column of the first row.
    const auto sheet = *labelSheet(d);
    // labelPlace counts places from zero, so index 1 is the second place.
    const LabelPlace second = labelPlace(sheet, 1);
    const auto ana = std::find_if(pages[0].words.begin(), pages[0].words.end(),
                                  [](const auto& w) { return w.text == QStringLiteral("Ana"); });
    ASSERT_NE(ana, pages[0].words.end());
    // "Ana" is expected 21 thousandths right of and 63 thousandths below the place's corner; the
    // vertical tolerance is wider because pdftotext's yMin follows the font's box.
    EXPECT_NEAR(ana->xMin, test_support::points(second.x + 21), 3);
    EXPECT_NEAR(ana->yMin, test_support::points(second.y + 63), 6);
}
