#pragma once
// Running a printing job through the report frame into a PDF, and reading the PDF back: its
// text with pdftotext, its barcodes rendered at 300 dpi with pdftoppm and read with zbarimg.

#include "platform/report/output/report_outputs.h"
#include "platform/report/page_queue.h"
#include "shell/reporting/report_frame.h"
#include "shell/reporting/report_runner.h"
#include "startup/report_display_strings.h"
#include "tests/shell/reporting/report_frame_fixture.h"
#include "tests/support/pdf_words.h"

#include <QDir>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

namespace printing_test {

// Prints (or previews) into a PDF file: what reached the printer, copies included.
class PdfDelivery final : public shell::reporting::ReportDelivery {
public:
    explicit PdfDelivery(QString path) : m_path(std::move(path)) {}
    int prints = 0;
    int pagesSent = 0;
    bool preview(platform::report::PageQueue& pages, const shell::reporting::PreviewCall&) override
    {
        return print(pages, platform::report::allPages(pages), {});
    }
    bool print(platform::report::PageQueue& pages, const std::vector<int>& order,
               const QString&) override
    {
        ++prints;
        pagesSent = int(order.size());
        return bool(platform::report::writePdf(pages, order, m_path));
    }
    bool writeFile(shell::reporting::ReportOutput, platform::report::PageQueue&,
                   const QString&) override
    {
        return false;
    }

private:
    QString m_path;
};

struct PdfRun {
    shell::reporting::RunResponse response = shell::reporting::RunResponse::Cancelled;
    int prints = 0;
    int pagesSent = 0;
    QStringList asked;            // the questions and notes the operator saw
};

// Runs `job` without a preview into `pdf`, `copies` copies.
inline PdfRun runToPdf(shell::reporting::ReportJob& job, const QString& pdf,
                       const QString& workFolder, int copies = 1)
{
    report_frame_test::ScriptedQuestions questions;
    PdfDelivery out(pdf);
    shell::reporting::RunSettings settings;
    settings.procedureName = QStringLiteral("teste");
    settings.workFolder = workFolder;
    settings.copies = copies;
    settings.preview = false;
    shell::reporting::ReportRunner runner(
        settings, shell::reporting::loadReportTexts({}, workFolder), job, questions, out);
    if (runner.start()) {
        while (!runner.step().finished) {
        }
    }
    PdfRun run;
    run.response = runner.finish();
    run.prints = out.prints;
    run.pagesSent = out.pagesSent;
    run.asked = questions.asked;
    return run;
}

// With PRINTING_LOOK_DIR set, a copy of the PDF is kept there to be looked at.
inline void keepForLook(const QString& pdf, const QString& name)
{
    const QString dir = qEnvironmentVariable("PRINTING_LOOK_DIR");
    if (!dir.isEmpty()) {
        QFile::remove(QDir(dir).filePath(name));
        QFile::copy(pdf, QDir(dir).filePath(name));
    }
}

// The text of the PDF, lines joined by blanks (pdftotext keeps the reading order).
inline QString pdfPlainText(const QString& pdf)
{
    return test_support::pdfText(pdf).simplified();
}

// What zbarimg reads on the first page of the PDF rendered at 300 dpi ("I2/5:0000001234").
inline QStringList pdfBarcodes(const QString& pdf, const QString& folder)
{
    const QString prefix = QDir(folder).filePath(QStringLiteral("pagina"));
    QProcess render;
    render.start(test_support::toolPath("pdftoppm"),
                 {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"),
                  QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                  QStringLiteral("1"), pdf, prefix});
    render.waitForFinished(60000);
    const QStringList images =
        QDir(folder).entryList({QStringLiteral("pagina*.png")}, QDir::Files, QDir::Name);
    if (images.isEmpty())
        return {};
    QProcess scan;
    scan.start(test_support::toolPath("zbarimg"),
               {QStringLiteral("-q"), QDir(folder).filePath(images.constFirst())});
    scan.waitForFinished(60000);
    QStringList codes =
        QString::fromUtf8(scan.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    for (const QString& image : images)
        QFile::remove(QDir(folder).filePath(image));
    return codes;
}

#define SKIP_WITHOUT_PDF_TOOLS()                                                                 \
    do {                                                                                         \
        if (test_support::toolPath("pdftotext").isEmpty()                                       \
            || test_support::toolPath("pdftoppm").isEmpty()                                     \
            || test_support::toolPath("zbarimg").isEmpty())                                     \
            GTEST_SKIP() << "pdftotext, pdftoppm or zbarimg missing (poppler-utils, zbar-tools)"; \
    } while (false)

} // namespace printing_test
