// The preview's rules without widgets: marks, paging, zoom, page choice, search, print list.

#include "shell/reporting/preview_pages.h"

#include "platform/codepage/text_clip.h"

#include <set>

namespace shell::reporting {

namespace {

// The scroll position of a page's bottom, matching the 0..255 range of ScrollPlace.
constexpr int Bottom = 255;
// One wheel notch moves the position by this much within a page.
constexpr int WheelStep = 50;

// A number as the page-choice command reads it: anything that is not one counts as 0.
int pageNumber(QStringView text)
{
    bool ok = false;
    // The text is trimmed before conversion, so " 12 " reads as 12, while "12a" or an empty item
    // reads as 0.
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}

} // namespace

PreviewPages::PreviewPages(const std::vector<std::int64_t>& pageSizes)
{
    int number = 0;
    for (const auto size : pageSizes) {
        // Pages are numbered 1 to N in the order of `pageSizes`, all start marked, and their sizes
        // are summed for sizeStatus.
        m_pages.push_back({++number, size, true});
        m_totalSize += size;
    }
}

bool PreviewPages::showPage(int page)
{
    if (page < 1 || page > pageCount())
        return false;
    m_current = page;
    return true;
}

ScrollPlace PreviewPages::pageDown(int position, bool fits)
{
    const bool last = m_current >= pageCount();
    // When the page fits, PgDn only changes the page and keeps the position, except on the last
    // page, where it goes to the bottom. When it does not fit, the first press goes to the bottom
    // and the next one goes to the top of the next page. For example, position 100 on page 2 of 3
    // gives page 2 at 255, then page 3 at 0.
    if (fits) {
        if (!last)
            nextPage();
        else
            position = Bottom;
    } else if (position >= Bottom && !last) {
        nextPage();
        position = 0;
    } else {
        position = Bottom;
    }
    return {m_current, position};
}

ScrollPlace PreviewPages::pageUp(int position, bool fits)
{
    const bool first = m_current <= 1;
    // This mirrors pageDown. A page that does not fit first goes to its top; at the top, the next
    // press goes to the previous page's bottom.
    if (fits) {
        if (!first)
            previousPage();
        else
            position = 0;
    } else if (position <= 0 && !first) {
        previousPage();
        position = Bottom;
    } else {
        position = 0;
    }
    return {m_current, position};
}

ScrollPlace PreviewPages::wheelDown(int position, bool fits)
{
    const bool last = m_current >= pageCount();
    if (fits) {
        if (!last)
            nextPage();
        else
            position = Bottom;
    } else if (position + WheelStep < Bottom) {
        position += WheelStep;
    } else if (!last) {
        nextPage();
        position = 0;
    } else {
        position = Bottom;
    }
    return {m_current, position};
}

ScrollPlace PreviewPages::wheelUp(int position, bool fits)
{
    const bool first = m_current <= 1;
    if (fits) {
        if (!first)
            previousPage();
        else
            position = 0;
    } else if (position - WheelStep > 0) {
        position -= WheelStep;
    } else if (!first) {
        previousPage();
        position = Bottom;
    } else {
        position = 0;
    }
    return {m_current, position};
}

void PreviewPages::applyZoomMode(int mode, double availableWidth, double viewHeight,
                                 double pageWidth, double pageHeight)
{
    m_zoomMode = mode;
    // Fit modes truncate the ratio; for example, a view height of 600 and a page height of 1200
    // give 50. A page size of 0, or a mode below -2, records the mode but keeps the old zoom. Only
    // a floor of 1 applies here.
    if (mode == -2 && pageHeight > 0)
        m_zoom = int(viewHeight / pageHeight * 100);
    else if (mode == -1 && pageWidth > 0)
        m_zoom = int(availableWidth / pageWidth * 100);
    else if (mode == 0)
        m_zoom = 100;
    else if (mode > 0)
        m_zoom = mode;
    m_zoom = std::max(1, m_zoom);
}

void PreviewPages::zoomIn()
{
    // The step is added only while the zoom is not above 300, then capped there; for example, 290
    // + 20 becomes 300.
    if (m_zoom <= MaxZoom)
        m_zoom += m_zoomStep;
    m_zoom = std::min(m_zoom, MaxZoom);
}

void PreviewPages::zoomOut()
{
    // For example, 30 - 20 = 10 is raised to 25.
    if (m_zoom >= MinZoom)
        m_zoom -= m_zoomStep;
    m_zoom = std::max(m_zoom, MinZoom);
}

bool PreviewPages::isMarked(int page) const
{
    // A page out of range reads as unmarked, so toggleMark on it is a no-op through setMarked's
    // range check.
    return page >= 1 && page <= pageCount() && m_pages[std::size_t(page - 1)].marked;
}

void PreviewPages::setMarked(int page, bool marked)
{
    if (page >= 1 && page <= pageCount())
        m_pages[std::size_t(page - 1)].marked = marked;
}

void PreviewPages::toggleMark(int page)
{
    setMarked(page, !isMarked(page));
}

void PreviewPages::markOnly(int page)
{
    for (auto& p : m_pages)
        p.marked = p.number == page;
}

void PreviewPages::applyPagesToPrint(const QString& command)
{
    // The command is upper-cased before comparison, so "ímpares" matches "ÍMPARES". The keywords
    // are compared against the fully trimmed text.
    const QString text = platform::trimmedEnd(command).toUpper();
    if (text.trimmed().isEmpty())
        return;

    const auto markWhere = [&](auto choose) {
        for (auto& p : m_pages)
            p.marked = choose(p.number);
    };
    const QString word = text.trimmed();
    if (word == QStringLiteral("TODAS")) {
        markWhere([](int) { return true; });
        return;
    }
    if (word == QStringLiteral("NADA")) {
        markWhere([](int) { return false; });
        return;
    }
    if (word == QStringLiteral("PARES")) {
        markWhere([](int n) { return n % 2 == 0; });
        return;
    }
    if (word == QStringLiteral("ÍMPARES") || word == QStringLiteral("IMPARES")) {
        markWhere([](int n) { return n % 2 == 1; });
        return;
    }

    // Chosen pages go into a set, so repeats count once. For example, "1,3,5-7" gives {1,3,5,6,7},
    // "-3" gives 1..3, "9-" gives 9..N, and "7-5" is swapped to 5..7. A lone number out of range
    // is inserted but matches no page.
    std::set<int> chosen;
    const QStringList items = text.split(u',');
    for (int i = 0; i < items.size(); ++i) {
        // Items hold at most 10 characters; the last one runs to the end of the text.
        const QString item = i + 1 < items.size() ? items[i].left(10) : items[i];
        const auto dash = item.indexOf(u'-');
        if (dash < 0) {
            chosen.insert(pageNumber(item));
            continue;
        }
        int first = pageNumber(QStringView(item).left(dash));
        int last = pageNumber(QStringView(item).mid(dash + 1));
        if (first == 0 && last == 0)
            continue;
        if (first == 0)
            first = 1;
        if (last == 0)
            last = pageCount();
        if (first > last)
            std::swap(first, last);
        // The range is clipped to 1..pageCount, so "0-0" and "x-y" were skipped above, and "5-99"
        // on 8 pages gives 5..8.
        for (int n = std::max(first, 1); n <= std::min(last, pageCount()); ++n)
            chosen.insert(n);
    }
    // Every page not chosen is unmarked, so the command replaces the previous marks rather than
    // adding to them.
    markWhere([&](int n) { return chosen.count(n) > 0; });
}

const std::vector<FoundPage>& PreviewPages::search(
    const QString& needle, const std::function<QString(int page)>& pageText)
{
    m_found.clear();
    // The results are cleared and the needle is recorded even when it is blank, so a blank search
    // also empties searchStatus.
    m_searchText = needle;
    if (needle.trimmed().isEmpty())
        return m_found;
    for (const auto& p : m_pages) {
        const QString text = pageText(p.number);
        // Only the first hit on each page is kept. Its text is taken from the page, so it is in
        // the page's case, then cut to 60 characters.
        const auto at = text.indexOf(needle, 0, Qt::CaseInsensitive);
        if (at >= 0)
            m_found.push_back({p.number, text.mid(at, needle.size()).left(60)});
    }
    return m_found;
}

bool PreviewPages::hasFound(int page) const
{
    for (const auto& f : m_found) {
        if (f.page == page)
            return true;
    }
    return false;
}

void PreviewPages::tagFoundPages(bool withText)
{
    for (auto& p : m_pages)
        p.marked = hasFound(p.number) == withText;
}

std::vector<int> PreviewPages::markedPages() const
{
    std::vector<int> marked;
    for (const auto& p : m_pages) {
        if (p.marked)
            marked.push_back(p.number - 1);
    }
    return marked;
}

std::vector<int> PreviewPages::printList(int copies) const
{
    // The copies are held to 1..255 and the whole marked set repeats per copy. For example, pages
    // 1 and 3 marked with 2 copies give 0,2,0,2.
    copies = std::max(1, std::min(255, copies));
    const auto marked = markedPages();
    std::vector<int> list;
    for (int c = 0; c < copies; ++c)
        list.insert(list.end(), marked.begin(), marked.end());
    return list;
}

QString PreviewPages::searchStatus() const
{
    if (m_searchText.trimmed().isEmpty())
        return {};
    if (m_found.empty())
        return QStringLiteral("\"%1\" não localizado").arg(m_searchText);
    return QStringLiteral("Achou %1 págs. contendo \"%2\"").arg(m_found.size()).arg(m_searchText);
}

QString PreviewPages::zoomStatus() const
{
    return QStringLiteral("Zoom: %1%").arg(m_zoom);
}

QString PreviewPages::sizeStatus() const
{
    // Bytes are turned into KB with one decimal and a comma; for example, 12800 bytes gives
    // "12,5".
    const QString kb = QString::number(double(m_totalSize) / 1024.0, 'f', 1).replace(u'.', u',');
    return QStringLiteral("  %1 págs., %2Kb").arg(pageCount()).arg(kb);
}

ListLayoutKeys listLayoutKeys(const QString& procedure, const QString& list)
{
    const QString key = QStringLiteral("ktBrowseFormat6_%1_%2").arg(procedure, list);
    return {key, key + QStringLiteral("_Default")};
}

QString layoutToOpen(const std::optional<QString>& stored,
                     const std::optional<QString>& storedDefault, const QString& built,
                     bool& storeDefault)
{
    // The stored layout is used only when it is non-blank and the stored default matches the built
    // layout. Otherwise the built layout is returned and `storeDefault` asks the caller to write
    // it to the "_Default" key.
    if (stored && !stored->trimmed().isEmpty() && storedDefault && *storedDefault == built) {
        storeDefault = false;
        return *stored;
    }
    storeDefault = true;
    return built;
}

QString columnLayoutText(const std::vector<int>& widths)
{
    QStringList parts;
    for (const int w : widths)
        parts << QString::number(w);
    return parts.join(u',');
}

std::optional<std::vector<int>> parseColumnLayout(const QString& text, std::size_t columns)
{
    const QStringList parts = text.split(u',');
    // The width count must equal `columns`; an empty text splits into one empty part, which fails
    // the integer check below.
    if (std::size_t(parts.size()) != columns)
        return std::nullopt;
    std::vector<int> widths;
    for (const auto& p : parts) {
        bool ok = false;
        const int w = p.trimmed().toInt(&ok);
        // Each width must be an integer from 0 to 10000, or the whole layout is rejected.
        if (!ok || w < 0 || w > 10000)
            return std::nullopt;
        widths.push_back(w);
    }
    return widths;
}

} // namespace shell::reporting
