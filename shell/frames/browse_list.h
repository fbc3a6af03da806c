#pragma once
// BrowseList: the paged list every browse window shows, without widgets. One page of rows is
// read through a view of the table in the order of the sort in force; locators, the scroll
// thumb and the moves of the browse's form loop all read only the rows that come into view.

#include "platform/tables/table.h"

#include "startup/step_strings.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace startup {
class DataContext;
}

namespace shell::frames {

// How typing on the list or into the sort's entry finds a row.
enum class LocatorKind {
    None,
    Step,               // one character: walks through the rows that begin with it
    Incremental,        // the typed text (at most 30 characters) locates
    Entry,              // an entry on the sort's tab: its accepted value locates
    EntryIncremental,   // both: the entry's accepted value is the text that typing extends
};

// Whether the sort's locator takes characters typed on the list, and whether it has an entry.
bool takesTyping(LocatorKind kind);
bool hasEntry(LocatorKind kind);

// What the vertical scroll thumb shows.
enum class ThumbKind {
    Approximate,   // 0 at the start, 100 at the end, 50 in between
    Steps,         // 100 key values between the first and the last row (numbers or texts)
};

// The list's scroll events, by the numbers the list reports them with.
enum class ScrollEvent : int { Up = 3, Down = 4, PageUp = 5, PageDown = 6, Top = 7, Bottom = 8 };

// How ReadPage places the page.
enum class PageAnchor {
    AtView,   // at the row the view stands on (after a locate found it)
    Around,   // again from the page's first row, keeping the highlighted row
    Top,      // from the start of the order
    Bottom,   // the last page
};

// How LocateInList finds the row.
enum class LocateBy {
    KeyValue,   // the first row whose key is not below the key values in the record buffer
    Record,     // the record in the buffer itself, at its place in the order
};

// Colours of one row as Windows RGB values (red in the low byte); -1 is the list's own.
struct RowColors {
    int text = -1;
    int background = -1;
    int selectedText = -1;
    int selectedBackground = -1;
    friend bool operator==(const RowColors&, const RowColors&) = default;
};

// How the list paints its rows' backgrounds.
enum class RowPainting {
    Striped,   // the 1st, 3rd, 5th ... row of the page in the paint colour
    Every,     // every row in the paint colour
};

// One sort order of a browse (the tab that selects it has its number, counted from 1).
struct SortOrder {
    QString key;                              // a declared key; empty: `order`, or file order
    platform::tables::Order order;            // a run-time order, when `key` is empty
    std::vector<platform::tables::Condition> filter;
    // Rows the browse tests itself after the read; a rejected row does not count.
    std::function<bool(const platform::tables::Record&)> accepts;
    // The leading key components held to fixed values (the range) and where the values come
    // from; they are read again at every load, and a change reloads from the start.
    int rangeComponents = 0;
    std::function<std::vector<platform::tables::Value>()> range;
    LocatorKind locator = LocatorKind::None;
    ThumbKind thumb = ThumbKind::Approximate;
    // Characters of the text steps of the thumb (StepStrings classes).
    std::uint8_t stepClasses = startup::StepStrings::Letters;
};

struct BrowseListSettings {
    std::vector<SortOrder> sorts;
    RowPainting painting = RowPainting::Striped;
    int paintColor = 0x80FFFF;   // light yellow; a child list's stripe is 0xB0FFFF, paler
    bool selectMode = false;     // opened with request 4: the first page is located
};

// A row of the page: the record as read and its place in the view, by which it is read again.
struct PageRow {
    platform::tables::Record record;
    platform::tables::Position position;
    RowColors colors;
};

// The paged list of one browse window. It works on the context's instance of the table and
// its record buffer, which it leaves holding the highlighted row (cleared when the page is
// empty). No statement stays open between two calls: each read re-seeks from a row's position.
//
// A window may hold a second, child list whose rows belong to the main list's highlighted row
// (the items of the highlighted order): it has one sort, whose leading key components are held
// to the main row's key (the reset fields), and it reads, scrolls, locates and paints as a
// main list does with a page and a thumb of its own.
//
// States: not loaded (sort 0, empty page) → loaded (a page read in the order of the sort in
// force) → view closed while the browse's form runs (closeView) → loaded again by the next
// positioning. A read that fails other than at the end of the view shows message 35 and
// asks the window to close (closeRequested); a view that cannot be set shows message 36 and
// the list goes on with what it has.
class BrowseList {
public:
    static constexpr int LocatorLength = 30;
    static constexpr int Steps = 100;

    BrowseList(startup::DataContext& data, platform::tables::TableInstance& table,
               BrowseListSettings settings);
    ~BrowseList();
    BrowseList(const BrowseList&) = delete;
    BrowseList& operator=(const BrowseList&) = delete;

    // Rows the list shows at its present size (at least 1).
    void setRowsShown(int rows);
    int rowsShown() const { return m_rowsShown; }

    // What the window shows.
    const std::vector<PageRow>& rows() const { return m_rows; }
    bool isEmpty() const { return m_rows.empty(); }
    // The highlighted row, counted from 0; -1 when the page is empty.
    int selected() const { return m_rows.empty() ? -1 : m_selected; }
    int thumb() const { return m_thumb; }
    // The vertical scroll bar shows only while the page is full.
    bool scrollBarVisible() const;
    // The change and delete buttons and the sort's locator entry work only on a page with rows.
    bool hasRows() const { return !m_rows.empty(); }
    int sortOrder() const { return m_sort; }
    const SortOrder* currentSort() const;
    const QString& locatorText() const { return m_locator; }
    bool closeRequested() const { return m_closeRequested; }
    // The 100 thumb steps of the sort in force (texts in upper case, or numbers as text);
    // empty when the sort has none or the view is empty.
    const std::vector<platform::tables::Value>& steps() const { return m_steps; }
    platform::tables::TableInstance& table() const { return m_table; }
    startup::DataContext& data() const { return m_data; }
    const BrowseListSettings& settings() const { return m_settings; }

