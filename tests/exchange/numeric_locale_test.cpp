// The price spreadsheet written by a program started under LANG=pt_BR.UTF-8 and read back by a
// workbook reader: the application object sets the C library's locale from the environment,
// the program puts its numbers back to "C", and the workbook's XML then holds numbers a reader
// takes ("20.7109375", never "20,7109375").
//
// The process works in the Brazilian locale it asks for; when the machine has not compiled it,
// the test compiles it into a folder of its own with localedef (LOCPATH), and fails when even
// that does not give a locale with a decimal comma.
#include "exchange/office_automation.h"
#include "exchange/price_spreadsheet.h"
#include "exchange/spreadsheet_host.h"
#include "shell/numeric_locale.h"
#include "tests/support/data_folder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <clocale>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

const char* const Brazilian = "pt_BR.UTF-8";
// Debian's interpreter, where the workbook reader (python3-openpyxl) is installed.
const QString Python = QStringLiteral("/usr/bin/python3");

std::string decimalPoint()
{
    return std::localeconv()->decimal_point;
}

// LANG=pt_BR.UTF-8 and nothing above it, in the C library too; generated when missing. Returns
// what went wrong, or an empty text.
QString enterBrazilianLocale(QTemporaryDir& compiled)
{
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_NUMERIC");
    ::setenv("LANG", Brazilian, 1);
    if (std::setlocale(LC_ALL, "") && decimalPoint() == ",")
        return {};
    QProcess localedef;
    localedef.start(QStringLiteral("localedef"),
                    {QStringLiteral("-i"), QStringLiteral("pt_BR"), QStringLiteral("-f"),
                     QStringLiteral("UTF-8"),
                     QDir(compiled.path()).filePath(QString::fromLatin1(Brazilian))});
    if (!localedef.waitForFinished(60000) || localedef.exitCode() != 0)
        return QStringLiteral("localedef não gerou %1: %2")
            .arg(QString::fromLatin1(Brazilian),
                 QString::fromLocal8Bit(localedef.readAllStandardError()));
    ::setenv("LOCPATH", QFile::encodeName(compiled.path()).constData(), 1);
    if (!std::setlocale(LC_ALL, "") || decimalPoint() != ",")
        return QStringLiteral("o locale %1 não pôde ser usado").arg(QString::fromLatin1(Brazilian));
    return {};
}

// What the reader finds in the workbook: "A4=Calça|C4=       10,00|width A=20.71|..." lines.
QString readBack(const QString& book, QString& error)
{
    static const char* const script = R"(
import sys, openpyxl
# The reader goes by content, not by the old ".XLS" name.
book = openpyxl.load_workbook(open(sys.argv[1], "rb"))
sheet = book.worksheets[0]
for column in "ABC":
    print("width %s=%.2f" % (column, sheet.column_dimensions[column].width))
for cell in ("A1", "C1", "A3", "C3"):
    print("%s=%s" % (cell, sheet[cell].value))
print("margins %.2f %.2f" % (sheet.page_margins.left, sheet.page_margins.top))
)";
    QProcess reader;
    reader.start(Python, {QStringLiteral("-c"), QString::fromLatin1(script), book});
    if (!reader.waitForFinished(60000) || reader.exitCode() != 0) {
        error = QString::fromUtf8(reader.readAllStandardError());
        return {};
    }
    return QString::fromUtf8(reader.readAllStandardOutput());
}

} // namespace

TEST(NumbersUnderBrazilianLocale, thePriceSpreadsheetIsReadBackByAWorkbookReader)
{
    QTemporaryDir compiled;
    ASSERT_TRUE(compiled.isValid());
    const QString entered = enterBrazilianLocale(compiled);
    ASSERT_TRUE(entered.isEmpty()) << entered.toStdString();

    // As the programs start: the application object takes the environment's locale...
    int argc = 1;
    char name[] = "vestrina";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    ASSERT_EQ(decimalPoint(), ",") << "the application object did not take LANG";
    // ...and the program gives the C library back its numbers.
    shell::keepNumbersInCLocale();
    EXPECT_EQ(decimalPoint(), ".");
    EXPECT_EQ(std::string(std::setlocale(LC_CTYPE, nullptr)), Brazilian)
        << "only the numbers go back to C";

    test_support::DataFolder folder;
    std::vector<exchange::PriceSheetRow> rows(2);
    rows[0].roupa = QStringLiteral("Calça");
    rows[0].tecido = QStringLiteral("Lã");
    rows[0].prices = {1000, 1250, 800, 0, 950, 0};
    rows[1].roupa = QStringLiteral("Terno");
    rows[1].tecido = QStringLiteral("Linho");
    rows[1].prices = {123450, 1050, 0, 0, 1000, 0};
    const QString book =
        QDir(folder.path()).filePath(QString::fromLatin1(exchange::PriceSpreadsheetFileName));
    exchange::SpreadsheetHost host;
    exchange::OfficeAutomation office;
    ASSERT_EQ(exchange::writePriceSpreadsheet(office, host, rows, book), QString());

    QString error;
    const QString read = readBack(book, error);
    ASSERT_TRUE(error.isEmpty()) << "the reader refused the workbook: " << error.toStdString();
    const QStringList lines = read.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QStringList expected = {
        QStringLiteral("width A=20.71"), QStringLiteral("width B=20.71"),
        QStringLiteral("width C=15.71"), QStringLiteral("A1=Roupa"),
        QStringLiteral("C1=Preço Balcão"),
        QStringLiteral("A3=") + QStringLiteral("Calça").leftJustified(15, QLatin1Char(' ')),
        QStringLiteral("C3=       10,00"),
        // The library's own default margins, written with a decimal point.
        QStringLiteral("margins 0.70 0.75")};
    EXPECT_EQ(lines, expected) << read.toStdString();
}
