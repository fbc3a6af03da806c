// The page queue of a run: the first pages in memory, the rest in page files in a private
// temporary folder, removed with the queue: moved aside at once, and removed with the pages
// kept in memory by the background cleanup, so that a long run's end does not wait for them.

#include "platform/report/page_queue.h"

#include "platform/files/background_cleanup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <utility>

namespace platform::report {

PageQueue::PageQueue(const QString& workFolder, qint64 memoryBytes)
    : m_base(workFolder.isEmpty() ? QDir::tempPath() : workFolder), m_memoryBytes(memoryBytes)
{
    makeFolder();
}

PageQueue::~PageQueue()
{
    dropBehind();
}

void PageQueue::makeFolder()
{
    m_folder = std::make_unique<QTemporaryDir>(QDir(m_base).filePath(QStringLiteral("pages-XXXXXX")));
    if (!m_folder->isValid())
        m_error = QStringLiteral("Não foi possível criar a pasta das páginas em %1.")
                      .arg(QDir::toNativeSeparators(m_base));
}

// The pages and their files go to the background cleanup: the folder is moved aside under a
// name of its own at once, so a queue made next never meets its files. True when the folder
// held files and went (an empty one stays).
bool PageQueue::dropBehind()
{
    auto& cleanup = platform::files::BackgroundCleanup::instance();
    const bool filesMovedAside = m_folder && m_folder->isValid() && m_written > 0;
    if (filesMovedAside) {
        m_folder->setAutoRemove(false);
        cleanup.removeFolder(m_folder->path());
        m_folder.reset();
    }
    m_written = 0;
    if (!m_pages.empty())
        cleanup.freeBehind(std::exchange(m_pages, {}));
    m_keptBytes = 0;
    m_inMemory = 0;
    m_lastRead = {-1, nullptr};
    return filesMovedAside;
}

bool PageQueue::isValid() const
{
    return m_folder->isValid();
}

QString PageQueue::folder() const
{
    return m_folder->isValid() ? m_folder->path() : QString();
}

namespace {

QStringList picturesOf(const Page& page)
{
    QStringList pictures;
    for (const auto& item : page.items) {
        const auto* image = std::get_if<ImageItem>(&item);
        if (image && !pictures.contains(image->file))
            pictures.append(image->file);
    }
    return pictures;
}

} // namespace

bool PageQueue::append(Page page)
{
    if (!isValid())
        return false;
    const qint64 bytes = page.byteSize();
    // Once a page has gone to a file, the pages after it go too: the ones in memory are the
    // first ones, and memory stays within the allowance whatever the run's length.
    if (m_inMemory == size() && m_keptBytes + bytes <= m_memoryBytes) {
        m_keptBytes += bytes;
        ++m_inMemory;
        QStringList pictures = picturesOf(page);
        m_pages.push_back({std::make_shared<const Page>(std::move(page)), {}, {},
                           std::move(pictures), bytes});
        return true;
    }
    // Names are never reused, so a page dropped by clear() is never mistaken for a new one.
    const QString file =
        m_folder->filePath(QStringLiteral("page%1.vpg").arg(++m_written, 5, 10, QLatin1Char('0')));
    // A private work file needs no flush to disk; a write that fails leaves no file behind.
    QFile out(file);
    const QByteArray data = page.toBytes();
    if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size() || !out.flush()) {
        m_error = QStringLiteral("Não foi possível gravar a página %1 do relatório: %2")
                      .arg(page.number)
                      .arg(out.errorString());
        out.close();
        QFile::remove(file);
        return false;
    }
    out.close();
    m_pages.push_back({nullptr, file, page.text, picturesOf(page), bytes});
    return true;
}

PageRef PageQueue::page(int index) const
{
    if (index < 0 || index >= size())
        return nullptr;
    const Entry& entry = m_pages[std::size_t(index)];
    if (entry.kept)
        return entry.kept;
    if (m_lastRead.first == index)
        return m_lastRead.second;
    QFile in(entry.file);
    if (!in.open(QIODevice::ReadOnly))
        return nullptr;
    auto page = Page::fromBytes(in.readAll());
    if (!page)
        return nullptr;
    m_lastRead = {index, std::make_shared<const Page>(std::move(*page))};
    return m_lastRead.second;
}

QString PageQueue::pageFile(int index) const
{
    return index >= 0 && index < size() ? m_pages[std::size_t(index)].file : QString();
}

qint64 PageQueue::pageFileSize(int index) const
{
    if (index < 0 || index >= size())
        return 0;
    const Entry& entry = m_pages[std::size_t(index)];
    if (entry.kept)
        return entry.bytes;
    const QFileInfo info(entry.file);
    return info.exists() ? info.size() : 0;
}

QString PageQueue::pageText(int index) const
{
    if (index < 0 || index >= size())
        return QString();
    const Entry& entry = m_pages[std::size_t(index)];
    return entry.kept ? entry.kept->text : entry.text;
}

QStringList PageQueue::pagePictures(int index) const
{
    return index >= 0 && index < size() ? m_pages[std::size_t(index)].pictures : QStringList();
}

void PageQueue::clear()
{
    // Pages added after go to a folder of their own.
    if (dropBehind())
        makeFolder();
}

std::vector<int> allPages(const PageQueue& pages)
{
    std::vector<int> order(std::size_t(pages.size()));
    for (int i = 0; i < pages.size(); ++i)
        order[std::size_t(i)] = i;
    return order;
}

std::vector<int> copyOrder(const std::vector<int>& pages, int copies, bool collate)
{
    copies = std::max(1, copies);
    std::vector<int> order;
    order.reserve(pages.size() * std::size_t(copies));
    if (collate) {
        for (int c = 0; c < copies; ++c)
            order.insert(order.end(), pages.begin(), pages.end());
    } else {
        for (const int page : pages)
            order.insert(order.end(), std::size_t(copies), page);
    }
    return order;
}

} // namespace platform::report
