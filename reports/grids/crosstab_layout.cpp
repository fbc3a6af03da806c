// Measuring, placing and drawing a grid.
//
// A page, from the top of its body: the report title, the header line (row heading, the band's
// column titles, the totals heading in the last band), the rows (title, one cell per column of
// the band, the row total in the last band), and after the band's last row the line of column
// totals (with the grand total in the last band). Every cell is boxed. A band is the run of
// columns that fits beside the row titles; the row totals go in the last band, which starts a
// band of its own when they do not fit beside its columns. A row goes on a page when it fits
// above the body's bottom (the first row of a page always does); the totals line that does not
// fit opens a new page with the header line.
#include "reports/grids/crosstab_layout.h"

#include "platform/picture/picture.h"
#include "reports/grids/grid_members.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace reports::grids {

using platform::report::Align;
using platform::report::BoxItem;
using platform::report::FontSpec;
using platform::report::ImageItem;
using platform::report::Page;
using platform::report::TextItem;

namespace {

// Fixed page margins in Mils; only headerExtra and bottomReserve from the settings move the body's
// top and bottom.
constexpr Mils LeftMargin = 400;
constexpr Mils RightMargin = 400;
constexpr Mils TopMargin = 300;
constexpr Mils BottomMargin = 400;
constexpr Mils HeaderDesignHeight = 700;
// Padding and pens keep their size when the fonts shrink, which is why layoutCrosstab leaves them
// out of its shrink ratio.
constexpr Mils PadX = 30;            // inside a box, each side
constexpr Mils PadY = 15;
constexpr Mils BoxPen = 5;
constexpr Mils MarkPen = 15;
constexpr Mils MarkInset = 12;
// The pen style of dotted marks (0 is solid).
constexpr int DottedPen = 6;
// Fitting to the page never shrinks the fonts below 30 percent of their size.
constexpr double MinFontPercent = 30;
// Measuring runs at most three times; the last measure is kept even if the grid still does not
// fit.
constexpr int MaxFitPasses = 3;
// Green marks a total equal to the largest value or quantity and red the smallest, as the page
// header's legend says.
constexpr std::uint32_t Green = 0x008000;
constexpr std::uint32_t Red = 0xFF0000;

// Indexed by month - 1 in columnTitle.
const QString MonthAbbreviations[] = {
    QStringLiteral("JAN/"), QStringLiteral("FEV/"), QStringLiteral("MAR/"), QStringLiteral("ABR/"),
    QStringLiteral("MAI/"), QStringLiteral("JUN/"), QStringLiteral("JUL/"), QStringLiteral("AGO/"),
    QStringLiteral("SET/"), QStringLiteral("OUT/"), QStringLiteral("NOV/"), QStringLiteral("DEZ/")};

// Indexed by month - 1 in titleSuffix for grids with day columns.
const QString MonthNames[] = {
    QStringLiteral("Janeiro"), QStringLiteral("Fevereiro"), QStringLiteral("Março"),
    QStringLiteral("Abril"), QStringLiteral("Maio"), QStringLiteral("Junho"),
    QStringLiteral("Julho"), QStringLiteral("Agôsto"), QStringLiteral("Setembro"),
    QStringLiteral("Outubro"), QStringLiteral("Novembro"), QStringLiteral("Dezembro")};

bool overflowed(const QString& text)
{
    // A text made only of '#' is how the picture shows a figure it cannot hold; an empty text is
    // not counted as an overflow.
    return !text.isEmpty() && text.count(u'#') == text.size();
}

// A figure through its picture. A figure wider than the picture (the quantity of a total over a
// long period) would print as "###": it takes the picture widened just enough to hold it, and
// its column grows with it. A figure that fits keeps its picture's look.
QString format(const QString& picture, std::int64_t raw)
{
    QString text = platform::formatPicture(picture, raw, 2);
    if (overflowed(text)) {
        // The first run of digits in the picture is taken as its width. Widths one to sixteen
        // larger are tried in turn and the first that holds the figure is kept; if none does, the
        // '#' text stays.
        static const QRegularExpression size(QStringLiteral("\\d+"));
        const QRegularExpressionMatch m = size.match(picture);
        if (m.hasMatch()) {
            const QString digits = m.captured();
            // A leading zero is kept: "09" is tried as "010", "011" and so on, while "9" becomes
            // "10", "11".
            const bool zeros = digits.size() > 1 && digits.startsWith(u'0');
            for (int width = digits.toInt() + 1; width <= digits.toInt() + 16; ++width) {
                QString wider = picture;
                wider.replace(m.capturedStart(), m.capturedLength(),
                              (zeros ? QStringLiteral("0") : QString()) + QString::number(width));
                const QString widened = platform::formatPicture(wider, raw, 2);
                if (!overflowed(widened)) {
                    text = widened;
                    break;
                }
            }
        }
    }
    // Trimmed so a picture's padding does not count in a column's measured width.
    return text.trimmed();
}

// What one box of the grid shows: a value and its quantity, a suppressed figure, or an empty
// cell's text.
struct BoxText {
    QString number;
    QString extra;
    // Selects the font and, for texts that are not figures, the alignment the box uses.
    LookSet numberLook = LookSet::Cell;
    std::int64_t value = 0;
    std::int64_t quantity = 0;
    bool figure = false;          // a value (not suppressed or empty): marks may apply
};

// Everything measured for one font percentage.
class Measure {
public:
    // Holds references only, so the LayoutInput, its settings and the measurer must outlive it.
    Measure(const LayoutInput& in, TextMeasurer& m, double percent)
        : in(in), s(*in.settings), m(m), percent(percent)
    {
    }

