#pragma once
// What finished pages become: a printed job, a PDF, an HTML or a text file. Every file output
// is written to a temporary file in the target's folder and renamed over the target only when
// complete, so a failed write leaves no half file and no older file damaged.

#include "platform/dates/time_slice.h"
#include "platform/report/output/page_painter.h"

#include <QHash>
#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QPainter;
class QPdfWriter;
class QPrinter;
class QSaveFile;

namespace platform::report {

class PageQueue;
struct Page;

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

// What the outputs written a few pages at a time share: the pages and the order they go out in,
// how many are out, and the outcome once ended. Each output's step() does a time slice of work
// and returns false once it has ended; cancel() drops what was done.
class PageSteps {
public:
    virtual ~PageSteps();
    PageSteps(const PageSteps&) = delete;
    PageSteps& operator=(const PageSteps&) = delete;

    bool ended() const { return m_ended; }
    int pagesWritten() const { return m_next; }
    int pageCount() const { return int(m_order.size()); }
    // The outcome once ended (a cancelled output reports a failure with no text).
    const OutputStatus& status() const { return m_status; }

    // Works until `slice` is over (at least one page); the last step also completes the output.
    // Returns false once the output has ended, done or failed.
    virtual bool step(const platform::TimeSlice& slice) = 0;
    // Drops what was done (a file is not left, a print job is aborted).
    virtual void cancel() = 0;
    // 0 to 100, by pages written (100 once ended when there is nothing to do).
    virtual int percent() const;

protected:
    PageSteps(const PageQueue& pages, std::vector<int> order)
        : m_pages(pages), m_order(std::move(order))
    {
    }
    // 0 to 100: `done` of `total` units (100 once ended when there is nothing to do).
    int percentOf(std::size_t done, std::size_t total) const;
    // Cancels and ends with `error`.
    void fail(const QString& error);
    // The page that goes out next; none, having failed, when it cannot be read.
    PageRef nextPage();
    // The painter of the pages drawn, kept from step to step with the fonts it has made.
    PagePainter& pagePainter();
    // True when `page` is of another size than the page drawn before it (always for the first).
    bool sizeChanges(const Page& page);

    const PageQueue& m_pages;
    std::vector<int> m_order;
    int m_next = 0;
    bool m_ended = false;
    OutputStatus m_status;

private:
    std::unique_ptr<PagePainter> m_pagePainter;
    std::optional<std::pair<double, double>> m_lastSize;
};

// A PDF written a few pages at a time, so that the window driving it answers between steps. The
// file is written under a temporary name in the target's folder and takes the target's name only
// once every page is in; a writing cancelled, failed or dropped unfinished leaves no file.
class PdfWriting : public PageSteps {
public:
    PdfWriting(const PageQueue& pages, std::vector<int> order, QString path, PdfInfo info = {});
    ~PdfWriting() override;

    bool step(const platform::TimeSlice& slice) override;
    void cancel() override;

private:
    bool begin();
    void complete();

    QString m_path;
    PdfInfo m_info;
    std::unique_ptr<QSaveFile> m_file;
    std::unique_ptr<QPdfWriter> m_writer;
    std::unique_ptr<QPainter> m_painter;
    bool m_started = false;
};

// Writes the pages of `order` (indexes into `pages`, repeats allowed) to `path`.
OutputStatus writePdf(const PageQueue& pages, const std::vector<int>& order, const QString& path,
                      const PdfInfo& info = {});

// The two text outputs of finished pages.
// Html: one HTML file, each page a positioned block with its own anchor ("Página_1" ...) and the
// links "Primeira", "Anterior", "Próxima" and "Última"; pictures are embedded in the file.
// Text: the pages' plain text in UTF-8, pages separated by a form feed.
enum class FileFormat { Html, Text };

// An HTML or a text file written a few pages at a time, so that the window driving it answers
// between steps. An HTML file first goes through its pages' pictures, as the queue lists them
// (each embedded once, in the head), then writes the pages, reading each page once. Like the PDF, the file takes the target's name only once
// every page is in; a writing cancelled, failed or dropped unfinished leaves no file and the
// older file as it was.
class FileWriting : public PageSteps {
public:
    FileWriting(FileFormat format, const PageQueue& pages, std::vector<int> order, QString path,
                QString title = QStringLiteral("Mordane Report"));
    ~FileWriting() override;

    bool step(const platform::TimeSlice& slice) override;
    void cancel() override;
    // 0 to 100, by pages looked through and written.
    int percent() const override;

private:
    bool begin();
    void lookForPictures();
    bool writeNextPage();
    bool writeHead();
    bool put(const QString& text);
    void complete();

    FileFormat m_format;
    QString m_path;
    QString m_title;
    std::unique_ptr<QSaveFile> m_file;
    // HTML: the distinct pages to look through for pictures, and each picture's style class.
    std::vector<int> m_toLookThrough;
    std::size_t m_lookedThrough = 0;
    QHash<QString, QString> m_pictureClass;
    QString m_pictureStyles;
    bool m_headWritten = false;
    bool m_started = false;
};

// Writes the pages of `order` as one HTML file (a FileWriting run to its end).
OutputStatus writeHtml(const PageQueue& pages, const std::vector<int>& order, const QString& path,
                       const QString& title = QStringLiteral("Mordane Report"));
// Writes the pages' plain text (a FileWriting run to its end).
OutputStatus writeText(const PageQueue& pages, const std::vector<int>& order,
                       const QString& path);

// The pages of `order` sent to `printer` as one job a few pages at a time, so that the window
// driving it answers between steps; the printer makes one copy of each (the copies are in the
// order already). A job cancelled, failed on a page that cannot be read, or dropped unfinished
// is aborted at the printer. On a queue of the print service the job is printed only once the
// service took it: a queue rejecting jobs when the job is to begin is sent nothing, and a job
// the service refuses when it is sent (the queue set to reject jobs meanwhile) is not printed;
// either ends it failed with the service's reason in Portuguese and its own words (a queue
// only paused takes the job).
class PagePrinting : public PageSteps {
public:
    PagePrinting(QPrinter& printer, const PageQueue& pages, std::vector<int> order,
                 QString jobTitle = {});
    ~PagePrinting() override;

    // The last step ends the job.
    bool step(const platform::TimeSlice& slice) override;
    // Aborts the job.
    void cancel() override;

private:
    bool toQueue() const;
    bool queueTakesJobs();
    OutputStatus endJob();

    QPrinter& m_printer;
    QString m_jobTitle;
    std::unique_ptr<QPainter> m_painter;
};

// Prints the pages of `order` as one job on `printer` in one go (a PagePrinting run to its end).
OutputStatus printPages(QPrinter& printer, const PageQueue& pages, const std::vector<int>& order,
                        const QString& jobTitle = {});

} // namespace platform::report
