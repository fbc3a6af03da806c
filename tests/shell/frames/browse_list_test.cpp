// The paged list on a real table of 10,000 rows: pages at the start, the end and in the
// middle in both directions, locators, the thumb, rows other stations delete, select mode,
// sort changes and ranges, the child list under a main list, and the update loop's codes.
#include "shell/frames/browse_list.h"
#include "shell/frames/update_loop.h"

#include "tests/shell/frames/frames_fixture.h"
#include "tests/shell/frames/items_fixture.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace shell;
using namespace shell::frames;
using namespace frames_test;
using platform::tables::Value;

namespace {

constexpr int Shown = 20;
constexpr int Rows = 10'000;

// Sorts: 1 code (entry locator, number steps), 2 name (typed locator, text steps),
// 3 group + name (one-letter locator, range on the group), 4 the file's order.
BrowseListSettings settings(const int* group = nullptr)
{
    BrowseListSettings s;
    SortOrder byCode;
    byCode.key = QStringLiteral("CHAVE_01");
    byCode.locator = LocatorKind::Entry;
    byCode.thumb = ThumbKind::Steps;
    SortOrder byName;
    byName.key = QStringLiteral("CHAVE_03");
    byName.locator = LocatorKind::Incremental;
    byName.thumb = ThumbKind::Steps;
    byName.stepClasses = startup::StepStrings::Letters | startup::StepStrings::Digits
        | startup::StepStrings::Punctuation;
    SortOrder byGroup;
    byGroup.key = QStringLiteral("CHAVE_02");
    byGroup.rangeComponents = 1;
    byGroup.range = [group] { return std::vector<Value>{std::int64_t{group ? *group : 0}}; };
    byGroup.locator = LocatorKind::Step;
    SortOrder physical;
    s.sorts = {byCode, byName, byGroup, physical};
    return s;
}

std::vector<int> codes(const BrowseList& list)
{
    std::vector<int> out;
    for (const auto& row : list.rows())
        out.push_back(static_cast<int>(std::get<std::int64_t>(row.record.at(0))));
    return out;
}

std::vector<int> run(int first, int count)
{
    std::vector<int> out(static_cast<std::size_t>(count));
    std::iota(out.begin(), out.end(), first);
    return out;
}

int selectedCode(const BrowseList& list)
{
    return codes(list).at(static_cast<std::size_t>(list.selected()));
}

struct Browse {
    explicit Browse(BrowseListSettings s = settings(), int rows = Rows)
        : data(rows), list(data.context->data(), data.table(), std::move(s))
    {
        list.setRowsShown(Shown);
    }
    TesteData data;
    BrowseList list;
};

} // namespace