    FontSpec font(LookSet set) const
    {
        FontSpec f = s.look(set).font;
        // Every look but the report title is drawn at cellFontSize scaled by the percentage; for
        // example size 10 at 80 percent gives 8 points. The title keeps its own size.
        if (set != LookSet::ReportTitle)
            f.pointSize = s.cellFontSize * percent / 100;
        return f;
    }
    FontSpec quantityFont() const
    {
        FontSpec f;
        // Quantities use a fixed bold 8-point font, scaled like the cells.
        f.pointSize = 8 * percent / 100;
        f.bold = true;
        return f;
    }
    Mils width(const QString& text, const FontSpec& f) const
    {
        // An empty text measures 0 without asking the measurer, so a column with no quantities has
        // an extra width of 0.
        return text.isEmpty() ? 0 : m.textWidth(text, f);
    }
    // The gap between a figure and its quantity shrinks with the text when the grid is fitted
    // to the page, so a month of days with kilos ("12,50") still fits across one page.
    Mils gap() const { return Mils(s.extraGap * 1000 * percent / 100); }

    BoxText cellText(const CrosstabFigures* cell) const
    {
        BoxText t;
        if (!cell) {
            // An empty cell shows the EmptyCell look's text, but with emptyAsValue it takes the
            // Cell look's font and alignment.
            t.numberLook = s.emptyAsValue ? LookSet::Cell : LookSet::EmptyCell;
            t.number = s.look(LookSet::EmptyCell).text.trimmed();
            return t;
        }
        // A cell whose count, taken as an absolute value, is below minCount shows the Suppressed
        // look's text instead of its figures.
        if (std::llabs(cell->count) < s.minCount) {
            t.numberLook = LookSet::Suppressed;
            t.number = s.look(LookSet::Suppressed).text.trimmed();
            return t;
        }
        return figures(*cell, LookSet::Cell, in.member->cellExtraPicture);
    }
    BoxText totalText(const CrosstabFigures& f, LookSet look, const QString& extraPicture) const
    {
        // Totals compare the signed count with minCount and show suppressText, not the Suppressed
        // look's text.
        if (f.count < s.minCount) {
            BoxText t;
            t.numberLook = LookSet::Suppressed;
            t.number = s.suppressText;
            return t;
        }
        return figures(f, look, extraPicture);
    }
    BoxText figures(const CrosstabFigures& f, LookSet look, const QString& extraPicture) const
    {
        BoxText t;
        t.numberLook = look;
        t.number = format(s.look(look).picture, f.value);
        t.value = f.value;
        t.quantity = f.quantity;
        t.figure = true;
        // A quantity of zero or less prints no extra part.
        if (f.quantity > 0)
            t.extra = format(extraPicture, f.quantity);
        return t;
    }
    // Raises a column's number and extra parts to what the box text needs.
    void fit(ColumnPlace& c, const BoxText& t) const
    {
        // Widths only grow, so after every cell and total a column is as wide as its widest number
        // and its widest quantity.
        c.numberWidth = std::max(c.numberWidth, width(t.number, font(t.numberLook)));
        c.extraWidth = std::max(c.extraWidth, width(t.extra, quantityFont()));
    }
    static void close(ColumnPlace& c, Mils headWidth, Mils gap)
    {
        // For example number 900, extra 400 and gap 100 give content 1400; with a 1200 heading the
        // column is 1400 + 60 = 1460.
        const Mils content = c.numberWidth + (c.extraWidth > 0 ? gap + c.extraWidth : 0);
        c.width = std::max(headWidth, content) + 2 * PadX;
    }
    Mils lineHeight(std::initializer_list<FontSpec> fonts) const
    {
        Mils h = 0;
        for (const FontSpec& f : fonts)
            h = std::max(h, m.lineHeight(f));
        // A line is as tall as its tallest font plus the padding above and below.
        return h + 2 * PadY;
    }

