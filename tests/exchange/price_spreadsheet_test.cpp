// The price table spreadsheet, written by the spreadsheet host and read back from the workbook's
// sheet XML: cells, widths, hidden columns, the heading's font, and texts that stay text.
#include "exchange/price_spreadsheet.h"

#include "exchange/office_automation.h"
#include "exchange/spreadsheet_host.h"
#include "tests/exchange/register_fixture.h"
#include "tests/support/data_folder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QXmlStreamReader>

#include <functional>
#include <map>

using namespace exchange;
using namespace exchange_test;

namespace {

// Runs the unzip tool with -p, which prints one member of the workbook archive to standard output,
// and returns those bytes. If unzip is absent, the part is missing, or ten seconds pass, the
// result is empty or partial and the readers below just see no elements.
QByteArray unzipped(const QString& book, const char* part)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), book, QString::fromLatin1(part)});
    EXPECT_TRUE(unzip.waitForFinished(10000));
    return unzip.readAllStandardOutput();
}

// What the first sheet holds, read from its XML.
struct SheetRead {
    // Only text cells land here: cells whose type is neither shared string nor inline string get a
    // style but no text.
    std::map<QString, QString> cells;        // "A1" -> its text
    // A cell with no s attribute maps to an empty string, which the tests read as the default
    // style.
    std::map<QString, QString> styles;       // "A1" -> its style index
    // Each column in a col element's min to max range gets that element's width.
    std::map<int, double> widths;            // column from 1 -> width
    std::map<int, bool> hidden;
    bool formulas = false;
};

// Reads the shared strings first, in the order of their t elements, so that a cell's v value can
// be used as an index into them. Then it walks the sheet XML once, keeping the last seen cell
// reference and type for the v or t elements that follow inside it.
SheetRead readSheet(const QString& book)
{
    std::vector<QString> shared;
    QXmlStreamReader strings(unzipped(book, "xl/sharedStrings.xml"));
    while (!strings.atEnd())
        if (strings.readNext() == QXmlStreamReader::StartElement && strings.name() == u"t")
            shared.push_back(strings.readElementText());

    SheetRead out;
    QXmlStreamReader xml(unzipped(book, "xl/worksheets/sheet1.xml"));
    QString cell;
    QString type;
    while (!xml.atEnd()) {
        // Only start elements matter; text and end elements are skipped, so cell and type carry
        // over until the next c element.
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto a = xml.attributes();
        if (xml.name() == u"col") {
            const int last = a.value(QStringLiteral("max")).toInt();
            for (int c = a.value(QStringLiteral("min")).toInt(); c <= last; ++c) {
                out.widths[c] = a.value(QStringLiteral("width")).toDouble();
                out.hidden[c] = a.value(QStringLiteral("hidden")) == u"1";
            }
        } else if (xml.name() == u"c") {
            cell = a.value(QStringLiteral("r")).toString();
            type = a.value(QStringLiteral("t")).toString();
            out.styles[cell] = a.value(QStringLiteral("s")).toString();
        } else if (xml.name() == u"f") {
            out.formulas = true;
        } else if (xml.name() == u"v" && type == u"s") {
            // at() throws if a cell names a shared string index past the ones read, rather than
            // inventing a text.
            out.cells[cell] = shared.at(static_cast<std::size_t>(xml.readElementText().toInt()));
        } else if (xml.name() == u"t" && type == u"inlineStr") {
            out.cells[cell] = xml.readElementText();
        }
    }
    return out;
}

QString padded(const char* name)
{
    // Pads to 15 characters with trailing spaces, the form the sheet's garment and fabric cells
    // take, e.g. "Lã" becomes "Lã" plus 13 spaces; longer names are not cut.
    return QString::fromUtf8(name).leftJustified(15, QLatin1Char(' '));
}