TEST(BrowseList, pagesAtTheStartTheEndAndTheMiddleInBothDirections)
{
    Browse b;
    b.list.RefreshList(1);
    EXPECT_EQ(codes(b.list), run(1, Shown));
    EXPECT_EQ(b.list.selected(), 0);
    EXPECT_EQ(b.data.table().rec.codigo, 1);   // the highlighted row is in the buffer

    b.list.TakeScrollEvent(ScrollEvent::PageDown);
    EXPECT_EQ(codes(b.list), run(21, Shown));
    b.list.TakeScrollEvent(ScrollEvent::PageUp);
    EXPECT_EQ(codes(b.list), run(1, Shown));

    b.list.TakeScrollEvent(ScrollEvent::Bottom);
    EXPECT_EQ(codes(b.list), run(Rows - Shown + 1, Shown));
    EXPECT_EQ(selectedCode(b.list), Rows);
    EXPECT_EQ(b.list.thumb(), 100);
    b.list.TakeScrollEvent(ScrollEvent::PageUp);
    EXPECT_EQ(codes(b.list), run(Rows - 2 * Shown + 1, Shown));

    ASSERT_TRUE(b.list.TakeLocatorEntry(Value(std::int64_t{5000})));
    EXPECT_EQ(codes(b.list), run(5000, Shown));
    EXPECT_EQ(selectedCode(b.list), 5000);
    EXPECT_EQ(b.list.locatorText(), QStringLiteral("5000"));
    b.list.TakeScrollEvent(ScrollEvent::PageUp);
    EXPECT_EQ(codes(b.list), run(5000 - Shown, Shown));
    EXPECT_TRUE(b.list.locatorText().isEmpty());   // scrolling clears the locator
    b.list.TakeScrollEvent(ScrollEvent::PageDown);
    b.list.TakeScrollEvent(ScrollEvent::PageDown);
    EXPECT_EQ(codes(b.list), run(5000 + Shown, Shown));

    // One row at the page's edges shifts the page; the highlight stays on the edge row.
    b.list.TakeNewSelection(Shown - 1);
    b.list.TakeScrollEvent(ScrollEvent::Down);
    EXPECT_EQ(codes(b.list), run(5000 + Shown + 1, Shown));
    EXPECT_EQ(b.list.selected(), Shown - 1);
    b.list.TakeNewSelection(0);
    b.list.TakeScrollEvent(ScrollEvent::Up);
    b.list.TakeScrollEvent(ScrollEvent::Up);
    EXPECT_EQ(codes(b.list), run(5000 + Shown - 1, Shown));
    EXPECT_EQ(selectedCode(b.list), 5000 + Shown - 1);

    b.list.TakeScrollEvent(ScrollEvent::Top);
    EXPECT_EQ(codes(b.list), run(1, Shown));
    EXPECT_EQ(b.list.thumb(), 0);
}

TEST(BrowseList, pagesStopAtTheEndsAndMoveTheHighlightInstead)
{
    Browse b;
    b.list.RefreshList(1);
    b.list.TakeNewSelection(5);
    b.list.TakeScrollEvent(ScrollEvent::Up);   // inside the page: no read
    EXPECT_EQ(selectedCode(b.list), 5);
    b.list.TakeScrollEvent(ScrollEvent::PageUp);   // nothing before: the highlight goes up
    EXPECT_EQ(codes(b.list), run(1, Shown));
    EXPECT_EQ(b.list.selected(), 0);
    EXPECT_EQ(b.list.thumb(), 0);
    b.list.TakeScrollEvent(ScrollEvent::Up);
    EXPECT_EQ(codes(b.list), run(1, Shown));

    ASSERT_TRUE(b.list.TakeLocatorEntry(Value(std::int64_t{Rows - 25})));
    // 6 rows left: the page ends at the last row and the highlight moves down by the 14 rows
    // that could not be read.
    b.list.TakeScrollEvent(ScrollEvent::PageDown);
    EXPECT_EQ(codes(b.list), run(Rows - Shown + 1, Shown));
    EXPECT_EQ(selectedCode(b.list), Rows - 5);
    EXPECT_EQ(b.list.thumb(), 100);
    b.list.TakeNewSelection(Shown - 1);
    b.list.TakeScrollEvent(ScrollEvent::Down);   // at the end nothing moves
    EXPECT_EQ(codes(b.list), run(Rows - Shown + 1, Shown));
    EXPECT_EQ(selectedCode(b.list), Rows);

    // A value past the last key shows the last page with its last row highlighted.
    ASSERT_TRUE(b.list.TakeLocatorEntry(Value(std::int64_t{Rows + 500})));
    EXPECT_EQ(codes(b.list), run(Rows - Shown + 1, Shown));
    EXPECT_EQ(selectedCode(b.list), Rows);
    // A locate near the end fills the page with earlier rows and keeps the located one.
    ASSERT_TRUE(b.list.TakeLocatorEntry(Value(std::int64_t{Rows - 3})));
    EXPECT_EQ(codes(b.list), run(Rows - Shown + 1, Shown));
    EXPECT_EQ(selectedCode(b.list), Rows - 3);
    EXPECT_FALSE(b.list.TakeLocatorEntry(Value(std::int64_t{0})));   // zero does not locate
}