    const LayoutInput& in;
    const CrosstabSettings& s;
    TextMeasurer& m;
    double percent;
};

// Sizes, bands and pages for one font percentage.
void measure(const LayoutInput& in, TextMeasurer& m, CrosstabLayout& l)
{
    const Measure me(in, m, l.fontPercent);
    const CrosstabSettings& s = *in.settings;
    const CrosstabModel& model = *in.model;
    const int rows = int(model.rows().size());
    const int cols = int(model.columns().size());

    const FontSpec titleFont = me.font(LookSet::ReportTitle);
    const QString title = s.look(LookSet::ReportTitle).text.trimmed();
    // A title that is not printable or is blank gets height 0, which drops the whole title block
    // from both page planning and drawing.
    l.titleHeight = s.look(LookSet::ReportTitle).printable && !title.isEmpty()
                        ? m.lineHeight(titleFont)
                        : 0;
    l.headerLineHeight =
        me.lineHeight({me.font(LookSet::RowTitleHead), me.font(LookSet::ColHead),
                       me.font(LookSet::RowTotalHead)});
    l.totalsLineHeight = me.lineHeight({me.font(LookSet::TotalsTitle), me.font(LookSet::ColTotal),
                                        me.font(LookSet::GrandTotalCell), me.quantityFont()});
    const Mils rowHeight =
        me.lineHeight({me.font(LookSet::RowTitle), me.font(LookSet::Cell), me.quantityFont()});
    // Every row gets the same height.
    l.rowHeights.assign(std::size_t(rows), rowHeight);

    // The row-title column is as wide as the widest of its heading, the totals title and every row
    // title.
    Mils titleWidth = me.width(s.look(LookSet::RowTitleHead).text, me.font(LookSet::RowTitleHead));
    titleWidth = std::max(
        titleWidth, me.width(s.look(LookSet::TotalsTitle).text, me.font(LookSet::TotalsTitle)));
    for (const CrosstabRow& r : model.rows())
        titleWidth = std::max(titleWidth, me.width(r.title, me.font(LookSet::RowTitle)));
    l.rowTitleWidth = titleWidth + 2 * PadX;

    // Columns are rebuilt from scratch on each fitting pass, since the font percentage changed.
    l.columns.assign(std::size_t(cols), {});
    for (int j = 0; j < cols; ++j) {
        ColumnPlace& c = l.columns[std::size_t(j)];
        for (int i = 0; i < rows; ++i)
            me.fit(c, me.cellText(model.cell(i, j)));
        if (s.showColTotals) {
            me.fit(c, me.totalText(model.columns()[std::size_t(j)].totals, LookSet::ColTotal,
                                   in.member->colExtraPicture));
        }
        const QString head =
            columnTitle(model.columns()[std::size_t(j)].key, in.member->dayColumns);
        Measure::close(c, me.width(head, me.font(LookSet::ColHead)), me.gap());
    }
    // Reset each pass; without row totals the total column keeps width 0.
    l.total = {};
    if (s.showRowTotals) {
        for (const CrosstabRow& r : model.rows())
            me.fit(l.total, me.totalText(r.totals, LookSet::RowTotal, in.member->rowExtraPicture));
        if (s.showGrandTotal) {
            me.fit(l.total, me.totalText(model.grand(), LookSet::GrandTotalCell,
                                         in.member->grandExtraPicture));
        }
        Measure::close(l.total,
                       me.width(s.look(LookSet::RowTotalHead).text, me.font(LookSet::RowTotalHead)),
                       me.gap());
    }

    // Bands across.
    l.error.clear();
    l.bands.clear();
    // A band is closed when the next column would pass the available width, unless it is the
    // band's first. A single column that is too wide stays in its band and sets the error. For
    // example, with 7000 available, row titles of 1500 and columns of 2000, columns 0 and 1 end at
    // 5500 and column 2 opens a new band at x = 1500.
    const Mils available = l.availableWidth();
    const QString tooWide = QStringLiteral(
        "O relatório é largo demais: nem uma coluna cabe na largura da página!||Tente uma "
        "destas opções: paisagem, ajustar à página ou papel maior.");
    Mils x = l.rowTitleWidth;
    int first = 0;
    for (int j = 0; j < cols; ++j) {
        ColumnPlace& c = l.columns[std::size_t(j)];
        if (x + c.width > available && j > first) {
            l.bands.emplace_back(first, j - 1);
            first = j;
            x = l.rowTitleWidth;
        }
        if (x + c.width > available)
            l.error = tooWide;
        c.x = x;
        // The band index is the count of bands closed before this column.
        c.band = int(l.bands.size());
        x += c.width;
    }
    // When the row totals do not fit after the last columns, those columns close their band and
    // the totals get a band of their own, with first = cols and so no columns.
    if (s.showRowTotals && x + l.total.width > available && cols > first) {
        l.bands.emplace_back(first, cols - 1);
        first = cols;
        x = l.rowTitleWidth;
    }
    if (s.showRowTotals && x + l.total.width > available)
        l.error = tooWide;
    l.total.x = x;
    l.total.band = int(l.bands.size());
    // The last band is always added, so there is at least one band even with no columns.
    l.bands.emplace_back(first, cols - 1);

    // Pages down, band by band.
    l.pages.clear();
    // One fifth of the title height above the title (when it is at least 40), then the title gap
    // and the title itself. PageDrawer::draw applies the same offsets.
    const Mils titleBlock =
        l.titleHeight == 0
            ? 0
            : Mils((l.titleHeight >= 40 ? l.titleHeight / 5 : 0) + s.titleGap * 1000 +
                   l.titleHeight);
    // The first row of every page, in every band, starts here.
    const Mils top = l.bodyTop + titleBlock + l.headerLineHeight;
    const bool totalsLine = s.showColTotals || s.showGrandTotal;
    for (int b = 0; b < l.bandCount(); ++b) {
        PagePlan page{b, 1, 0, 0, false};
        Mils y = top;
        for (int i = 0; i < rows; ++i) {
            const Mils h = l.rowHeights[std::size_t(i)];
            // A page's first row is placed even when it is too tall, so every page holds at least
            // one row.
            if (page.rowCount > 0 && y + h > l.bodyBottom) {
                l.pages.push_back(page);
                page = {b, page.pageInBand + 1, i, 0, false};
                y = top;
            }
            ++page.rowCount;
            y += h;
        }
        if (totalsLine) {
            // A totals line that does not fit gets a page with no rows (firstRow = rows), drawn as
            // the header line followed by the totals.
            if (page.rowCount > 0 && y + l.totalsLineHeight > l.bodyBottom) {
                l.pages.push_back(page);
                page = {b, page.pageInBand + 1, rows, 0, false};
            }
            page.totalsLine = true;
        }
        l.pages.push_back(page);
    }
}

// The width and height the grid needs at the current sizes.
std::pair<Mils, Mils> neededSize(const CrosstabLayout& l, const CrosstabSettings& s)
{
    // The whole grid as one band, used for the shrink ratio; the total column counts only with row
    // totals shown.
    Mils w = l.rowTitleWidth + (s.showRowTotals ? l.total.width : 0);
    for (const ColumnPlace& c : l.columns)
        w += c.width;
    Mils h = l.titleHeight + l.headerLineHeight + l.totalsLineHeight;
    for (const Mils r : l.rowHeights)
        h += r;
    return {w, h};
}

class PageDrawer {
public:
    // Uses the layout's final font percentage, so text drawn here matches the widths measured.
    PageDrawer(const LayoutInput& in, const CrosstabLayout& l, TextMeasurer& m)
        : in(in), l(l), me(in, m, l.fontPercent), s(*in.settings), model(*in.model),
          extremes(model.extremes())
    {
    }