// The price rows of the export shop, written into `folder`. The reading leaves the browse's
// row buffer as it was.
void readShopPriceRows(const QString& folder, std::vector<PriceSheetRow>& rows)
{
    platform::tables::TableSet set(folder);
    // ASSERT_* in a void helper only returns from it, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop the test too.
    ASSERT_TRUE(exportShop().createIn(set));
    auto& preco = set.table(startup::precoTable());
    ASSERT_TRUE(preco.open());
    // A marker value in the open table's row buffer, checked after the read to prove the reading
    // did not overwrite it.
    preco.rec.roupa = QStringLiteral("no buffer");
    ASSERT_TRUE(readPriceRows(preco, rows));
    EXPECT_EQ(preco.rec.roupa, QStringLiteral("no buffer")) << "the browse's row stays";
}

} // namespace

TEST(PriceSpreadsheet, theSheetHoldsEveryRowAsTextWithItsWidthsAndHiddenColumns)
{
    test_support::DataFolder folder;
    std::vector<PriceSheetRow> rows;
    ASSERT_NO_FATAL_FAILURE(readShopPriceRows(folder.path(), rows));
    const QString book = QDir(folder.path()).filePath(QStringLiteral("TABELAPRECOS.XLS"));
    SpreadsheetHost host;
    OfficeAutomation office;
    // An empty string means the export succeeded; any other value is its failure reason.
    ASSERT_EQ(writePriceSpreadsheet(office, host, rows, book), QString());

    const SheetRead sheet = readSheet(book);
    EXPECT_FALSE(sheet.formulas) << "no cell is a formula";
    const QString hyphens(100, QLatin1Char('-'));
    const std::map<QString, QString> expected = {
        {"A1", "Roupa"}, {"B1", "Tecido"}, {"C1", "Preço Balcão"}, {"D1", "Preço Domicílio"},
        {"E1", "Preço Balcão Passar"}, {"G1", "Preço Domicílio Passar"},
        // In garment and fabric order; "=1+1" stays the text it is.
        {"A3", padded("=1+1")}, {"B3", padded("Algodão")},
        {"A4", padded("Calça")}, {"B4", padded("Algodão")}, {"C4", "       10,00"},
        {"D4", "       12,50"}, {"E4", "        8,00"}, {"G4", "        9,50"},
        {"A5", padded("Calça")}, {"B5", padded("Lã")}, {"D5", "       15,00"},
        {"A6", padded("Terno")}, {"B6", padded("Lã")}, {"C6", "    1.234,50"},
        {"D6", "       10,50"}, {"G6", "       10,00"},
    };
    // A copy, so the separator cells can be checked and erased before the rest is compared whole.
    std::map<QString, QString> got = sheet.cells;
    // Rows 2 and 7 are the 100-hyphen separators above and below the four data rows, in every
    // column A to H.
    for (const char c : QByteArrayView("ABCDEFGH")) {
        for (const int row : {2, 7}) {
            const QString at = QChar::fromLatin1(c) + QString::number(row);
            // operator[] inserts an empty text for a missing cell, which fails here and is then
            // erased.
            EXPECT_EQ(got[at], hyphens) << at.toStdString();
            got.erase(at);
        }
    }
    // An exact map comparison, so an extra text cell anywhere, or a price in the hidden columns F
    // and H, fails the test.
    EXPECT_EQ(got, expected);
    const std::map<int, double> widths = {{1, 20}, {2, 20}, {3, 15}, {4, 15}, {5, 15}, {7, 15}};
    for (const auto& [column, width] : widths) {
        // The width stored in the sheet is the one asked for plus about 0.71, e.g. 20 becomes
        // 20.71.
        EXPECT_NEAR(sheet.widths.at(column), width + 0.71, 0.01) << column;
        EXPECT_FALSE(sheet.hidden.at(column)) << column;
    }
    EXPECT_TRUE(sheet.hidden.at(6)) << "no counter wash-only price";
    EXPECT_TRUE(sheet.hidden.at(8)) << "no home wash-only price";

    // The heading is bold Arial 10 in blue; the data cells keep the default font.
    EXPECT_NE(sheet.styles.at(QStringLiteral("A1")), QString());
    // The data cells carry no style attribute at all.
    EXPECT_EQ(sheet.styles.at(QStringLiteral("A3")), QString());
    const QByteArray styles = unzipped(book, "xl/styles.xml");
    EXPECT_TRUE(styles.contains("<b/>"));
    EXPECT_TRUE(styles.contains("<name val=\"Arial\"/>"));
    EXPECT_TRUE(styles.contains("FF0000FF"));
}

