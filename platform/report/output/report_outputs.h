#pragma once
// What finished pages become: a printed job, a PDF, an HTML or a text file. Every file output
// is written to a temporary file in the target's folder and renamed over the target only when
// complete, so a failed write leaves no half file and no older file damaged.

#include <QString>

#include <vector>

class QPrinter;

namespace platform::report {

class PageQueue;

// The result of an output: success, or the Portuguese reason it failed.
struct [[nodiscard]] OutputStatus {
    bool ok = true;
    QString error;
    explicit operator bool() const { return ok; }
};

// The document information a PDF carries. QPdfWriter sets only a title and a creator, so the
// title names the report: empty takes the pages' document name (the report procedure's), and
// "QX Report" when they have none.
struct PdfInfo {
    QString title;
    QString creator = QStringLiteral("vestrina");
};

// Writes the pages of `order` (indexes into `pages`, repeats allowed) to `path`.
OutputStatus writePdf(const PageQueue& pages, const std::vector<int>& order, const QString& path,
                      const PdfInfo& info = {});
// One HTML file: each page a positioned block with its own anchor ("Página_1" ...) and the
// links "Primeira", "Anterior", "Próxima" and "Última"; pictures are embedded in the file.
OutputStatus writeHtml(const PageQueue& pages, const std::vector<int>& order, const QString& path,
                       const QString& title = QStringLiteral("Mordane Report"));
// The pages' plain text in UTF-8, pages separated by a form feed.
OutputStatus writeText(const PageQueue& pages, const std::vector<int>& order,
                       const QString& path);

// Prints the pages of `order` as one job on `printer`, which makes one copy of each: the
// copies are in the order already. Nothing is sent when a page cannot be read.
OutputStatus printPages(QPrinter& printer, const PageQueue& pages, const std::vector<int>& order,
                        const QString& jobTitle = {});

} // namespace platform::report