    Page draw(const PagePlan& plan)
    {
        // The page is rebuilt on each call, so one drawer serves every plan.
        page = Page{};
        page.width = l.paper.width;
        page.height = l.paper.height;
        band = plan.band;
        // Only the last band carries the row-total column.
        lastBand = band == l.bandCount() - 1;
        pageHeader(plan);
        Mils y = l.bodyTop;
        if (l.titleHeight > 0) {
            const FontSpec f = me.font(LookSet::ReportTitle);
            // Same spacing as the title block in measure(), so the rows land where the plan put
            // them.
            y += l.titleHeight >= 40 ? l.titleHeight / 5 : 0;
            text(l.left, y, 0, l.titleHeight,
                 s.look(LookSet::ReportTitle).text.trimmed() + in.titleSuffix, f, Align::Left);
            y += Mils(s.titleGap * 1000) + l.titleHeight;
        }
        headerLine(y);
        y += l.headerLineHeight;
        for (int i = plan.firstRow; i < plan.firstRow + plan.rowCount; ++i) {
            row(i, y);
            y += l.rowHeights[std::size_t(i)];
        }
        if (plan.totalsLine)
            totals(y);
        // Filled in after every item is placed.
        page.text = page.plainText();
        return page;
    }

private:
    void pageHeader(const PagePlan& plan)
    {
        const Mils top = l.headerTop;
        // The logo is drawn only when its file exists.
        if (!in.logoFile.isEmpty() && QFileInfo::exists(in.logoFile))
            page.items.push_back(ImageItem{QRectF(l.left, top, 1000, 600), in.logoFile});
        FontSpec legend;
        legend.bold = true;
        const Mils x = l.left + 1200;
        // The legend is two filled boxes, the green one above the red one 220 lower; it is drawn
        // on every page, unlike the page number.
        for (const auto& [dy, colour, label] :
             {std::tuple(0, Green, QStringLiteral("MAIOR valor encontrado")),
              std::tuple(220, Red, QStringLiteral("MENOR valor encontrado"))}) {
            page.items.push_back(
                BoxItem{QRectF(x, top + dy + 20, 300, 140), double(MarkPen), colour, true,
                        platform::report::White});
            text(x + 380, top + dy, 0, 0, label, legend, Align::Left);
        }
        FontSpec label;
        label.pointSize = 9;
        if (!s.showPageNumbers)
            return;
        // For example page 2 of band 3 reads "Página:  2-3"; with one band only the page.
        const QString pageText = pageLabel(plan.pageInBand, plan.band + 1, l.bandCount() == 1);
        text(l.right - 2000, top, 2000, 0, pageText, label, Align::Right);
    }