TEST(BrowseList, rowsDeletedByAnotherStationBetweenTwoPagesAreSkipped)
{
    Browse b;
    b.list.RefreshList(1);
    OtherStation other(b.data.program.app);
    // The page's last row (the anchor of the next page) and the first row after it go.
    for (int code : {Shown, Shown + 1}) {
        ASSERT_TRUE(other.read(code));
        ASSERT_TRUE(other.table().remove());
    }
    b.list.TakeScrollEvent(ScrollEvent::PageDown);
    EXPECT_EQ(codes(b.list), run(Shown + 2, Shown));

    // Backwards from a first row that is gone.
    ASSERT_TRUE(other.read(Shown + 2));
    ASSERT_TRUE(other.table().remove());
    b.list.TakeScrollEvent(ScrollEvent::PageUp);
    // The row that was first stays on the page until the page is read again.
    std::vector<int> expected = run(1, Shown - 1);
    expected.push_back(Shown + 2);
    EXPECT_EQ(codes(b.list), expected);

    // The highlighted row is gone: reading it again before a form fails instead of handing
    // the form another record.
    b.list.TakeScrollEvent(ScrollEvent::Top);
    b.list.TakeNewSelection(3);
    ASSERT_TRUE(other.read(4));
    ASSERT_TRUE(other.table().remove());
    EXPECT_FALSE(b.list.SyncSelectedRecord());
    UpdateLoop loop(b.list);
    EXPECT_EQ(loop.start(Request::Change), Request::None);
    EXPECT_EQ(codes(b.list), (std::vector<int>{1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
                                               16, 17, 18, 19, 23, 24}));
    EXPECT_EQ(b.data.program.sink.shown.size(), 1u);
}

TEST(BrowseList, selectModeOpensAtTheValueTheCallerPrimed)
{
    BrowseListSettings s = settings();
    s.selectMode = true;
    s.sorts[0].locator = LocatorKind::None;   // a sort without locator keeps the primed key
    Browse b(s);
    b.data.table().rec.codigo = 777;
    b.list.RefreshList(1);
    EXPECT_EQ(codes(b.list), run(777, Shown));
    EXPECT_EQ(b.list.selected(), 0);

    // A sort with a locator opens at the start of its order.
    BrowseListSettings withLocator = settings();
    withLocator.selectMode = true;
    Browse c(withLocator, 100);
    c.data.table().rec.codigo = 50;
    c.list.RefreshList(1);
    EXPECT_EQ(codes(c.list), run(1, Shown));
}

TEST(BrowseList, typedLocatorFindsNamesWhateverTheirCase)
{
    Browse b;
    b.list.RefreshList(2);
    // Names are sorted without regard to case: "Aa 00000".. with the code.
    for (QChar c : QStringLiteral("bc"))
        ASSERT_TRUE(b.list.TakeLocatorKey(c));
    EXPECT_EQ(b.list.locatorText(), QStringLiteral("bc"));
    const QString first = b.data.table().rec.nome;
    EXPECT_TRUE(first.toUpper().startsWith(QStringLiteral("BC"))) << first.toStdString();
    ASSERT_TRUE(b.list.TakeLocatorKey(QChar(8)));   // Backspace: back to "b"
    EXPECT_EQ(b.list.locatorText(), QStringLiteral("b"));
    EXPECT_TRUE(b.data.table().rec.nome.toUpper().startsWith(QStringLiteral("BA")));
    EXPECT_EQ(b.list.selected(), 0);

    // The text holds at most 30 characters: a 31st is dropped.
    for (int i = 0; i < 40; ++i)
        b.list.TakeLocatorKey(QLatin1Char('z'));
    EXPECT_EQ(b.list.locatorText().size(), BrowseList::LocatorLength);
    b.list.TakeLocatorKey(QChar(8));
    EXPECT_EQ(b.list.locatorText().size(), BrowseList::LocatorLength - 1);
    b.list.TakeLocatorKey(QChar(3));   // a control character is ignored
    EXPECT_EQ(b.list.locatorText().size(), BrowseList::LocatorLength - 1);
}

