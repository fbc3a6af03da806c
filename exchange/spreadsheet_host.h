#pragma once
// The spreadsheet host: carries out the members a workbook export needs (a new workbook,
// selecting cells and columns, column widths, alignment, font, cell texts, page set-up and
// saving) and writes the workbook with libxlsxwriter on SaveAs. Other members (opening a
// workbook, charts, macros ...) answer "não suportado".
//
// Cell texts are always stored as text, never read as formulas or numbers. Formats written to
// the selection apply to the cells of the last range or cell selected; a column selection
// only chooses the columns whose width is set.

#include "exchange/office_automation.h"

#include <map>
#include <memory>
#include <tuple>
#include <utility>

namespace exchange {

class SpreadsheetHost final : public AutomationHost {
public:
    SpreadsheetHost();
    ~SpreadsheetHost() override;

    AutomationAnswer create(const QString& programId) override;
    void setLocale(int) override {}
    void setReportExceptions(bool) override {}
    void deactivate() override;
    AutomationAnswer read(const AutomationMember& member) override;
    AutomationAnswer invoke(const AutomationMember& member,
                            const std::optional<AutomationValue>& payload) override;
    AutomationAnswer write(const AutomationMember& member, const AutomationValue& value) override;

    // Parses "A1", "h003", "AB12" into a 0-based row and column; "A1:C4" gives its first cell.
    static std::optional<std::pair<int, int>> cellAddress(const QString& address);

private:
    struct Format {
        bool bold = false;
        bool italic = false;
        bool underline = false;
        QString font;
        int size = 0;
        int colorIndex = 0;
        int align = 0;     // 0 general, 2 left, 3 centre, 4 right
        friend bool operator==(const Format&, const Format&) = default;
        friend bool operator<(const Format& a, const Format& b)
        {
            return std::tie(a.bold, a.italic, a.underline, a.font, a.size, a.colorIndex, a.align)
                < std::tie(b.bold, b.italic, b.underline, b.font, b.size, b.colorIndex, b.align);
        }
    };
    struct Cell {
        QString text;
        Format format;
    };
    struct Sheet;

    AutomationAnswer unsupported(const AutomationMember& member) const;
    AutomationAnswer needWorkbook() const;
    AutomationAnswer selectRange(const QString& range);
    AutomationAnswer setFormat(const QString& what, const AutomationValue& value);
    AutomationAnswer setPageSetup(const QString& what, const AutomationValue& value);
    AutomationAnswer save(const QString& file) const;

    bool m_running = false;
    std::unique_ptr<Sheet> m_sheet;
};

} // namespace exchange