    void headerLine(Mils y)
    {
        const Mils h = l.headerLineHeight;
        const auto [first, last] = l.bands[std::size_t(band)];
        box(l.left, y, l.rowTitleWidth, h);
        if (s.look(LookSet::RowTitleHead).printable) {
            padded(l.left, y, l.rowTitleWidth, s.look(LookSet::RowTitleHead).text,
                   LookSet::RowTitleHead);
        }
        for (int j = first; j <= last; ++j) {
            const ColumnPlace& c = l.columns[std::size_t(j)];
            box(l.left + c.x, y, c.width, h);
            padded(l.left + c.x, y, c.width,
                   columnTitle(model.columns()[std::size_t(j)].key, in.member->dayColumns),
                   LookSet::ColHead);
        }
        if (s.showRowTotals && lastBand) {
            box(l.left + l.total.x, y, l.total.width, h);
            padded(l.left + l.total.x, y, l.total.width, s.look(LookSet::RowTotalHead).text,
                   LookSet::RowTotalHead);
        }
    }

    void row(int i, Mils y)
    {
        const Mils h = l.rowHeights[std::size_t(i)];
        const CrosstabRow& r = model.rows()[std::size_t(i)];
        box(l.left, y, l.rowTitleWidth, h);
        padded(l.left, y, l.rowTitleWidth, r.title, LookSet::RowTitle);
        const auto [first, last] = l.bands[std::size_t(band)];
        for (int j = first; j <= last; ++j)
            figureBox(l.columns[std::size_t(j)], y, h, me.cellText(model.cell(i, j)), {});
        if (s.showRowTotals && lastBand) {
            // Row-total values are marked with the member's pen style and their quantities with
            // the dotted pen.
            const BoxText t = me.totalText(r.totals, LookSet::RowTotal, in.member->rowExtraPicture);
            // The row-total quantities are marked with a dotted pen in every grid.
            figureBox(l.total, y, h, t,
                      Marks{extremes.minRowValue, extremes.maxRowValue, in.member->markPenStyle,
                            extremes.minRowQuantity, extremes.maxRowQuantity,
                            in.member->rowExtraPicture, DottedPen});
        }
    }