TEST(PriceSpreadsheet, everyRowIsWrittenPastRow999AndAFailedSaveStopsWithItsReason)
{
    test_support::DataFolder folder;
    // A thousand data rows put the last one on sheet row 1002: heading on row 1, separator on row
    // 2, data from row 3.
    std::vector<PriceSheetRow> rows(1000);
    for (int i = 0; i < 1000; ++i) {
        PriceSheetRow& row = rows[static_cast<std::size_t>(i)];
        row.roupa = QStringLiteral("R%1").arg(i, 4, 10, QLatin1Char('0'));
        // Prices are in hundredths: row 999 gets 1099, which column C shows as "10,99"
        // right-aligned to 12 characters.
        row.prices[0] = 100 + i;
    }
    // Pins the address texts the function returns for these three column and row pairs.
    EXPECT_EQ(priceCellAddress('A', 2), QStringLiteral("A2"));
    EXPECT_EQ(priceCellAddress('C', 7), QStringLiteral("C007"));
    EXPECT_EQ(priceCellAddress('H', 1002), QStringLiteral("H1002"));
    const QString book = QDir(folder.path()).filePath(QStringLiteral("TABELAPRECOS.XLS"));
    SpreadsheetHost host;
    OfficeAutomation office;
    ASSERT_EQ(writePriceSpreadsheet(office, host, rows, book), QString());
    const SheetRead sheet = readSheet(book);
    EXPECT_EQ(sheet.cells.at(QStringLiteral("A1002")), padded("R0999"));
    EXPECT_EQ(sheet.cells.at(QStringLiteral("C1002")), QStringLiteral("       10,99"));
    // The closing separator follows the last data row.
    EXPECT_EQ(sheet.cells.at(QStringLiteral("A1003")), QString(100, QLatin1Char('-')));

    // A folder that is not there: the save fails, and the export says why.
    const QString missing = QDir(folder.path()).filePath(QStringLiteral("falta/TABELAPRECOS.XLS"));
    // The missing folder "falta" makes the save fail; the returned reason names it, and no file is
    // left at that path.
    const QString failure = writePriceSpreadsheet(office, host, rows, missing);
    EXPECT_TRUE(failure.startsWith(QStringLiteral("Não foi possível gravar")))
        << failure.toStdString();
    EXPECT_FALSE(QFile::exists(missing));
    // The rest of the object model is not there.
    office.clearFailure();
    office.OpenWorkbook(QStringLiteral("outro.xls"));
    EXPECT_TRUE(office.failure().startsWith(QStringLiteral("não suportado")))
        << office.failure().toStdString();
    // Each of these object-model calls only records a "não suportado" failure.
    for (const auto& refused : std::initializer_list<std::function<void()>>{
             [&] { office.AddChart(51, 2, QStringLiteral("Plan1")); },
             [&] { office.RunMacro(QStringLiteral("Auto_Open")); }}) {
        office.clearFailure();
        refused();
        EXPECT_TRUE(office.failure().startsWith(QStringLiteral("não suportado")));
    }
}

