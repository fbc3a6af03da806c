#pragma once
// The print settings of a grid report: the look of each kind of element (fonts, texts,
// pictures), which totals are printed, the least count a figure needs to be shown, the paper
// and how the grid is fitted. Kept per report in "GRADES.INI" of the crosstab folder.

#include "platform/report/report_layout.h"

#include <QString>

#include <array>

namespace shell {
struct AppState;
}

namespace reports::grids {

struct GridMember;

// The kinds of element, each with its own look.
enum class LookSet {
    RowTitle, RowTotal, TotalExtra, RowTotalHead, RowTitleHead, ColHead, ColTotal, TotalsTitle,
    ReportTitle, Cell, Cell2, CellExtra, GrandTotalCell, EmptyCell, Suppressed,
};
inline constexpr int LookSetCount = 15;

struct ElementLook {
    platform::report::FontSpec font;   // the size of the grid's elements comes from cellFontSize
    QString text;                      // the set's fixed text (title, headings, empty cell …)
    QString picture;                   // the picture of its numbers
    platform::report::Align align = platform::report::Align::Left;
    bool printable = true;
};

enum class PaperKind { A4, Letter, Legal, A3 };
enum class RowOrder { Title, TotalDescending };

struct CrosstabSettings {
    std::array<ElementLook, LookSetCount> looks;
    int minCount = 0;                  // a figure counted from fewer rows prints suppressText
    QString suppressText = QStringLiteral("*");
    bool showRowTotals = true;
    bool showColTotals = true;
    bool showGrandTotal = true;
    bool showPageNumbers = true;
    bool emptyAsValue = false;         // empty cells take a value's look and its extra
    double extraGap = 0.08;            // inches between a number and its quantity
    double titleGap = 0.10;            // inches below the report title
    double cellFontSize = 8;           // points of every grid element but the title
    double fontPercent = 100;          // the fit to the page shrinks it
    platform::report::Mils headerExtra = 0;
    platform::report::Mils bottomReserve = 0;
    bool fitWidth = false;             // shrink until every column fits across one page
    bool fitHeight = false;            // shrink until every row fits down one page
    bool landscape = true;
    PaperKind paper = PaperKind::A4;
    int copies = 1;
    bool preview = true;
    RowOrder rowOrder = RowOrder::Title;

    ElementLook& look(LookSet set) { return looks[std::size_t(set)]; }
    const ElementLook& look(LookSet set) const { return looks[std::size_t(set)]; }
};

// The settings a report starts with: its title, row heading "Roupa"/"Roupa/Tecido"/"Cliente",
// the totals heading "GERAL", the totals title "TOTAL", Arial 8, A4 landscape.
CrosstabSettings defaultSettings(const GridMember& member);

// The sheet of a paper kind, turned for landscape.
platform::report::PaperSize paperSize(PaperKind paper, bool landscape);
QString paperName(PaperKind paper);

// Reads the member's settings from section [procedure name] of `iniPath`, each key missing or
// unreadable taking its default. Writes them back; false when the file could not be written
// (nothing changes then).
CrosstabSettings loadSettings(const GridMember& member, const QString& iniPath);
bool saveSettings(const GridMember& member, const CrosstabSettings& settings,
                  const QString& iniPath);
// The settings file in the crosstab folder: "GRADES.INI".
QString settingsFile(const QString& crosstabFolder);

// The grid reports' work folder, which the program's start sets to the program folder's
// "CWRDAT2/"; kept in the program's state. Empty: the grid report takes the program folder's
// "CWRDAT2".
struct CrosstabFolder {
    QString path;
};
CrosstabFolder& crosstabFolder(shell::AppState& app);

} // namespace reports::grids