TEST(BrowseList, oneLetterLocatorWalksThroughTheRowsThatBeginWithIt)
{
    Browse b(settings(), 0);
    auto& t = b.data.table();
    int code = 1;
    for (const char* name : {"D:\\A", "d:\\b", "E:\\c", "e:\\d"}) {
        t.rec = {code++, QString::fromLatin1(name), 0};
        ASSERT_TRUE(t.add());
    }
    b.list.RefreshList(3);
    b.list.TakeNewSelection(2);   // E:\c
    const std::vector<QString> expected{"D:\\A", "d:\\b", "D:\\A"};
    for (const auto& name : expected) {
        b.list.TakeLocatorKey(QLatin1Char('d'));
        EXPECT_EQ(t.rec.nome, name);
    }
    b.list.TakeLocatorKey(QLatin1Char('x'));   // no row begins with it: the first after it
    EXPECT_EQ(selectedCode(b.list), 4);
    b.list.TakeLocatorKey(QChar(8));   // Backspace sorts first
    EXPECT_EQ(b.list.selected(), 0);
}

TEST(BrowseList, thumbStepsFollowTheKeyAndLocateWhenDragged)
{
    Browse b;
    b.list.RefreshList(1);
    ASSERT_EQ(b.list.steps().size(), 100u);
    EXPECT_EQ(b.list.steps().front(), Value(std::int64_t{1}));
    EXPECT_EQ(b.list.steps().back(), Value(std::int64_t{Rows}));
    EXPECT_EQ(b.list.thumb(), 0);

    b.list.TakeThumbDrag(50);
    const auto step = std::get<std::int64_t>(b.list.steps()[49]);
    EXPECT_EQ(selectedCode(b.list), step);
    EXPECT_EQ(b.list.thumb(), 50);
    b.list.TakeThumbDrag(1);
    EXPECT_EQ(codes(b.list), run(1, Shown));
    b.list.TakeThumbDrag(100);
    EXPECT_EQ(selectedCode(b.list), Rows);
    EXPECT_EQ(b.list.thumb(), 100);

    // Text steps in upper case, from the first to the last name.
    b.list.RefreshList(2);
    ASSERT_EQ(b.list.steps().size(), 100u);
    EXPECT_TRUE(std::get<QString>(b.list.steps().front()).startsWith(QStringLiteral("AA")));
    b.list.TakeThumbDrag(60);
    EXPECT_GE(b.list.thumb(), 59);
    EXPECT_LE(b.list.thumb(), 61);

    // Back to the code order: the highlighted name's code places the thumb by number steps,
    // never by the text steps of the order left.
    const int code = selectedCode(b.list);
    b.list.RefreshList(1);
    ASSERT_EQ(b.list.steps().size(), 100u);
    EXPECT_EQ(b.list.steps().front(), Value(std::int64_t{1}));
    EXPECT_EQ(selectedCode(b.list), code);
    EXPECT_NEAR(b.list.thumb(), code * 100 / Rows, 2);
}

TEST(BrowseList, aNewSortKeepsTheHighlightedRecordAndARangeChangeStartsOver)
{
    int group = 1;
    Browse b(settings(&group));
    b.list.RefreshList(1);
    ASSERT_TRUE(b.list.TakeLocatorEntry(Value(std::int64_t{4321})));
    b.list.TakeNewSelection(2);   // 4323
    b.list.RefreshList(2);
    EXPECT_EQ(selectedCode(b.list), 4323);
    EXPECT_EQ(b.data.table().rec.nome, nameOf(4323));

    b.list.RefreshList(3);   // group 1 only, by name
    for (const auto& row : b.list.rows())
        EXPECT_EQ(std::get<std::int64_t>(row.record.at(2)), 1);
    group = 2;
    b.list.RefreshList(3);   // the range changed: from the start of group 2
    for (const auto& row : b.list.rows())
        EXPECT_EQ(std::get<std::int64_t>(row.record.at(2)), 2);
    EXPECT_EQ(b.list.selected(), 0);

    // Nothing changed: no read, only the highlighted row back in the buffer.
    b.data.table().rec.codigo = -1;
    b.list.RefreshList(3);
    EXPECT_EQ(b.data.table().rec.codigo, selectedCode(b.list));
}

