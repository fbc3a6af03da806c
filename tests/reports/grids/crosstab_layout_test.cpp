// The grid's page layout with a fake measurer (every character as wide as its font's size in
// tenths of a point times eight): column widths, bands across, page breaks down, the labels,
// the marks, the suppressed figures and the fit to the page.

#include "reports/grids/crosstab_layout.h"
#include "reports/grids/crosstab_settings.h"
#include "reports/grids/grid_members.h"

#include <gtest/gtest.h>

#include <set>

using namespace reports::grids;
using platform::report::BoxItem;
using platform::report::TextItem;

namespace {

class FakeMeasurer final : public TextMeasurer {
public:
    Mils textWidth(const QString& text, const platform::report::FontSpec& font) override
    {
        return Mils(text.size() * font.pointSize * 8);
    }
};

const GridMember& itemGrid()
{
    return *findGridMember(QStringLiteral("GradeMovimentoItensCT"));
}

// `rows` garments over `months` months of 2023 and 2024, every cell filled once.
CrosstabModel bigModel(int rows, int months)
{
    CrosstabModel model;
    for (int i = 0; i < rows; ++i) {
        for (int m = 0; m < months; ++m) {
            const QString key =
                QStringLiteral("%1%2").arg(2023 + m / 12).arg(m % 12 + 1).leftJustified(6);
            model.add(QStringLiteral("Roupa %1").arg(i, 3, 10, QLatin1Char('0')), key,
                      (i + 1) * 100 + m, 100);
        }
    }
    model.sort(RowOrder::Title);
    return model;
}

struct Laid {
    CrosstabSettings settings;
    CrosstabModel model;
    CrosstabLayout layout;
    std::vector<platform::report::Page> pages;
};

Laid lay(CrosstabModel model, CrosstabSettings settings)
{
    Laid l{std::move(settings), std::move(model), {}, {}};
    FakeMeasurer m;
    LayoutInput in{&itemGrid(), &l.settings, &l.model, QStringLiteral(" - GERAL"), {}};
    l.layout = layoutCrosstab(in, m);
    l.pages = drawCrosstab(in, l.layout, m);
    return l;
}

QStringList texts(const platform::report::Page& page)
{
    QStringList out;
    for (const auto& item : page.items) {
        if (const auto* t = std::get_if<TextItem>(&item))
            out << t->text;
    }
    return out;
}

} // namespace

TEST(CrosstabLayout, columnsAreAsWideAsTheirWidestFigureAndQuantity)
{
    CrosstabModel model;
    model.add(QStringLiteral("Camisa"), QStringLiteral("20231 "), 123456, 250);
    model.add(QStringLiteral("Calça"), QStringLiteral("20231 "), 500, 100);
    model.add(QStringLiteral("Calça"), QStringLiteral("20232 "), 700, 100);
    model.sort(RowOrder::Title);
    CrosstabSettings settings = defaultSettings(itemGrid());
    settings.extraGap = 0.04;
    const Laid l = lay(std::move(model), settings);
    ASSERT_TRUE(l.layout.error.isEmpty());
    // 8-point figures are 64 wide a character: January's total "1.239,56" (512) with its
    // quantity "3,50" (256) 40 apart, padded 30 each side; in February "7,00" and "1,00" are
    // wider together than the heading "FEV/2023" (512).
    ASSERT_EQ(l.layout.columns.size(), 2u);
    EXPECT_EQ(l.layout.columns[0].numberWidth, 512);
    EXPECT_EQ(l.layout.columns[0].extraWidth, 256);
    EXPECT_EQ(l.layout.columns[0].width, 512 + 40 + 256 + 60);
    EXPECT_EQ(l.layout.columns[1].width, 256 + 40 + 256 + 60);
    // The row titles' column: "Camisa" is the widest of the titles and headings.
    EXPECT_EQ(l.layout.rowTitleWidth, 6 * 64 + 60);
    EXPECT_EQ(l.layout.columns[0].x, l.layout.rowTitleWidth);
    EXPECT_EQ(l.layout.columns[1].x, l.layout.rowTitleWidth + l.layout.columns[0].width);
    ASSERT_EQ(l.pages.size(), 1u);
    const QStringList t = texts(l.pages[0]);
    for (const char* expected : {"Grade Movimento de Itens - GERAL", "Página:  1", "JAN/2023",
                                 "FEV/2023", "GERAL", "1.239,56", "3,50", "TOTAL", "1.246,56"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(expected))) << expected;
}