    void totals(Mils y)
    {
        const Mils h = l.totalsLineHeight;
        box(l.left, y, l.rowTitleWidth, h);
        padded(l.left, y, l.rowTitleWidth, s.look(LookSet::TotalsTitle).text,
               LookSet::TotalsTitle);
        // Column totals use the member's pen style for both value and quantity marks.
        if (s.showColTotals) {
            const auto [first, last] = l.bands[std::size_t(band)];
            for (int j = first; j <= last; ++j) {
                const BoxText t = me.totalText(model.columns()[std::size_t(j)].totals,
                                               LookSet::ColTotal, in.member->colExtraPicture);
                figureBox(l.columns[std::size_t(j)], y, h, t,
                          Marks{extremes.minColValue, extremes.maxColValue,
                                in.member->markPenStyle, extremes.minColQuantity,
                                extremes.maxColQuantity, in.member->colExtraPicture,
                                in.member->markPenStyle});
            }
        }
        // The grand total sits in the row-total column, so it needs row totals too and the last
        // band; it is never marked.
        if (s.showGrandTotal && s.showRowTotals && lastBand) {
            figureBox(l.total, y, h,
                      me.totalText(model.grand(), LookSet::GrandTotalCell,
                                   in.member->grandExtraPicture),
                      {});
        }
    }

    // The extremes a total is compared with, on the texts as printed.
    struct Marks {
        std::int64_t minValue = 0, maxValue = 0;
        int penStyle = 0;
        std::int64_t minQuantity = 0, maxQuantity = 0;
        QString quantityPicture;
        int quantityPenStyle = 0;
        // Only the full constructor turns marking on; the {} passed for plain boxes leaves it off.
        bool on = false;
        Marks() = default;
        Marks(std::int64_t a, std::int64_t b, int pen, std::int64_t c, std::int64_t d, QString p,
              int quantityPen)
            : minValue(a), maxValue(b), penStyle(pen), minQuantity(c), maxQuantity(d),
              quantityPicture(std::move(p)), quantityPenStyle(quantityPen), on(true)
        {
        }
    };

