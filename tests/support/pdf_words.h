#pragma once
// What a PDF shows, read back with poppler's pdftotext: its text, and its words with their
// boxes page by page, so report tests check where things stand on paper.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <vector>

namespace test_support {

// The path of a tool on the PATH; empty when it is not installed.
inline QString toolPath(const char* tool)
{
    return QStandardPaths::findExecutable(QString::fromLatin1(tool));
}

// pdftotext's output with `extra` options (`-layout` keeps columns); pages are separated by
// form feeds. Empty when the tool is missing or fails.
inline QString pdfText(const QString& pdf, const QStringList& extra = {})
{
    const QString tool = toolPath("pdftotext");
    if (tool.isEmpty())
        return {};
    QProcess p;
    p.start(tool, extra + QStringList{pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A word and its box, in points from the page's top-left corner.
struct PdfWord {
    QString text;
    double xMin = 0;
    double yMin = 0;
    double xMax = 0;
    double yMax = 0;
};

struct PdfPage {
    double width = 0;             // points
    double height = 0;
    std::vector<PdfWord> words;   // in reading order
};

// The pages of the PDF with the words pdftotext -bbox finds on each.
inline std::vector<PdfPage> pdfPages(const QString& pdf)
{
    static const QRegularExpression pageRe(
        QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\">"));
    static const QRegularExpression wordRe(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
        "yMax=\"([\\d.]+)\">([^<]*)</word>"));
    std::vector<PdfPage> pages;
    for (const QString& line : pdfText(pdf, {QStringLiteral("-bbox")}).split(u'\n')) {
        if (const auto m = pageRe.match(line); m.hasMatch()) {
            pages.push_back({m.captured(1).toDouble(), m.captured(2).toDouble(), {}});
            continue;
        }
        const auto m = wordRe.match(line);
        if (m.hasMatch() && !pages.empty()) {
            QString text = m.captured(5);
            text.replace(QStringLiteral("&amp;"), QStringLiteral("&"))
                .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
                .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
                .replace(QStringLiteral("&quot;"), QStringLiteral("\""));
            pages.back().words.push_back({text, m.captured(1).toDouble(),
                                          m.captured(2).toDouble(), m.captured(3).toDouble(),
                                          m.captured(4).toDouble()});
        }
    }
    return pages;
}

// What zbarimg reads on each page of the PDF rendered at 300 dpi with pdftoppm, page by page
// ("I2/5:0000000101"); the images are made in `folder` and removed. Empty when a tool is
// missing.
inline std::vector<QStringList> pdfPageBarcodes(const QString& pdf, const QString& folder)
{
    const QString render = toolPath("pdftoppm");
    const QString scan = toolPath("zbarimg");
    if (render.isEmpty() || scan.isEmpty())
        return {};
    const QString prefix = QStringLiteral("%1/codigos").arg(folder);
    QProcess pages;
    pages.start(render, {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"),
                         pdf, prefix});
    pages.waitForFinished(120000);
    // codigos-1.png, or codigos-01.png past nine pages: the same width each, so in page order.
    const QDir dir(folder);
    std::vector<QStringList> codes;
    for (const QString& image :
         dir.entryList({QStringLiteral("codigos-*.png")}, QDir::Files, QDir::Name)) {
        QProcess read;
        read.start(scan, {QStringLiteral("-q"), dir.filePath(image)});
        read.waitForFinished(60000);
        codes.push_back(
            QString::fromUtf8(read.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts));
        QFile::remove(dir.filePath(image));
    }
    return codes;
}

// Points from thousandths of an inch.
inline double points(double mils)
{
    return mils * 72.0 / 1000.0;
}

} // namespace test_support