// Three months of a busy shop: the quantities of the row totals ("GERAL") and of the line of
// column totals ("TOTAL") are wider than the picture of a cell's quantity. They print whole, in
// columns as wide as they need, never as "###".
TEST(CrosstabLayout, totalsWiderThanTheQuantityPicturePrintWhole)
{
    CrosstabModel model;
    for (int i = 0; i < 20; ++i) {
        for (int month = 1; month <= 3; ++month)
            model.add(QStringLiteral("Roupa %1").arg(i, 2, 10, QLatin1Char('0')),
                      QStringLiteral("2023%1 ").arg(month), 150000, 620000);
    }
    model.sort(RowOrder::Title);
    const Laid l = lay(std::move(model), defaultSettings(itemGrid()));
    ASSERT_TRUE(l.layout.error.isEmpty());
    QStringList all;
    for (const auto& page : l.pages)
        all << texts(page);
    for (const QString& t : all)
        EXPECT_FALSE(t.contains(u'#')) << t.toStdString();
    // A cell "6.200,00" fits its picture; a row total "18.600,00", a column total
    // "124.000,00" and the grand total "372.000,00" are one and two characters wider.
    for (const char* expected : {"6.200,00", "18.600,00", "124.000,00", "372.000,00"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(expected))) << expected;
    // 8-point bold quantities are 64 wide a character.
    EXPECT_EQ(l.layout.total.extraWidth, 10 * 64);
    for (const ColumnPlace& c : l.layout.columns)
        EXPECT_EQ(c.extraWidth, 10 * 64);
}

TEST(CrosstabLayout, wideGridsGoAcrossInBandsAndDownInPages)
{
    const Laid l = lay(bigModel(90, 24), defaultSettings(itemGrid()));
    ASSERT_TRUE(l.layout.error.isEmpty());
    const int bands = l.layout.bandCount();
    ASSERT_GT(bands, 1);
    // Every column is in one band, bands follow each other, positions grow within a band and
    // each band fits the printable width; the row totals sit in the last band.
    int next = 0;
    for (int b = 0; b < bands; ++b) {
        const auto [first, last] = l.layout.bands[std::size_t(b)];
        EXPECT_EQ(first, next);
        Mils right = l.layout.rowTitleWidth;
        for (int j = first; j <= last; ++j) {
            EXPECT_EQ(l.layout.columns[std::size_t(j)].x, right);
            right += l.layout.columns[std::size_t(j)].width;
        }
        if (b == bands - 1)
            right += l.layout.total.width;
        EXPECT_LE(right, l.layout.availableWidth()) << b;
        next = last + 1;
    }
    EXPECT_EQ(next, 24);
    // Down: each band's pages take every row once, in order, none below the body's bottom,
    // and the last page of each band closes with the totals line.
    const Mils titleBlock = l.layout.titleHeight / 5 + 100 + l.layout.titleHeight;
    for (int b = 0; b < bands; ++b) {
        int row = 0;
        int pageInBand = 0;
        for (const PagePlan& p : l.layout.pages) {
            if (p.band != b)
                continue;
            EXPECT_EQ(p.pageInBand, ++pageInBand);
            EXPECT_EQ(p.firstRow, row);
            Mils bottom = l.layout.bodyTop + titleBlock + l.layout.headerLineHeight;
            for (int i = p.firstRow; i < p.firstRow + p.rowCount; ++i)
                bottom += l.layout.rowHeights[std::size_t(i)];
            if (p.totalsLine)
                bottom += l.layout.totalsLineHeight;
            EXPECT_LE(bottom, l.layout.bodyBottom);
            row += p.rowCount;
        }
        EXPECT_EQ(row, 90);
        EXPECT_GT(pageInBand, 1);
    }
    // Labels restart in each band: "Página:  2-1" is the second page of the first band.
    ASSERT_EQ(l.pages.size(), l.layout.pages.size());
    EXPECT_TRUE(texts(l.pages[1]).contains(QStringLiteral("Página:  2-1")));
    EXPECT_TRUE(texts(l.pages.back()).contains(
        QStringLiteral("Página:  %1-%2").arg(l.layout.pages.back().pageInBand).arg(bands)));
    EXPECT_FALSE(texts(l.pages[0]).contains(QStringLiteral("GERAL")));
    EXPECT_TRUE(texts(l.pages.back()).contains(QStringLiteral("GERAL")));
}