    void figureBox(const ColumnPlace& c, Mils y, Mils h, const BoxText& t, const Marks& marks)
    {
        const Mils x = l.left + c.x;
        box(x, y, c.width, h);
        const Mils extraPart = c.extraWidth > 0 ? me.gap() + c.extraWidth : 0;
        // The number ends where the quantity part begins. For example x 0, width 1460, quantity
        // part 500 and number 900 put it at 1460 - 30 - 500 - 900 = 30.
        const Mils numberX = x + c.width - PadX - extraPart - c.numberWidth;
        text(numberX, y + PadY, c.numberWidth, 0, t.number, me.font(t.numberLook),
             t.figure ? Align::Right : s.look(t.numberLook).align);
        if (!t.extra.isEmpty()) {
            FontSpec q = me.quantityFont();
            text(x + c.width - PadX - c.extraWidth, y + PadY, c.extraWidth, 0, t.extra, q,
                 Align::Right);
        }
        if (!marks.on || !t.figure)
            return;
        const QString& valuePicture = s.look(t.numberLook).picture;
        // Comparing the printed texts makes two values that print alike count as equal, so every
        // total that shows the extreme figure gets marked.
        const auto same = [](const QString& picture, std::int64_t a, std::int64_t b) {
            return format(picture, a) == format(picture, b);
        };
        // Both comparisons run in turn: a total equal to both extremes is marked green.
        std::optional<std::uint32_t> valueMark;
        if (same(valuePicture, t.value, marks.minValue))
            valueMark = Red;
        if (same(valuePicture, t.value, marks.maxValue))
            valueMark = Green;
        if (valueMark)
            mark(numberX, y, c.numberWidth, h, *valueMark, marks.penStyle);
        std::optional<std::uint32_t> quantityMark;
        // A quantity is compared only when it is printed.
        if (!t.extra.isEmpty() && same(marks.quantityPicture, t.quantity, marks.minQuantity))
            quantityMark = Red;
        if (!t.extra.isEmpty() && same(marks.quantityPicture, t.quantity, marks.maxQuantity))
            quantityMark = Green;
        if (quantityMark)
            mark(x + c.width - PadX - c.extraWidth, y, c.extraWidth, h, *quantityMark,
                 marks.quantityPenStyle);
    }

    // A mark around a figure; a dotted pen is drawn thinner.
    void mark(Mils x, Mils y, Mils w, Mils h, std::uint32_t colour, int penStyle)
    {
        const double pen = penStyle == DottedPen ? MarkPen / 2.0 : double(MarkPen);
        // The mark reaches half the padding past the figure on each side and stays inset from the
        // box's top and bottom.
        const QRectF around(x - PadX / 2, y + MarkInset, w + PadX, h - 2 * MarkInset);
        page.items.push_back(BoxItem{around, pen, colour, false, platform::report::White});
    }

    void box(Mils x, Mils y, Mils w, Mils h)
    {
        page.items.push_back(
            BoxItem{QRectF(x, y, w, h), double(BoxPen), platform::report::Black, false,
                    platform::report::White});
    }

    void padded(Mils x, Mils y, Mils w, const QString& t, LookSet set)
    {
        text(x + PadX, y + PadY, w - 2 * PadX, 0, t, me.font(set), s.look(set).align);
    }

    void text(Mils x, Mils y, Mils w, Mils h, const QString& t, const FontSpec& f, Align a)
    {
        // Blank text adds no item.
        if (t.trimmed().isEmpty())
            return;
        // A width below 0, as from padding a very narrow box, is drawn as 0.
        page.items.push_back(TextItem{QRectF(x, y, std::max<Mils>(w, 0), h), t, f, a});
    }

    const LayoutInput& in;
    const CrosstabLayout& l;
    const Measure me;
    const CrosstabSettings& s;
    const CrosstabModel& model;
    const CrosstabExtremes extremes;
    Page page;
    int band = 0;
    bool lastBand = true;
};

} // namespace

QString columnTitle(const QString& key, bool dayColumns)
{
    if (dayColumns)
        return key.trimmed();
    bool ok = false;
    // Characters 4 and 5 of the key are the month and the first four are the year, so "202403"
    // becomes "MAR/2024"; a key whose month does not read as 1 to 12 is shown trimmed.
    const int month = key.mid(4, 2).trimmed().toInt(&ok);
    if (!ok || month < 1 || month > 12)
        return key.trimmed();
    return MonthAbbreviations[month - 1] + key.left(4);
}

