// The preview's rules: page choice, print list, marks, search, zoom, scrolling and the memory of
// the list layouts.

#include "shell/reporting/preview_pages.h"

#include <gtest/gtest.h>

using namespace shell::reporting;

namespace {

PreviewPages tenPages()
{
    // Ten pages, each given a size of 1024.
    return PreviewPages(std::vector<std::int64_t>(10, 1024));
}

std::vector<int> markedNumbers(const PreviewPages& p)
{
    // Collects the 1-based numbers of the marked pages, in page order.
    std::vector<int> n;
    for (const auto& page : p.pages()) {
        if (page.marked)
            n.push_back(page.number);
    }
    return n;
}

} // namespace

TEST(PreviewPages, pageChoiceCommandMarksThePagesItNames)
{
    struct Case {
        const char* command;
        std::vector<int> marked;
    };
    const Case cases[] = {
        {"pares", {2, 4, 6, 8, 10}},
        {"PARES  ", {2, 4, 6, 8, 10}},
        {"ímpares", {1, 3, 5, 7, 9}},
        {"Nada", {}},
        {"todas", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"2,4-6,9-", {2, 4, 5, 6, 9, 10}},
        {"6-4", {4, 5, 6}},
        {"-3", {1, 2, 3}},
        {"0", {}},
        {"x", {}},
        {"15", {}},
        {"3, 3 ,12", {3}},
        {"pares,1", {1}},   // the words count only as the whole text
    };
    // Each case starts from ten fresh pages: "pares" and "ímpares" ignore case and trailing
    // spaces, ranges may run backwards or be open at either end, numbers outside 1-10 are skipped,
    // and a repeated number marks its page once.
    for (const auto& c : cases) {
        auto p = tenPages();
        p.applyPagesToPrint(QString::fromUtf8(c.command));
        EXPECT_EQ(markedNumbers(p), c.marked) << c.command;
    }
    // Blank text changes nothing.
    auto p = tenPages();
    p.applyPagesToPrint(QStringLiteral("2"));
    // A non-blank command replaces the marks, but blank text leaves them as they were.
    p.applyPagesToPrint(QStringLiteral("   "));
    EXPECT_EQ(markedNumbers(p), (std::vector<int>{2}));
}

TEST(PreviewPages, printListRepeatsTheMarkedPagesOncePerCopy)
{
    auto p = tenPages();
    p.applyPagesToPrint(QStringLiteral("1,3"));
    // The list holds 0-based page indexes, with all marked pages in order once per copy: pages 1
    // and 3 over three copies give 0, 2, 0, 2, 0, 2.
    EXPECT_EQ(p.printList(3), (std::vector<int>{0, 2, 0, 2, 0, 2}));
    EXPECT_EQ(p.markedPages(), (std::vector<int>{0, 2}));

    // Printing the page shown: page 4 of 10, once per copy.
    p.showPage(4);
    // markOnly leaves only page 4 marked, and it is printed as index 3.
    p.markOnly(p.currentPage());
    EXPECT_EQ(p.printList(2), (std::vector<int>{3, 3}));

    // Nothing marked: nothing to print.
    p.applyPagesToPrint(QStringLiteral("nada"));
    EXPECT_TRUE(p.printList(5).empty());
    // toggleMark takes a 1-based number, so page 10 enters the list as index 9.
    p.toggleMark(10);
    EXPECT_EQ(p.printList(1), (std::vector<int>{9}));
}

TEST(PreviewPages, searchFindsEachPageOnceInItsOwnCaseAndTagsThem)
{
    PreviewPages p(std::vector<std::int64_t>{10, 20, 30, 40});
    const QStringList texts{QStringLiteral("ROUPA LAVADA\nROUPA PASSADA"), QStringLiteral("TAPETE"),
                            QStringLiteral("Cortina\nroupa de cama"), QStringLiteral("")};
    const auto pageText = [&](int page) { return texts[page - 1]; };
    // Page 1 holds "ROUPA" twice but counts once, and each hit keeps the text in the case written
    // on its page.
    const auto& found = p.search(QStringLiteral("roupa"), pageText);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].page, 1);
    EXPECT_EQ(found[0].text, QStringLiteral("ROUPA"));
    EXPECT_EQ(found[1].page, 3);
    EXPECT_EQ(found[1].text, QStringLiteral("roupa"));
    EXPECT_EQ(p.searchStatus(), QStringLiteral("Achou 2 págs. contendo \"roupa\""));

    // A text spread over two lines of a page is found too: the whole page is searched.
    EXPECT_EQ(p.search(QStringLiteral("LAVADA\nROUPA"), pageText).size(), 1u);

    p.search(QStringLiteral("roupa"), pageText);
    // tagFoundPages(true) marks exactly the found pages; false marks exactly the others.
    p.tagFoundPages(true);
    EXPECT_EQ(markedNumbers(p), (std::vector<int>{1, 3}));
    p.tagFoundPages(false);
    EXPECT_EQ(markedNumbers(p), (std::vector<int>{2, 4}));

    EXPECT_TRUE(p.search(QStringLiteral("sofá"), pageText).empty());
    EXPECT_EQ(p.searchStatus(), QStringLiteral("\"sofá\" não localizado"));
    // Searching for blank text finds nothing.
    EXPECT_TRUE(p.search(QStringLiteral(" "), pageText).empty());
    // The sizes 10 + 20 + 30 + 40 add up to 100, shown as 0,1Kb with a decimal comma.
    EXPECT_EQ(p.sizeStatus(), QStringLiteral("  4 págs., 0,1Kb"));
}

