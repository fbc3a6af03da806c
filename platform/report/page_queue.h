#pragma once
// The finished pages of one report run, in page order: what the preview shows, the printer prints
// and the outputs convert. Pages stay in memory while their bytes fit the queue's allowance; the
// pages after that go to page files in a private temporary folder of the run.

#include "platform/report/page.h"

#include <QString>
#include <QStringList>

#include <QtGlobal>

#include <memory>
#include <vector>

class QTemporaryDir;

namespace platform::report {

class PageQueue {
public:
    // The page bytes (as Page::byteSize() counts them) kept in memory by default: the 2,000
    // pages of a list of 100,000 rows, read back by the outputs without a file in between.
    static constexpr qint64 DefaultMemoryBytes = 128 * 1024 * 1024;

    // Makes the private folder inside `workFolder` (the process's work folder; the system's
    // temporary folder when empty). isValid() says whether it could be made. Pages are kept in
    // memory while their bytes add up to at most `memoryBytes`; every page after goes to a file.
    explicit PageQueue(const QString& workFolder = {}, qint64 memoryBytes = DefaultMemoryBytes);
    ~PageQueue();
    PageQueue(const PageQueue&) = delete;
    PageQueue& operator=(const PageQueue&) = delete;

    bool isValid() const;
    QString folder() const;

    // Adds the page at the end, in memory or in its file. Returns false, adding nothing, when
    // the file could not be written; errorString() then says why.
    bool append(Page page);
    int size() const { return int(m_pages.size()); }
    bool isEmpty() const { return m_pages.empty(); }

    // The page at `index` (from 0), from memory or read back from its file; null when the index
    // is out of range or the file is gone or damaged.
    PageRef page(int index) const;
    // The page's file; empty for a page kept in memory.
    QString pageFile(int index) const;
    // The page's size in bytes: its file's, or what its file would hold for a page kept in
    // memory; 0 when its file is not there.
    qint64 pageFileSize(int index) const;
    // How many pages are kept in memory (the first ones).
    int pagesInMemory() const { return m_inMemory; }
    // The page's plain text, kept in memory so a search reads no file.
    QString pageText(int index) const;
    // The picture files the page shows, each once, kept in memory so that an output that must
    // know every picture before it writes its first page reads no page for it.
    QStringList pagePictures(int index) const;

    // The name the pages' files carry as their document's (the report procedure's name).
    void setDocumentName(const QString& name) { m_documentName = name; }
    const QString& documentName() const { return m_documentName; }

    // Drops every page and removes its file. Both happen behind, on the background cleanup's
    // thread (as when the queue is destroyed): the page files' folder is moved aside at once
    // (see platform::files::BackgroundCleanup), so no file of it is met again.
    void clear();

    const QString& errorString() const { return m_error; }

private:
    struct Entry {
        PageRef kept;             // a page kept in memory; null for a page in its file
        QString file;
        QString text;             // of a page in its file (a kept page holds its own)
        QStringList pictures;
        qint64 bytes = 0;
    };
    void makeFolder();
    bool dropBehind();

    QString m_base;               // where the queue makes its folder
    std::unique_ptr<QTemporaryDir> m_folder;
    std::vector<Entry> m_pages;
    qint64 m_memoryBytes = 0;     // the allowance
    qint64 m_keptBytes = 0;       // taken by the pages kept
    int m_inMemory = 0;
    int m_written = 0;            // page files in the folder
    QString m_documentName;
    QString m_error;
    mutable std::pair<int, PageRef> m_lastRead{-1, nullptr};
};

// Every page of the queue once, in order (indexes from 0).
std::vector<int> allPages(const PageQueue& pages);

// The order in which `pages` are sent for `copies` copies: collated, the whole set once per
// copy (1 2 3 1 2 3); otherwise each page its copies in a row (1 1 2 2 3 3). Fewer than one
// copy counts as one.
std::vector<int> copyOrder(const std::vector<int>& pages, int copies, bool collate);

} // namespace platform::report