TEST(BrowseList, forcedReloadKeepsThePageAndShowsOtherStationsChanges)
{
    Browse b;
    b.list.RefreshList(1);
    b.list.TakeScrollEvent(ScrollEvent::PageDown);
    b.list.TakeNewSelection(4);   // 25
    OtherStation other(b.data.program.app);
    ASSERT_TRUE(other.read(25));
    other.table().rec.nome = QStringLiteral("Mudado");
    ASSERT_TRUE(other.table().put());
    b.list.RefreshList(1, true);
    EXPECT_EQ(codes(b.list), run(21, Shown));
    EXPECT_EQ(selectedCode(b.list), 25);
    EXPECT_EQ(b.data.table().rec.nome, QStringLiteral("Mudado"));
}

TEST(BrowseList, anEmptyViewShowsNothingAndClearsTheBuffer)
{
    Browse b(settings(), 0);
    b.data.table().rec = {9, QStringLiteral("x"), 1};
    b.list.RefreshList(1);
    EXPECT_TRUE(b.list.isEmpty());
    EXPECT_EQ(b.list.selected(), -1);
    EXPECT_FALSE(b.list.hasRows());
    EXPECT_EQ(b.data.table().rec.codigo, 0);
    EXPECT_EQ(b.list.thumb(), 0);
    b.list.TakeScrollEvent(ScrollEvent::PageDown);
    b.list.TakeLocatorKey(QLatin1Char('a'));
    EXPECT_TRUE(b.list.isEmpty());
    EXPECT_FALSE(b.list.closeRequested());
}

TEST(BrowseList, rowsArePaintedByTheirPlaceOrAllAlike)
{
    Browse striped(settings(), 5);
    striped.list.RefreshList(4);   // the file's order
    ASSERT_EQ(striped.list.rows().size(), 5u);
    EXPECT_FALSE(striped.list.scrollBarVisible());
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(striped.list.rows()[i].colors.background, i % 2 == 0 ? 0x80FFFF : -1) << i;

    BrowseListSettings yellow = settings();
    yellow.painting = RowPainting::Every;
    yellow.paintColor = 0x00FFFF;
    Browse every(yellow, 3);
    every.list.RefreshList(4);
    for (const auto& row : every.list.rows())
        EXPECT_EQ(row.colors, (RowColors{-1, 0x00FFFF, -1, -1}));
}

TEST(BrowseList, entryAndTypingOnTheListEditOneLocatorText)
{
    BrowseListSettings s = settings();
    s.sorts[0].locator = LocatorKind::EntryIncremental;
    s.sorts[1].locator = LocatorKind::EntryIncremental;
    Browse b(s);
    b.list.RefreshList(1);
    // Typing 1 then 2 shows the page that begins with 12.
    ASSERT_TRUE(b.list.TakeLocatorKey(QLatin1Char('1')));
    ASSERT_TRUE(b.list.TakeLocatorKey(QLatin1Char('2')));
    EXPECT_EQ(codes(b.list), run(12, Shown));
    // The entry's value becomes the text typing goes on from, and Backspace shortens it.
    struct Step { QChar key; const char* text; int code; };
    ASSERT_TRUE(b.list.TakeLocatorEntry(Value(QStringLiteral("45"))));
    EXPECT_EQ(b.list.locatorText(), QStringLiteral("45"));
    const Step steps[] = {{QLatin1Char('6'), "456", 456}, {QChar(8), "45", 45},
                          {QLatin1Char('0'), "450", 450}, {QChar(8), "45", 45},
                          {QChar(8), "4", 4}, {QChar(8), "", 1}};
    for (const auto& step : steps) {
        ASSERT_TRUE(b.list.TakeLocatorKey(step.key));
        EXPECT_EQ(b.list.locatorText(), QString::fromLatin1(step.text));
        EXPECT_EQ(selectedCode(b.list), step.code) << step.text;
        EXPECT_EQ(b.data.table().rec.codigo, step.code) << step.text;
    }
    ASSERT_TRUE(b.list.TakeLocatorEntry(Value(std::int64_t{700})));
    b.list.TakeScrollEvent(ScrollEvent::Down);   // scrolling clears the one text
    EXPECT_TRUE(b.list.locatorText().isEmpty());

    // On a text key: the entry's "b" and a typed "c" locate by "bc", whatever the case.
    b.list.RefreshList(2);
    ASSERT_TRUE(b.list.TakeLocatorEntry(Value(QStringLiteral("b"))));
    ASSERT_TRUE(b.list.TakeLocatorKey(QLatin1Char('C')));
    EXPECT_EQ(b.list.locatorText(), QStringLiteral("bC"));
    const QString& name = b.data.table().rec.nome;
    EXPECT_TRUE(name.startsWith(QStringLiteral("Bc"))) << name.toStdString();
    b.list.RefreshList(1);   // a new sort starts with an empty text
    EXPECT_TRUE(b.list.locatorText().isEmpty());

    // An entry-only locator takes no typing.
    Browse entryOnly(settings(), 50);
    entryOnly.list.RefreshList(1);
    EXPECT_FALSE(entryOnly.list.TakeLocatorKey(QLatin1Char('3')));
    EXPECT_EQ(selectedCode(entryOnly.list), 1);
}