TEST(CrosstabLayout, totalsLineThatDoesNotFitOpensAPageWithTheHeader)
{
    // Find a row count whose rows just fill the first page.
    for (int rows = 20; rows < 60; ++rows) {
        const Laid l = lay(bigModel(rows, 3), defaultSettings(itemGrid()));
        ASSERT_EQ(l.layout.bandCount(), 1);
        if (l.layout.pages.size() == 2 && l.layout.pages[1].rowCount == 0) {
            EXPECT_FALSE(l.layout.pages[0].totalsLine);
            EXPECT_TRUE(l.layout.pages[1].totalsLine);
            const QStringList t = texts(l.pages[1]);
            EXPECT_TRUE(t.contains(QStringLiteral("JAN/2023")));
            EXPECT_TRUE(t.contains(QStringLiteral("TOTAL")));
            return;
        }
    }
    FAIL() << "no row count filled a page exactly";
}

TEST(CrosstabLayout, fittingShrinksTheFontsUntilOneBandHoldsEveryColumn)
{
    CrosstabSettings fit = defaultSettings(itemGrid());
    fit.fitWidth = true;
    const Laid l = lay(bigModel(10, 18), fit);
    EXPECT_TRUE(l.layout.error.isEmpty());
    EXPECT_EQ(l.layout.bandCount(), 1);
    EXPECT_LT(l.layout.fontPercent, 100);
    EXPECT_LE(l.layout.fitPasses, 3);
}

// A month of the monthly grid, every day with kilos ("2,50"): fitted to the page, its 31 days
// and the row totals stand in one band on one landscape page, every figure inside its box.
TEST(CrosstabLayout, aWholeMonthOfKilosFitsOnePage)
{
    const GridMember& monthly = *findGridMember(QStringLiteral("GradeMovimentoItens_M_CT"));
    CrosstabModel model;
    for (int i = 0; i < 10; ++i) {
        for (int d = 1; d <= 31; ++d)
            model.add(QStringLiteral("Roupa %1").arg(i, 2, 10, QLatin1Char('0')),
                      QStringLiteral("%1").arg(d, 2, 10, QLatin1Char('0')), 1000 + d, 250);
    }
    model.sort(RowOrder::Title);
    CrosstabSettings settings = defaultSettings(monthly);
    settings.fitWidth = true;
    settings.fitHeight = true;
    FakeMeasurer m;
    const LayoutInput in{&monthly, &settings, &model, QStringLiteral(" - MENSAL"), {}};
    const CrosstabLayout layout = layoutCrosstab(in, m);
    ASSERT_TRUE(layout.error.isEmpty());
    EXPECT_EQ(layout.bandCount(), 1) << layout.fontPercent;
    EXPECT_EQ(layout.pages.size(), 1u);
    const auto pages = drawCrosstab(in, layout, m);
    ASSERT_EQ(pages.size(), 1u);
    const QStringList t = texts(pages[0]);
    EXPECT_TRUE(t.contains(QStringLiteral("2,50")));        // a day's kilos
    EXPECT_TRUE(t.contains(QStringLiteral("77,50")));       // a garment's month
    EXPECT_TRUE(t.contains(QStringLiteral("775,00")));      // the month's
    // Every text within its box's width (or the page's, for the headings).
    for (const auto& item : pages[0].items) {
        if (const auto* text = std::get_if<TextItem>(&item); text && text->rect.width() > 0) {
            EXPECT_LE(m.textWidth(text->text, text->font), text->rect.width() + 1)
                << text->text.toStdString();
        }
    }
    EXPECT_LE(layout.rowTitleWidth + layout.total.width + [&] {
        Mils w = 0;
        for (const ColumnPlace& c : layout.columns)
            w += c.width;
        return w;
    }(), layout.availableWidth());
}

TEST(CrosstabLayout, aGridTooWideForOneColumnPrintsNothing)
{
    CrosstabModel model;
    model.add(QString(80, u'W'), QStringLiteral("20231 "), 100, 100);
    CrosstabSettings portrait = defaultSettings(itemGrid());
    portrait.landscape = false;
    portrait.cellFontSize = 16;
    const Laid l = lay(std::move(model), portrait);
    EXPECT_FALSE(l.layout.error.isEmpty());
    EXPECT_TRUE(l.pages.empty());
}

