// The register exports to CSV: golden files of a client and a price fixture, and the line
// builder's rules field by field.
#include "exchange/csv_export.h"

#include "startup/tables/cor.h"
#include "tests/exchange/register_fixture.h"
#include "tests/support/data_folder.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace exchange;
using namespace exchange_test;
using platform::tables::FieldDef;
using platform::tables::FieldType;
using platform::tables::Value;

namespace {

// The folder comes from the EXCHANGE_TEST_DATA macro, which has to be a string literal, since it
// is joined to "/" inside QStringLiteral at compile time.
QString dataFile(const char* name)
{
    return QStringLiteral(EXCHANGE_TEST_DATA "/") + QString::fromLatin1(name);
}

// Runs one export of every offered field, with the header, as the window does.
QByteArray exportAll(const QString& folder, const ExportMember& member)
{
    // A TableSet of its own over the folder, so each call reads the tables as they are on disk.
    // The member's table pointer is dereferenced, so the member must name a table.
    platform::tables::TableSet set(folder);
    auto& table = set.instance(*member.table);
    EXPECT_TRUE(table.open());
    // The run reads from the opened table and builds one CSV line per row from the member's field
    // list. The header line is written first, then each line that next() gives, until next()
    // returns false.
    CsvExportRun run(table, member.fields);
    CsvExportFile file;
    const QString path = QDir(folder).filePath(QStringLiteral("saida.csv"));
    // OpenExportFile, WriteExportLine and close answer an empty text on success and an error text
    // otherwise, so comparing with QString() checks each step.
    EXPECT_EQ(file.OpenExportFile(path), QString());
    EXPECT_EQ(file.WriteExportLine(run.headerLine()), QString());
    QString line;
    while (run.next(line))
        EXPECT_EQ(file.WriteExportLine(line), QString());
    // error() tests true when the run ended without a failure and false when it holds one (see the
    // missing-field test below). With percent at 100 this shows the loop stopped at the table's
    // end and not on a fault.
    EXPECT_TRUE(run.error());
    EXPECT_EQ(run.percent(), 100);
    EXPECT_EQ(file.close(), QString());
    return test_support::readAll(path);
}

} // namespace

// The fixture is written in an inner block, so its TableSet is gone before exportAll opens a new
// one over the same folder.
TEST(CsvExport, clientsAndPricesGiveTheGoldenFilesByteForByte)
{
    test_support::DataFolder folder;
    {
        platform::tables::TableSet set(folder.path());
        ASSERT_TRUE(exportShop().createIn(set));
    }
    // findExportMember is looked up by name and dereferenced, so both names must be offered
    // members. The comparison is byte for byte with the stored golden files, line endings
    // included.
    EXPECT_EQ(exportAll(folder.path(), *findExportMember(QStringLiteral("ExportaClientes"))),
              test_support::readAll(dataFile("clientes.csv")));
    EXPECT_EQ(exportAll(folder.path(), *findExportMember(QStringLiteral("ExportaPrecos"))),
              test_support::readAll(dataFile("precos.csv")));
}