TEST(PreviewPages, zoomCommandsKeepTheZoomBetween25And300)
{
    auto p = tenPages();
    // Fit the height of a page 1100 high in a view 4000 high: 363 %, above the limit.
    p.applyZoomMode(-2, 1000, 4000, 850, 1100);
    // A fit may go above 300; zoomIn and zoomOut then bring it back into range.
    EXPECT_EQ(p.zoom(), 363);
    p.zoomIn();
    EXPECT_EQ(p.zoom(), 300);   // zooming in comes down to 300
    p.applyZoomMode(-1, 100, 4000, 850, 1100);
    // 11 is 100 against the page's 850, cut to a whole percent, and it stays below 25 until
    // zoomOut.
    EXPECT_EQ(p.zoom(), 11);
    EXPECT_EQ(p.zoomMode(), -1);
    p.zoomOut();
    EXPECT_EQ(p.zoom(), 25);    // zooming out goes up to 25
    // With a step of 0, zoomIn changes nothing; with a step of 20, two steps take 25 to 65.
    p.setZoomStep(0);
    p.zoomIn();
    EXPECT_EQ(p.zoom(), 25);
    p.setZoomStep(20);
    p.zoomIn();
    p.zoomIn();
    EXPECT_EQ(p.zoom(), 65);
    // Stepping the zoom keeps the zoom mode.
    EXPECT_EQ(p.zoomMode(), -1);
    p.zoom100();
    EXPECT_EQ(p.zoomStatus(), QStringLiteral("Zoom: 100%"));
}

TEST(PreviewPages, pageKeysAndWheelScrollThenTurnPages)
{
    struct Case {
        const char* name;
        int page;
        int position;
        bool fits;
        ScrollPlace (PreviewPages::*move)(int, bool);
        int wantPage;
        int wantPosition;
    };
    const Case cases[] = {
        {"PgDn fits", 2, 40, true, &PreviewPages::pageDown, 3, 40},
        {"PgDn tall", 2, 40, false, &PreviewPages::pageDown, 2, 255},
        {"PgDn tall bottom", 2, 255, false, &PreviewPages::pageDown, 3, 0},
        {"PgDn last", 3, 255, false, &PreviewPages::pageDown, 3, 255},
        {"PgUp tall top", 2, 0, false, &PreviewPages::pageUp, 1, 255},
        {"PgUp first", 1, 100, false, &PreviewPages::pageUp, 1, 0},
        {"wheel down", 2, 100, false, &PreviewPages::wheelDown, 2, 150},
        {"wheel down end", 2, 210, false, &PreviewPages::wheelDown, 3, 0},
        {"wheel up", 2, 100, false, &PreviewPages::wheelUp, 2, 50},
        {"wheel up top", 2, 50, false, &PreviewPages::wheelUp, 1, 255},
        {"wheel up fits", 2, 0, true, &PreviewPages::wheelUp, 1, 0},
    };
    // In these cases PgDn on a page that fits keeps the position on the next page, a tall page
    // scrolls to 255 before turning, the wheel moves by 50 within a page, and moves past the first
    // or last page stay put.
    for (const auto& c : cases) {
        PreviewPages p(std::vector<std::int64_t>(3, 1));
        p.showPage(c.page);
        const ScrollPlace place = (p.*c.move)(c.position, c.fits);
        EXPECT_EQ(place.page, c.wantPage) << c.name;
        EXPECT_EQ(place.position, c.wantPosition) << c.name;
        EXPECT_EQ(p.currentPage(), c.wantPage) << c.name;
    }
    PreviewPages one(std::vector<std::int64_t>{1});
    // Page numbers outside 1 to the page count are refused.
    EXPECT_FALSE(one.showPage(2));
    EXPECT_FALSE(one.showPage(0));
}

TEST(PreviewPages, listLayoutsOpenAsStoredOnlyWhileTheBuiltLayoutIsUnchanged)
{
    const auto keys = listLayoutKeys(QStringLiteral("ITPreviewer1"), QStringLiteral("List2"));
    // The key joins a fixed prefix and the two names with underscores, and the default key adds
    // "_Default".
    EXPECT_EQ(keys.key, QStringLiteral("ktBrowseFormat6_ITPreviewer1_List2"));
    EXPECT_EQ(keys.defaultKey, QStringLiteral("ktBrowseFormat6_ITPreviewer1_List2_Default"));

    const QString built = columnLayoutText({20, 50, 70});
    EXPECT_EQ(built, QStringLiteral("20,50,70"));
    struct Case {
        std::optional<QString> stored;
        std::optional<QString> storedDefault;
        QString open;
        bool storeDefault;
    };
    // The stored layout opens only while the stored default matches the built layout; otherwise,
    // or when the stored layout is missing or blank, the built one opens and storeDefault asks for
    // it to be kept as the new default.
    const Case cases[] = {
        {QStringLiteral("20,80,90"), built, QStringLiteral("20,80,90"), false},
        {QStringLiteral("20,80,90"), QStringLiteral("20,50"), built, true},
        {std::nullopt, built, built, true},
        {QStringLiteral("  "), built, built, true},
    };
    for (const auto& c : cases) {
        bool storeDefault = false;
        EXPECT_EQ(layoutToOpen(c.stored, c.storedDefault, built, storeDefault), c.open);
        EXPECT_EQ(storeDefault, c.storeDefault);
    }
    // Parsing needs exactly the given count of whole numbers, and spaces after the commas are
    // allowed.
    EXPECT_EQ(parseColumnLayout(QStringLiteral("20, 80,90"), 3), (std::vector<int>{20, 80, 90}));
    EXPECT_FALSE(parseColumnLayout(QStringLiteral("20,80"), 3));
    EXPECT_FALSE(parseColumnLayout(QStringLiteral("20,x,90"), 3));
}
