#pragma once
// The finished pages of one report run, each kept as a page file in a private temporary folder
// of the run, in page order: what the preview shows, the printer prints and the outputs convert.

#include "platform/report/page.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class QTemporaryDir;

namespace platform::report {

class PageQueue {
public:
    // Makes the private folder inside `workFolder` (the process's work folder; the system's
    // temporary folder when empty). isValid() says whether it could be made.
    explicit PageQueue(const QString& workFolder = {});
    ~PageQueue();
    PageQueue(const PageQueue&) = delete;
    PageQueue& operator=(const PageQueue&) = delete;

    bool isValid() const;
    QString folder() const;

    // Writes the page's file and adds it at the end. Returns false, adding nothing, when the
    // file could not be written; errorString() then says why.
    bool append(const Page& page);
    int size() const { return int(m_pages.size()); }
    bool isEmpty() const { return m_pages.empty(); }

    // The page at `index` (from 0) read back from its file; nullopt when the index is out of
    // range or the file is gone or damaged.
    std::optional<Page> page(int index) const;
    QString pageFile(int index) const;
    // The size of the page's file in bytes; 0 when it is not there.
    qint64 pageFileSize(int index) const;
    // The page's plain text, kept in memory so a search reads no file.
    QString pageText(int index) const;
    // The picture files the page shows, each once, kept in memory so that an output that must
    // know every picture before it writes its first page reads no page for it.
    QStringList pagePictures(int index) const;

    // The name the pages' files carry as their document's (the report procedure's name).
    void setDocumentName(const QString& name) { m_documentName = name; }
    const QString& documentName() const { return m_documentName; }

    // Drops every page and removes its file.
    void clear();

    const QString& errorString() const { return m_error; }

private:
    struct Entry {
        QString file;
        QString text;
        QStringList pictures;
    };
    std::unique_ptr<QTemporaryDir> m_folder;
    std::vector<Entry> m_pages;
    int m_written = 0;
    QString m_documentName;
    QString m_error;
    mutable std::optional<std::pair<int, Page>> m_lastRead;
};

// Every page of the queue once, in order (indexes from 0).
std::vector<int> allPages(const PageQueue& pages);

// The order in which `pages` are sent for `copies` copies: collated, the whole set once per
// copy (1 2 3 1 2 3); otherwise each page its copies in a row (1 1 2 2 3 3). Fewer than one
// copy counts as one.
std::vector<int> copyOrder(const std::vector<int>& pages, int copies, bool collate);

} // namespace platform::report