    // Makes this list the child of `main`: its one sort's leading key components take the
    // values of the main row's `mainFields`, in order. Called once, before the first reset.
    void followMain(const BrowseList& main, std::vector<QString> mainFields);
    bool isChild() const { return m_main != nullptr; }
    // The child's refresh: when the main row's key differs from the one the page was read for
    // (the reset fields), or `force` is set, the reset fields take the main row's key and the
    // page is read from the start of it; otherwise only the highlighted row goes back into the
    // buffer. An empty main page empties the child page and clears its buffer.
    void ResetChild(bool force = false);
    // The main row's key the child page was read for; empty before the first reset and while
    // the main page is empty.
    const std::vector<platform::tables::Value>& resetFields() const { return m_resetFields; }

    // Refresh: takes the sort in force from the window (the selected tab's number). A new sort,
    // a changed range or a forced reload reads the page again; otherwise only the highlighted
    // row goes back into the record buffer. The first refresh reads the first page, or in
    // select mode the page at the key values the caller left in the buffer.
    void RefreshList(int sortNumber, bool forceReload = false);
    // The highlight moved to `row` (counted from 0) by a click or a key on the list.
    void TakeNewSelection(int row);
    void TakeScrollEvent(ScrollEvent event);
    // The thumb released at position p (0 to 100).
    void TakeThumbDrag(int position);
    // A character typed on the list for the sort's locator (Backspace is QChar(8)). Returns
    // false when the sort has no locator that takes keys.
    bool TakeLocatorKey(QChar key);
    // The entry locator accepted a value: a non-zero number or a non-blank text locates.
    bool TakeLocatorEntry(const platform::tables::Value& value);
    // Reads the highlighted row's record again with change watching, so that a later write
    // by this context detects a change another station made meanwhile. Returns false when
    // the page is empty or the record is gone (the buffer keeps the row as it was read).
    bool SyncSelectedRecord();
    void LocateInList(LocateBy by);
    void ReadPage(PageAnchor anchor);
    // Takes the highlighted row out of the page (after a completed delete); the page is then
    // read again around its place.
    void RemoveSelectedRow();
    // Thumb steps of the sort in force, from the first and the last row of its view.
    void BuildStepTable();
    // Puts the sort's range values into their fields of the buffer (a new record then lies
    // within the range the list shows).
    void primeRange();
    // No view is kept while a form is called; the next positioning opens it again.
    void closeView();

    // A move made for the form loop: the list is placed on the record the form left in the
    // buffer, moves as the scroll event would (without touching the locator or the thumb),
    // and the row reached is read again, watched, into the buffer. Returns false when the
    // page is empty after placing.
    bool MoveForForm(ScrollEvent event);

    // The values of the row's fields as the list shows them.
    const platform::tables::Value& value(int row, const QString& field) const;

private:
    enum class Direction { Backward, Forward };

    bool ResetView();
    void resetAt(const platform::tables::Position& position);
    void pageFromView();
    // Locates from the values (the range, then the locator's) given straight to the view.
    void locateAt(std::vector<platform::tables::Value> values);
    void locateAtLocator(platform::tables::Value value);
    int FillRows(int count, Direction direction);
    bool readOne(Direction direction, platform::tables::Status& status,
                 platform::tables::ViewRow& row);
    void paintRows();
    void afterLoad();
    void copySelectedToBuffer();
    void placeStepThumb();
    void failRead(const platform::tables::Status& status);
    platform::tables::Value locatorValue(const QString& text) const;
    void blankLocatorField();
    // The field of the highlighted row; null when the page is empty.
    const platform::tables::Value* selectedValue(int field) const;
    std::vector<platform::tables::Value> rangeValues() const;
    std::vector<platform::tables::Value> locateValues() const;
    platform::tables::Position positionOf(const platform::tables::Record& record,
                                          std::int64_t recordNumber) const;
    int locatorField() const;   // field index of the sort's locator component, -1 when none
    // The fields of the sort's order, found once when the sort is chosen.
    const std::vector<int>& orderFields() const { return m_orderFields; }
    void scroll(ScrollEvent event, bool forForm);

    startup::DataContext& m_data;
    platform::tables::TableInstance& m_table;
    BrowseListSettings m_settings;
    std::unique_ptr<platform::tables::View> m_view;
    std::vector<platform::tables::Value> m_range;   // the range the view was set to
    std::vector<int> m_rangeFields;                 // and the fields that hold it
    std::vector<PageRow> m_rows;
    int m_selected = 0;
    int m_rowsShown = 10;
    int m_sort = 0;
    std::vector<int> m_orderFields;
    platform::tables::Position m_viewAt;             // the row the view read last
    const BrowseList* m_main = nullptr;              // a child list's main list
    std::vector<int> m_mainFields;                   // and the main row's key fields
    std::vector<platform::tables::Value> m_resetFields;
    std::vector<std::vector<platform::tables::Value>> m_savedRanges;
    QString m_locator;
    std::vector<platform::tables::Value> m_steps;
    int m_thumb = 0;
    bool m_closeRequested = false;
};

// The record fields compared the way a case-insensitive key compares them (upper case).
QString upperKeyText(const platform::tables::Value& value);

} // namespace shell::frames