TEST(CrosstabLayout, marksAndSuppressedFigures)
{
    CrosstabModel model;
    model.add(QStringLiteral("Blusa"), QStringLiteral("20231 "), 1000, 100);
    model.add(QStringLiteral("Camisa"), QStringLiteral("20231 "), 3000, 200);
    model.add(QStringLiteral("Camisa"), QStringLiteral("20231 "), 1000, 100);
    model.sort(RowOrder::Title);
    CrosstabSettings s = defaultSettings(itemGrid());
    s.minCount = 2;
    const Laid l = lay(std::move(model), s);
    ASSERT_EQ(l.pages.size(), 1u);
    // Blusa's figures come from one row: suppressed; Camisa's from two.
    const QStringList t = texts(l.pages[0]);
    EXPECT_TRUE(t.contains(QStringLiteral("*")));
    EXPECT_TRUE(t.contains(QStringLiteral("40,00")));
    EXPECT_FALSE(t.contains(QStringLiteral("10,00")));
    // One column: its total and its quantity are both the smallest and the largest, and get
    // the green mark only; Blusa's total is suppressed, so no total is marked red.
    std::multiset<std::uint32_t> pens;
    for (const auto& item : l.pages[0].items) {
        if (const auto* b = std::get_if<BoxItem>(&item); b && b->penColor != 0)
            pens.insert(b->penColor);
    }
    // Green: the legend, the column total and its quantity, Camisa's total and its quantity.
    EXPECT_EQ(pens.count(0x008000), 5u);
    EXPECT_EQ(pens.count(0xFF0000), 1u);             // legend only: Blusa's total is suppressed
}

// The column-total quantities are marked with the grid's own pen (solid in four grids, dotted
// in the fabric grid), the row-total quantities with a dotted pen in every grid.
TEST(CrosstabLayout, quantityMarksTakeTheirGridsPen)
{
    for (const GridMember& member : gridMembers()) {
        CrosstabModel model;
        model.add(QStringLiteral("Blusa"), QStringLiteral("20231 "), 1000, 100);
        model.add(QStringLiteral("Camisa"), QStringLiteral("20231 "), 3000, 200);
        model.sort(RowOrder::Title);
        CrosstabSettings settings = defaultSettings(member);
        FakeMeasurer m;
        const LayoutInput in{&member, &settings, &model, QStringLiteral(" - GERAL"), {}};
        const CrosstabLayout layout = layoutCrosstab(in, m);
        const auto pages = drawCrosstab(in, layout, m);
        ASSERT_EQ(pages.size(), 1u) << member.procedureName.toStdString();
        // The marks: coloured boxes left white inside (the legend's are filled).
        std::vector<const BoxItem*> marks;
        double lowest = 0;
        for (const auto& item : pages[0].items) {
            if (const auto* b = std::get_if<BoxItem>(&item); b && b->penColor != 0 && !b->filled) {
                marks.push_back(b);
                lowest = std::max(lowest, b->rect.top());
            }
        }
        // A dotted pen is drawn at half the width of a solid one.
        constexpr double Solid = 15;
        constexpr double Dotted = Solid / 2;
        const double gridPen = member.markPenStyle == 0 ? Solid : Dotted;
        int totalsLine = 0;
        int dottedRowQuantities = 0;
        for (const BoxItem* b : marks) {
            if (b->rect.top() == lowest) {
                ++totalsLine;
                EXPECT_EQ(b->penWidth, gridPen) << member.procedureName.toStdString();
            } else if (b->penWidth == Dotted) {
                ++dottedRowQuantities;
            }
        }
        // One column: its total and its quantity are both marked green.
        EXPECT_EQ(totalsLine, 2) << member.procedureName.toStdString();
        EXPECT_GE(dottedRowQuantities, 2) << member.procedureName.toStdString();
    }
}

TEST(CrosstabLayout, titlesShowTheSelection)
{
    const GridMember& monthly = *findGridMember(QStringLiteral("GradeMovimentoItens_M_CT"));
    EXPECT_EQ(titleSuffix(itemGrid(), QStringLiteral("Ana Souza  "), 0),
              QStringLiteral(" - Ana Souza"));
    EXPECT_EQ(titleSuffix(itemGrid(), QString(), 0), QStringLiteral(" - GERAL"));
    EXPECT_EQ(titleSuffix(monthly, QString(), 8), QStringLiteral(" - MENSAL - Agôsto"));
    EXPECT_EQ(titleSuffix(monthly, QStringLiteral("Ana"), 13), QStringLiteral(" - Ana"));
    EXPECT_EQ(columnTitle(QStringLiteral("202313"), false), QStringLiteral("202313"));
    EXPECT_EQ(columnTitle(QStringLiteral("07    "), true), QStringLiteral("07"));
}