QString titleSuffix(const GridMember& member, const QString& cliente1, int month)
{
    QString client = cliente1;
    // Only trailing spaces are removed.
    while (client.endsWith(u' '))
        client.chop(1);
    if (!member.dayColumns)
        return QStringLiteral(" - ") + (client.isEmpty() ? QStringLiteral("GERAL") : client);
    // For example client "LOJA " and month 3 give " - LOJA - Março"; a blank client gives " -
    // MENSAL - Março".
    QString suffix =
        QStringLiteral(" - ") + (client.isEmpty() ? QStringLiteral("MENSAL") : client);
    if (month >= 1 && month <= 12)
        suffix += QStringLiteral(" - ") + MonthNames[month - 1];
    return suffix;
}

QString pageLabel(int pageInBand, int band, bool oneBand)
{
    return oneBand ? QStringLiteral("Página:  %1").arg(pageInBand)
                   : QStringLiteral("Página:  %1-%2").arg(pageInBand).arg(band);
}

CrosstabLayout layoutCrosstab(const LayoutInput& in, TextMeasurer& measurer)
{
    const CrosstabSettings& s = *in.settings;
    CrosstabLayout l;
    l.paper = paperSize(s.paper, s.landscape);
    l.left = LeftMargin;
    l.right = l.paper.width - RightMargin;
    l.headerTop = TopMargin;
    // The body starts below the page header's design height plus any extra the settings ask for.
    l.bodyTop = TopMargin + HeaderDesignHeight + s.headerExtra;
    l.bodyBottom = l.paper.height - BottomMargin - s.bottomReserve;
    // A percentage from the settings outside 30 to 100 is clamped into that range.
    l.fontPercent = std::clamp(s.fontPercent, MinFontPercent, 100.0);
    for (l.fitPasses = 1;; ++l.fitPasses) {
        measure(in, measurer, l);
        // Only the text (and the gap between a figure and its quantity) shrinks: the boxes'
        // padding stays, so it is left out of the ratio.
        const auto [needW, needH] = neededSize(l, s);
        // Padding counts once per column plus the row-title and total columns, and once per row
        // plus the header and totals lines.
        const Mils padW = 2 * PadX * Mils(l.columns.size() + 2);
        const Mils padH = 2 * PadY * Mils(l.rowHeights.size() + 2) + Mils(s.titleGap * 1000);
        const auto ratio = [](Mils room, Mils need, Mils pad) {
            // Both sides are held at 1 or more, so a grid smaller than its padding never divides
            // by zero.
            return double(std::max<Mils>(room - pad, 1)) / double(std::max<Mils>(need - pad, 1));
        };
        double factor = 1;
        // Shrinking across happens only when the grid splits into bands or a column cannot fit
        // alone.
        if (s.fitWidth && (l.bandCount() > 1 || !l.error.isEmpty()))
            factor = std::min(factor, ratio(l.availableWidth(), needW, padW));
        // Shrinking down happens only when some band runs past one page.
        const bool pagesDown = std::any_of(l.pages.begin(), l.pages.end(),
                                           [](const PagePlan& p) { return p.pageInBand > 1; });
        if (s.fitHeight && pagesDown)
            factor = std::min(factor, ratio(l.bodyBottom - l.bodyTop, needH, padH));
        // The loop stops once the grid fits, after three passes, or at the minimum size, so the
        // layout returned may still use several bands or pages.
        if (factor >= 1 || l.fitPasses >= MaxFitPasses || l.fontPercent <= MinFontPercent)
            break;
        // For example 100 percent with a factor of 0.834 becomes 83, and the next pass measures at
        // 83.
        l.fontPercent = std::max(MinFontPercent, std::floor(l.fontPercent * factor));
    }
    return l;
}

std::vector<Page> drawCrosstab(const LayoutInput& in, const CrosstabLayout& layout,
                               TextMeasurer& measurer)
{
    std::vector<Page> pages;
    // A layout whose column cannot fit gives no pages at all; its error text stays in the layout.
    if (!layout.error.isEmpty())
        return pages;
    PageDrawer drawer(in, layout, measurer);
    for (const PagePlan& plan : layout.pages) {
        pages.push_back(drawer.draw(plan));
        // Pages are numbered 1, 2, … in plan order, which runs band by band.
        pages.back().number = int(pages.size());
    }
    return pages;
}

} // namespace reports::grids
