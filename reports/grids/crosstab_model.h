#pragma once
// The crosstab of a grid report: one entry per row value, one per column value and one per
// (row, column) pair met in the work rows, each with its count, its summed value and its
// summed extra figure; the grand totals; and the smallest and largest totals the marks show.
// Values are cents and quantities hundredths, in 64 bits: a year of a shop's work fits.

#include "reports/grids/crosstab_settings.h"
#include "reports/grids/grid_members.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace startup {
struct Work01Record;
}

namespace reports::grids {

struct CrosstabFigures {
    std::int64_t count = 0;       // work rows summed in
    std::int64_t value = 0;       // cents
    std::int64_t quantity = 0;    // hundredths (the row count of the order grids × 100)
};

struct CrosstabRow {
    QString title;
    CrosstabFigures totals;
};

struct CrosstabColumn {
    QString key;                  // WK01:ANOMES as written ("20235 ", "07    ")
    CrosstabFigures totals;
};

// Smallest and largest row and column totals and quantities (0 when there is no row).
struct CrosstabExtremes {
    std::int64_t minRowValue = 0, maxRowValue = 0;
    std::int64_t minColValue = 0, maxColValue = 0;
    std::int64_t minRowQuantity = 0, maxRowQuantity = 0;
    std::int64_t minColQuantity = 0, maxColQuantity = 0;
};

class CrosstabModel {
public:
    // Adds one work row to its row, column and cell.
    void add(const QString& rowTitle, const QString& columnKey, std::int64_t value,
             std::int64_t quantity);
    // Rows by title (letters compared without regard to case and accents) or by total, highest
    // first; columns by year and month as numbers (days in the monthly grid). Cells follow.
    void sort(RowOrder rowOrder);

    const std::vector<CrosstabRow>& rows() const { return m_rows; }
    const std::vector<CrosstabColumn>& columns() const { return m_columns; }
    // The cell of row i and column j; nullptr when no work row fell there.
    const CrosstabFigures* cell(int row, int column) const;
    std::size_t cellCount() const { return std::size_t(m_cells.size()); }
    const CrosstabFigures& grand() const { return m_grand; }
    CrosstabExtremes extremes() const;
    bool isEmpty() const { return m_rows.empty(); }

private:
    static quint64 cellKey(int row, int column) { return (quint64(row) << 32) | quint32(column); }

    std::vector<CrosstabRow> m_rows;
    std::vector<CrosstabColumn> m_columns;
    QHash<QString, int> m_rowIndex;
    QHash<QString, int> m_columnIndex;
    QHash<quint64, CrosstabFigures> m_cells;
    CrosstabFigures m_grand;
};

// The order of a column key: year × 100 + month for "20235 " and "202311", the day for a
// monthly key; keys that are neither sort after the others, as text.
std::int64_t columnOrder(const QString& key, bool dayColumns);

// The row value, value and extra figure a member takes from one work row; nullopt for a row
// the member does not read (a blank row value, or outside its paid/open filter).
struct WorkFigures {
    QString rowTitle;
    QString columnKey;
    std::int64_t value = 0;
    std::int64_t quantity = 0;
};
std::optional<WorkFigures> workFigures(const GridMember& member, const startup::Work01Record& row);

} // namespace reports::grids