TEST(CsvExport, eachFieldIsWrittenByThePicturesKind)
{
    // Decimal PRECO holds hundredths with 2 places, so 1250 is 12.50, written "12.5" with the
    // trailing zero dropped, and 10000 is written "100".
    const FieldDef text{QStringLiteral("NOME"), FieldType::String, 50, 0, false, {}};
    const FieldDef money{QStringLiteral("PRECO"), FieldType::Decimal, 7, 2, false, {}};
    const FieldDef code{QStringLiteral("CODIGO"), FieldType::Long, 0, 0, false, {}};
    const FieldDef day{QStringLiteral("DATA"), FieldType::Long, 0, 0, false, {}};
    struct Case {
        const char* name;
        Value value;
        const FieldDef* field;
        const char* picture;
        const char* written;
    };
    const Case cases[] = {
        {"blank text", QString(), &text, "@s50", "\"\""},
        {"inner quotes doubled", QStringLiteral("a \"b\" c"), &text, "@s50", "\"a \"\"b\"\" c\""},
        {"leading blanks kept, trailing dropped", QStringLiteral("  ab  "), &text, "@s50",
         "\"  ab\""},
        {"zero", std::int64_t{0}, &money, "@n-10.2", "0"},
        {"cents without trailing zero", std::int64_t{1250}, &money, "@n-10.2", "12.5"},
        {"whole amount", std::int64_t{10000}, &money, "@n-10.2", "100"},
        {"negative fraction", std::int64_t{-50}, &money, "@n-10.2", "-0.5"},
        {"a number picture is not zero-padded", std::int64_t{7}, &code, "@N06", "7"},
        {"the second character decides, in either case", std::int64_t{7}, &code, "@n06", "7"},
        {"a date picture formats between quotes", std::int64_t{platform::DayNumber(
                                                      date(2011, 11, 10)).value},
         &day, "@D06", "\"10/11/2011\""},
        {"a date with a number picture gives its day number", std::int64_t{77}, &day, "@n5",
         "77"},
        {"a number with a text picture is quoted", std::int64_t{1250}, &money, "@s10",
         "\"12.5\""},
        {"text with a number picture: no quotes, no doubling", QStringLiteral(" 1\"2 "), &text,
         "@n5", "1\"2"},
    };
    // Each case gets a fresh line: start() and a single addField, so the text holds that one field
    // and no comma.
    for (const auto& c : cases) {
        CsvLine line;
        line.start();
        line.addField(c.value, *c.field, QString::fromLatin1(c.picture));
        EXPECT_EQ(line.text(), QString::fromUtf8(c.written)) << c.name;
    }

    // Commas only between fields; header names with an index turn into plain names.
    CsvLine line;
    line.start();
    line.addHeader(QStringLiteral("CLI:NOME"));
    // An index in a header name becomes plain characters: "[" and "," turn into "_" and "]" into a
    // blank, giving "TAB:VALOR_1_2 ". The colon is kept, and "A,B" has no index and keeps its
    // comma inside the quotes.
    line.addHeader(QStringLiteral("TAB:VALOR[1,2]"));
    line.addHeader(QStringLiteral("A,B"));
    // Fields added after headers join the same line; a comma goes between every two entries, none
    // before the first or after the last.
    line.addField(QStringLiteral("abc"), text, QStringLiteral("@s3"));
    line.addField(std::int64_t{7}, code, QStringLiteral("@n3"));
    EXPECT_EQ(line.text(),
              QStringLiteral("\"CLI:NOME\",\"TAB:VALOR_1_2 \",\"A,B\",\"abc\",7"));
    // The second character of the picture picks the kind: "s" gives "Alfa-num" and "N" gives
    // "Numérico". A date picture has no kind text and comes back unchanged.
    EXPECT_EQ(exportKindText(QStringLiteral("@s30")), QStringLiteral("Alfa-num"));
    EXPECT_EQ(exportKindText(QStringLiteral("@N06")), QStringLiteral("Numérico"));
    EXPECT_EQ(exportKindText(QStringLiteral("@D06")), QStringLiteral("@D06"));
}

TEST(CsvExport, aFileThatCannotBeWrittenIsToldAndAnEmptyTableGivesOnlyTheHeader)
{
    test_support::DataFolder folder;
    CsvExportFile file;
    // The "falta" subfolder is never created, so opening fails: the answer is an error text
    // starting "Erro #", and the file stays closed.
    const QString error =
        file.OpenExportFile(QDir(folder.path()).filePath(QStringLiteral("falta/saida.csv")));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Erro #"))) << error.toStdString();
    EXPECT_FALSE(file.isOpen());

    platform::tables::TableSet set(folder.path());
    // An empty record list gives a table with no rows; the export then holds just the quoted
    // header names, ending in CRLF.
    writeTable<startup::CorRecord>(set, startup::corTable(), {});
    const ExportMember& cores = *findExportMember(QStringLiteral("ExportaCores"));
    EXPECT_EQ(exportAll(folder.path(), cores), QByteArray("\"COR:Codigo\",\"COR:Cor\"\r\n"));
}

// A field the table does not have is an error of the run, naming it: the run reads and writes
// nothing, where it once left the field out of the file unseen.
TEST(CsvExport, aFieldTheTableLacksIsReportedNotSkipped)
{
    test_support::DataFolder folder;
    {
        platform::tables::TableSet set(folder.path());
        writeTable<startup::CorRecord>(set, startup::corTable(),
                                       {{.codigo = 1, .cor = QStringLiteral("Azul")}});
    }
    platform::tables::TableSet set(folder.path());
    auto& table = set.instance(startup::corTable().decl());
    ASSERT_TRUE(table.open());
    // "COR:Tom" is not a field of the colour table; the run finds this when it is built, before
    // any row is read.
    CsvExportRun run(table, {{QStringLiteral("COR:Codigo"), QStringLiteral("@n06")},
                             {QStringLiteral("COR:Tom"), QStringLiteral("@s15")}});
    EXPECT_FALSE(run.error());
    // The error is false at once, and its engine text names the missing field, so the user can see
    // which one it is.
    EXPECT_TRUE(run.error().engineText.contains(QStringLiteral("COR:Tom")))
        << run.error().engineText.toStdString();
    QString line;
    // next() refuses at once and leaves the line empty, and rowsRead stays 0: nothing is half
    // written.
    EXPECT_FALSE(run.next(line));
    EXPECT_EQ(line, QString());
    EXPECT_EQ(run.rowsRead(), 0);
}