namespace {

// A main list over TESTE and its child list over the lines of the highlighted row.
struct WithLines : Browse {
    explicit WithLines(int rows = 30)
        : Browse(settings(), rows),
          linesOk(addLines(*data.context, rows)),
          child(data.context->data(), data.context->tables().table(testeItemTable()),
                lineListSettings())
    {
        child.setRowsShown(Shown);
        child.followMain(list, {QStringLiteral("CODIGO")});
    }
    platform::tables::Table<TesteItemRecord>& lines()
    {
        return data.context->tables().table(testeItemTable());
    }
    // The (code, line) pairs of the child page.
    std::vector<std::pair<int, int>> page() const
    {
        std::vector<std::pair<int, int>> out;
        for (const auto& row : child.rows())
            out.emplace_back(static_cast<int>(std::get<std::int64_t>(row.record.at(0))),
                             static_cast<int>(std::get<std::int64_t>(row.record.at(1))));
        return out;
    }
    bool linesOk;
    BrowseList child;
};

std::vector<std::pair<int, int>> linesRun(int code, int first, int count)
{
    std::vector<std::pair<int, int>> out;
    for (int line = first; line < first + count; ++line)
        out.emplace_back(code, line);
    return out;
}

} // namespace

TEST(BrowseList, aChildListShowsTheLinesOfTheHighlightedMainRow)
{
    WithLines w;
    ASSERT_TRUE(w.linesOk);
    w.list.RefreshList(1);
    w.child.ResetChild();
    EXPECT_EQ(w.page(), linesRun(1, 1, 1));
    EXPECT_EQ(w.child.resetFields(), std::vector<Value>{Value(std::int64_t{1})});

    // A new main row: the child page is read for it, from its first line, in the paler stripe.
    w.list.TakeNewSelection(3);   // code 4: four lines
    w.child.ResetChild();
    EXPECT_EQ(w.page(), linesRun(4, 1, 4));
    EXPECT_EQ(w.lines().rec.codigo, 4);
    EXPECT_EQ(w.lines().rec.linha, 1);
    for (std::size_t i = 0; i < w.child.rows().size(); ++i)
        EXPECT_EQ(w.child.rows()[i].colors.background, i % 2 == 0 ? 0xB0FFFF : -1) << i;
    EXPECT_FALSE(w.child.scrollBarVisible());

    // The same main row: no read, the child's highlight stays and goes back to its buffer.
    w.child.TakeNewSelection(2);
    w.lines().rec = {};
    w.child.ResetChild();
    EXPECT_EQ(w.child.selected(), 2);
    EXPECT_EQ(w.lines().rec.linha, 3);
    // A forced reload reads again from the first line and shows other stations' lines.
    {
        shell::ProcedureContext other(w.data.program.app);
        auto& t = other.tables().table(testeItemTable());
        ASSERT_TRUE(t.open());
        t.rec = {4, 0, QStringLiteral("Nova")};
        ASSERT_TRUE(t.add());
    }
    w.child.ResetChild();
    EXPECT_EQ(w.page(), linesRun(4, 1, 4));
    w.child.ResetChild(true);
    EXPECT_EQ(w.page(), linesRun(4, 0, 5));
    EXPECT_EQ(w.child.selected(), 0);

    // A row without lines: an empty child page and a cleared buffer.
    w.list.TakeNewSelection(4);   // code 5
    w.child.ResetChild();
    EXPECT_TRUE(w.child.isEmpty());
    EXPECT_EQ(w.lines().rec.codigo, 0);
    w.child.TakeScrollEvent(ScrollEvent::PageDown);
    EXPECT_TRUE(w.child.isEmpty());

    // More lines than a page: the child pages through its own rows and stops at the main
    // row's last line, never reaching the next row's.
    w.list.TakeNewSelection(6);   // code 7: 45 lines
    w.child.ResetChild();
    EXPECT_EQ(w.page(), linesRun(7, 1, Shown));
    EXPECT_TRUE(w.child.scrollBarVisible());
    w.child.TakeScrollEvent(ScrollEvent::PageDown);
    EXPECT_EQ(w.page(), linesRun(7, 1 + Shown, Shown));
    w.child.TakeScrollEvent(ScrollEvent::PageDown);
    EXPECT_EQ(w.page(), linesRun(7, 45 - Shown + 1, Shown));
    EXPECT_EQ(w.child.thumb(), 100);
    w.child.TakeScrollEvent(ScrollEvent::Bottom);
    w.child.TakeScrollEvent(ScrollEvent::Down);
    EXPECT_EQ(w.lines().rec.linha, 45);
    EXPECT_EQ(w.lines().rec.codigo, 7);
    w.child.TakeScrollEvent(ScrollEvent::Top);
    EXPECT_EQ(w.page(), linesRun(7, 1, Shown));
    // The main list scrolling on leaves the child its own page until the next reset.
    w.list.TakeScrollEvent(ScrollEvent::Down);
    EXPECT_EQ(w.page(), linesRun(7, 1, Shown));
    w.child.ResetChild();
    EXPECT_EQ(w.page(), linesRun(8, 1, 3));
}

