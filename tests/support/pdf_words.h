#pragma once
// What a PDF shows, read back with poppler's pdftotext: its text, and its words with their
// boxes page by page, so report tests check where things stand on paper.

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

// Points from thousandths of an inch.
inline double points(double mils)
{
    return mils * 72.0 / 1000.0;
}

} // namespace test_support
