#pragma once
// What the preview window decides without widgets: the pages and their print marks, the page
// shown, paging and scrolling, zoom, the page-choice command, the text search over whole pages,
// the print list, and the memory of its lists' column layouts.

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace shell::reporting {

struct PreviewPage {
    int number = 1;               // ordinal, 1 to N in the order received
    std::int64_t size = 0;        // bytes of the page's file, 0 when it is not there
    bool marked = true;           // to be printed
};

struct FoundPage {
    int page = 1;                 // ordinal
    QString text;                 // the text found, in the page's own case (at most 60)
};

// A page and a vertical scroll position (0 the top of the page, 255 the bottom).
struct ScrollPlace {
    int page = 1;
    int position = 0;
};

class PreviewPages {
public:
    static constexpr int MinZoom = 25;
    static constexpr int MaxZoom = 300;

    explicit PreviewPages(const std::vector<std::int64_t>& pageSizes);

    int pageCount() const { return int(m_pages.size()); }
    std::int64_t totalSize() const { return m_totalSize; }
    const std::vector<PreviewPage>& pages() const { return m_pages; }

    // Page shown, from 1.
    int currentPage() const { return m_current; }
    // Shows `page`; a page out of range changes nothing and returns false.
    bool showPage(int page);
    void firstPage() { showPage(1); }
    void previousPage() { showPage(m_current - 1); }
    void nextPage() { showPage(m_current + 1); }
    void lastPage() { showPage(pageCount()); }

    // PgDn, PgUp and the wheel (toward the user: down) from `position` on the page shown;
    // `fits` when the page's shown height is not more than the view's. They move to the page
    // returned.
    ScrollPlace pageDown(int position, bool fits);
    ScrollPlace pageUp(int position, bool fits);
    ScrollPlace wheelDown(int position, bool fits);
    ScrollPlace wheelUp(int position, bool fits);

    // Zoom in percent; the mode is 0 (100 %), -1 (page width), -2 (page height) or a percent.
    int zoom() const { return m_zoom; }
    int zoomMode() const { return m_zoomMode; }
    int zoomStep() const { return m_zoomStep; }
    void setZoomStep(int step) { m_zoomStep = std::max(0, std::min(255, step)); }
    // Applies `mode` for a view of `availableWidth` x `viewHeight` pixels and a page of
    // `pageWidth` x `pageHeight` pixels at 100 %. Fit modes are not held to 25..300.
    void applyZoomMode(int mode, double availableWidth, double viewHeight, double pageWidth,
                       double pageHeight);
    // By the step, then held to 25..300 (so a fit above 300 comes down to 300 even with a
    // step of 0). They leave the mode as it was.
    void zoomIn();
    void zoomOut();
    void zoom100() { m_zoom = 100; }

    bool isMarked(int page) const;
    void setMarked(int page, bool marked);
    void toggleMark(int page);
    // Only `page` stays marked (printing the page shown).
    void markOnly(int page);
    // The page-choice command: "TODAS", "NADA", "PARES", "ÍMPARES" (any case), or page numbers
    // and ranges separated by commas ("1,3,5-7", "-3", "9-"). Blank text changes nothing; what
    // is not a number counts as 0 and pages beyond the last are dropped.
    void applyPagesToPrint(const QString& command);

    // Looks for `needle` (case ignored) in the whole text of every page; one row per page that
    // holds it. `pageText` gives a page's text by ordinal; an empty needle clears the results.
    const std::vector<FoundPage>& search(const QString& needle,
                                         const std::function<QString(int page)>& pageText);
    const std::vector<FoundPage>& found() const { return m_found; }
    const QString& searchText() const { return m_searchText; }
    bool hasFound(int page) const;
    // Marks the pages with the text and unmarks the others (`withText`), or the opposite.
    void tagFoundPages(bool withText);

    // Marked pages as indexes from 0, in order, each once (for an export).
    std::vector<int> markedPages() const;
    // What goes to the printer: the marked pages, the whole set once per copy (1..255).
    std::vector<int> printList(int copies) const;

    // The status bar: "Achou 2 págs. contendo "roupa"" or ""roupa" não localizado";
    // "Zoom: 100%"; "  3 págs., 12,5Kb".
    QString searchStatus() const;
    QString zoomStatus() const;
    QString sizeStatus() const;

private:
    std::vector<PreviewPage> m_pages;
    std::int64_t m_totalSize = 0;
    int m_current = 1;
    int m_zoom = 100;
    int m_zoomMode = -2;
    int m_zoomStep = 20;
    std::vector<FoundPage> m_found;
    QString m_searchText;
};

// The memory of a list's column layout in section "Preferences": the key holds the layout the
// user left, its "_Default" twin the layout the list was built with when that was stored.
struct ListLayoutKeys {
    QString key;
    QString defaultKey;
};
// "ktBrowseFormat6_ITPreviewer1_List2" and "ktBrowseFormat6_ITPreviewer1_List2_Default".
ListLayoutKeys listLayoutKeys(const QString& procedure, const QString& list);

// Which layout a list opens with: the stored one when it is not blank and the stored default
// equals the built layout (the program's list has not changed since), else the built one, in
// which case `storeDefault` says the built layout must be written to the "_Default" key.
QString layoutToOpen(const std::optional<QString>& stored,
                     const std::optional<QString>& storedDefault, const QString& built,
                     bool& storeDefault);

// A layout as text: the column widths, comma-separated; parsing gives nullopt for text that is
// not such a list or has another number of columns.
QString columnLayoutText(const std::vector<int>& widths);
std::optional<std::vector<int>> parseColumnLayout(const QString& text, std::size_t columns);

} // namespace shell::reporting