TEST(BrowseList, aChildOfAnEmptyMainListIsEmpty)
{
    WithLines w(0);
    ASSERT_TRUE(w.linesOk);
    // A line under code 0, the key of a cleared main buffer: still not shown.
    w.lines().rec = {0, 1, QStringLiteral("x")};
    ASSERT_TRUE(w.lines().add());
    w.list.RefreshList(1);
    w.child.ResetChild();
    EXPECT_TRUE(w.child.isEmpty());
    EXPECT_TRUE(w.child.resetFields().empty());
    EXPECT_EQ(w.lines().rec.codigo, 0);
}

// ---- The update loop ----------------------------------------------------------------------------

TEST(UpdateLoop, codesMoveTheFormToTheRecordTheyName)
{
    Browse b;
    b.list.RefreshList(1);
    ASSERT_TRUE(b.list.TakeLocatorEntry(Value(std::int64_t{500})));
    UpdateLoop loop(b.list);
    auto& t = b.data.table();
    ASSERT_EQ(loop.start(Request::Change), Request::Change);
    EXPECT_EQ(t.rec.codigo, 500);

    struct Step { int code; int expected; };
    const Step steps[] = {{2008, 501}, {2009, 500}, {2006, 500 + Shown}, {2007, 500},
                          {2004, Rows}, {2005, 1}, {2009, 1}, {2004, Rows}, {2008, Rows}};
    for (const auto& s : steps) {
        ASSERT_EQ(loop.next(Response::Completed, s.code), Request::Change) << s.code;
        EXPECT_EQ(t.rec.codigo, s.expected) << s.code;
        EXPECT_EQ(t.currentRecord(), s.expected) << s.code;
    }
    // The record handed on was read with change watching.
    OtherStation other(b.data.program.app);
    ASSERT_TRUE(other.read(Rows));
    other.table().rec.nome = QStringLiteral("Outra");
    ASSERT_TRUE(other.table().put());
    t.rec.nome = QStringLiteral("Minha");
    EXPECT_TRUE(t.put().is(platform::tables::Code::RecordChanged));

    // 2000 turns the change into an insert of another record in a cleared buffer.
    EXPECT_EQ(loop.next(Response::Completed, 2000), Request::Insert);
    EXPECT_EQ(t.rec.codigo, 0);
    EXPECT_TRUE(t.rec.nome.isEmpty());
    t.rec = {Rows + 1, QStringLiteral("Novo"), 0};
    ASSERT_TRUE(t.add());
    EXPECT_EQ(loop.next(Response::Completed, 2008), Request::Insert);   // insert another
    EXPECT_EQ(t.rec.codigo, 0);
    t.rec = {Rows + 2, QStringLiteral("Outro novo"), 0};
    ASSERT_TRUE(t.add());
    // 0 ends the loop on the record written last.
    EXPECT_EQ(loop.next(Response::Completed, 0), Request::None);
    EXPECT_FALSE(loop.running());
    EXPECT_EQ(selectedCode(b.list), Rows + 2);
    EXPECT_EQ(codes(b.list).back(), Rows + 2);
}

