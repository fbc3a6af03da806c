#pragma once
// The page layout of a grid: every element measured (through a text measurer, so tests measure
// with a fake one), the columns placed in bands across the page, the rows cut into pages down,
// and the finished pages drawn as display lists for the preview, the printer and the PDF.

#include "reports/grids/crosstab_model.h"
#include "reports/grids/crosstab_settings.h"

#include "platform/report/page.h"
#include "platform/report/report_layout.h"

#include <QString>

#include <vector>

namespace reports::grids {

using platform::report::Mils;

// How wide a text is in a font and how tall its line, in thousandths of an inch.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    virtual Mils textWidth(const QString& text, const platform::report::FontSpec& font) = 0;
    // The line of the report engine: 1.4 times the point size.
    virtual Mils lineHeight(const platform::report::FontSpec& font)
    {
        return platform::report::lineHeight(font);
    }
};

// A column title: "MAI/2023" for the key "20235 ", the key itself for a day or any key whose
// month is not 1 to 12.
QString columnTitle(const QString& key, bool dayColumns);
// What follows the report title: " - " and the client, or " - GERAL"; in the monthly grid
// " - " and the client or "MENSAL", then " - " and the month's name ("Agôsto" for August).
QString titleSuffix(const GridMember& member, const QString& cliente1, int month);

// What a layout is made for.
struct LayoutInput {
    const GridMember* member = nullptr;
    const CrosstabSettings* settings = nullptr;
    const CrosstabModel* model = nullptr;
    QString titleSuffix;
    QString logoFile;             // the shop's logo at the top left; empty or missing: none
};

struct ColumnPlace {
    Mils width = 0;               // the box
    Mils numberWidth = 0;         // the widest value
    Mils extraWidth = 0;          // the widest quantity beside it (0: none)
    Mils x = 0;                   // the box's left edge from the grid's left edge
    int band = 0;
};

// A page of the print: which band across, which rows, and whether the line of column totals
// closes it.
struct PagePlan {
    int band = 0;                 // from 0
    int pageInBand = 1;           // from 1
    int firstRow = 0;
    int rowCount = 0;
    bool totalsLine = false;
};

struct CrosstabLayout {
    QString error;                // not empty: the grid cannot be printed (too wide)
    double fontPercent = 100;     // after fitting
    int fitPasses = 0;
    platform::report::PaperSize paper;
    Mils left = 0, right = 0;     // the grid's printable span across the sheet
    Mils bodyTop = 0, bodyBottom = 0;
    Mils headerTop = 0;
    Mils titleHeight = 0;         // 0 when no title prints
    Mils headerLineHeight = 0;
    Mils totalsLineHeight = 0;
    Mils rowTitleWidth = 0;
    ColumnPlace total;            // the row-total column (x within the last band)
    std::vector<ColumnPlace> columns;
    std::vector<Mils> rowHeights;
    std::vector<std::pair<int, int>> bands;   // first and last column (last < first: none)
    std::vector<PagePlan> pages;

    Mils availableWidth() const { return right - left; }
    int bandCount() const { return int(bands.size()); }
};

// Measures the grid and places it, shrinking the fonts (at most three passes) when the
// settings ask it to fit the page's width or height.
CrosstabLayout layoutCrosstab(const LayoutInput& input, TextMeasurer& measurer);

// The pages of a layout without error, in print order: band by band, each from its first row.
std::vector<platform::report::Page> drawCrosstab(const LayoutInput& input,
                                                 const CrosstabLayout& layout,
                                                 TextMeasurer& measurer);

// "Página:  3" for a one-band grid, "Página:  3-2" for page 3 of band 2.
QString pageLabel(int pageInBand, int band, bool oneBand);

} // namespace reports::grids