// Written step by step, as the progress window drives it: the same sheet as in one go, the
// progress counting the rows and the save; given up ("Cancela") before its end, nothing is saved
// and an earlier file stays as it was.
TEST(PriceSpreadsheet, aWritingInStepsGivenUpLeavesTheEarlierFile)
{
    test_support::DataFolder folder;
    std::vector<PriceSheetRow> rows;
    ASSERT_NO_FATAL_FAILURE(readShopPriceRows(folder.path(), rows));
    ASSERT_EQ(rows.size(), 4u);
    const QDir out(QDir(folder.path()).filePath(QStringLiteral("saida")));
    ASSERT_TRUE(out.mkpath(QStringLiteral(".")));
    const QString book = out.filePath(QStringLiteral("TABELAPRECOS.XLS"));
    // Content of a file that the abandoned writing must leave untouched.
    const QByteArray earlier = "a planilha de antes";
    {
        QFile f(book);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(earlier);
    }
    {
        SpreadsheetHost host;
        OfficeAutomation office;
        // Each step(1) writes one row; the save counts as one more unit of progress.
        PriceSpreadsheetWriter writer(office, host, rows, book);
        ASSERT_EQ(writer.start(), PriceSpreadsheetWriter::Progress::Writing);
        EXPECT_EQ(writer.percent(), 0);
        EXPECT_EQ(writer.step(1), PriceSpreadsheetWriter::Progress::Writing);
        EXPECT_EQ(writer.step(1), PriceSpreadsheetWriter::Progress::Writing);
        // Four rows plus the save are five units; two done give 2 × 100 / 5 = 40.
        EXPECT_EQ(writer.percent(), 40);   // two rows of four, and the save
    }
    QFile kept(book);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), earlier);
    // Apart from the earlier file, no other file is left in the folder by the abandoned writing.
    EXPECT_EQ(out.entryList(QDir::Files), QStringList{QStringLiteral("TABELAPRECOS.XLS")});

    // To its end, a row a step: the sheet of the writing in one go.
    const QString whole = out.filePath(QStringLiteral("inteira.xlsx"));
    {
        SpreadsheetHost host;
        OfficeAutomation office;
        ASSERT_EQ(writePriceSpreadsheet(office, host, rows, whole), QString());
    }
    SpreadsheetHost host;
    OfficeAutomation office;
    PriceSpreadsheetWriter writer(office, host, rows, book);
    ASSERT_EQ(writer.start(), PriceSpreadsheetWriter::Progress::Writing);
    int steps = 0;
    // The guard stops the loop if the writer never leaves Writing.
    while (writer.step(1) == PriceSpreadsheetWriter::Progress::Writing)
        ASSERT_LT(++steps, 10);
    EXPECT_EQ(writer.progress(), PriceSpreadsheetWriter::Progress::Done);
    // Three steps return Writing and the fourth, on the last row, returns Done, so the loop counts
    // 3.
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(writer.percent(), 100);
    // The stepped file must match the one written in one go, in texts and in column widths.
    EXPECT_EQ(readSheet(book).cells, readSheet(whole).cells);
    EXPECT_EQ(readSheet(book).widths, readSheet(whole).widths);
}

TEST(PriceSpreadsheet, pageSetUpGoesToTheSheet)
{
    test_support::DataFolder folder;
    const QString book = QDir(folder.path()).filePath(QStringLiteral("pagina.xlsx"));
    SpreadsheetHost host;
    OfficeAutomation office;
    office.Init(&host, true, true, true);
    office.NewWorkbook();
    // One cell, so the sheet is not empty when saved.
    office.SetFormula(QStringLiteral("B2"), QStringLiteral("x"));
    // Paper code 9 and orientation 2 come out as paperSize="9" and landscape in the sheet's page
    // setup.
    office.SetPaper(9, 2);
    office.SetMargins(2, 2, 1, 1);
    office.SetHeadersFooters({}, QStringLiteral("Tabela"), {}, {}, {}, QStringLiteral("Fim"));
    office.SaveAs(book);
    ASSERT_EQ(office.failure(), QString());
    const QByteArray sheet = unzipped(book, "xl/worksheets/sheet1.xml");
    EXPECT_TRUE(sheet.contains("paperSize=\"9\"")) << sheet.toStdString();
    EXPECT_TRUE(sheet.contains("orientation=\"landscape\""));
    // Margins are given in centimetres and stored in inches: 2 / 2.54 ≈ 0.787.
    EXPECT_TRUE(sheet.contains("top=\"0.78"));   // 2 cm in inches
    // The second header argument is the centre header (&C) and the sixth the right footer (&R);
    // the ampersand is escaped as &amp; in the XML.
    EXPECT_TRUE(sheet.contains("<oddHeader>&amp;CTabela</oddHeader>"));
    EXPECT_TRUE(sheet.contains("<oddFooter>&amp;RFim</oddFooter>"));
}