TEST(UpdateLoop, endsOnTheRecordOrAroundThePageByTheResponse)
{
    Browse b;
    b.list.RefreshList(1);
    b.list.TakeNewSelection(6);   // 7
    UpdateLoop loop(b.list);
    auto& t = b.data.table();

    // A cancelled change rebuilds the page around the same row.
    ASSERT_EQ(loop.start(Request::Change), Request::Change);
    EXPECT_EQ(loop.next(Response::Cancelled, 0), Request::None);
    EXPECT_EQ(codes(b.list), run(1, Shown));
    EXPECT_EQ(selectedCode(b.list), 7);

    // A completed change of the key shows the record at its new place (here the last).
    ASSERT_EQ(loop.start(Request::Change), Request::Change);
    t.rec.codigo = 10500;
    ASSERT_TRUE(t.put());
    EXPECT_EQ(loop.next(Response::Completed, 0), Request::None);
    EXPECT_EQ(selectedCode(b.list), 10500);
    EXPECT_EQ(codes(b.list).back(), 10500);
    EXPECT_EQ(codes(b.list).front(), Rows - Shown + 2);

    // A completed delete takes the row out; the row after it is highlighted.
    b.list.TakeNewSelection(3);
    const int deleted = selectedCode(b.list);
    ASSERT_EQ(loop.start(Request::Delete), Request::Delete);
    ASSERT_TRUE(t.remove());
    EXPECT_EQ(loop.next(Response::Completed, 0), Request::None);
    EXPECT_EQ(selectedCode(b.list), deleted + 1);
    EXPECT_EQ(codes(b.list).size(), static_cast<std::size_t>(Shown));

    // Deleting the last row of the last page highlights the new last row.
    b.list.TakeScrollEvent(ScrollEvent::Bottom);
    ASSERT_EQ(loop.start(Request::Delete), Request::Delete);
    ASSERT_TRUE(t.remove());
    EXPECT_EQ(loop.next(Response::Completed, 0), Request::None);
    EXPECT_EQ(selectedCode(b.list), Rows);

    // Change on an empty page has nothing to act on; insert still works.
    Browse empty(settings(), 0);
    empty.list.RefreshList(1);
    UpdateLoop none(empty.list);
    EXPECT_EQ(none.start(Request::Change), Request::None);
    EXPECT_EQ(none.start(Request::Insert), Request::Insert);
}

TEST(UpdateLoop, anInsertStartsWithTheSortsRangeInTheBuffer)
{
    int group = 2;
    Browse b(settings(&group), 30);
    b.list.RefreshList(3);
    UpdateLoop loop(b.list);
    b.data.table().rec.nome = QStringLiteral("resto");
    ASSERT_EQ(loop.start(Request::Insert), Request::Insert);
    EXPECT_EQ(b.data.table().rec.grupo, 2);
    EXPECT_TRUE(b.data.table().rec.nome.isEmpty());
}
