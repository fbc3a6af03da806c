#pragma once
// The crosstab of a grid report: one entry per row value, one per column value and one per
// (row, column) pair met in the work table, each with its count, its summed value and its
// summed extra figure; the grand totals; and the smallest and largest totals the marks show.
// Values are cents and quantities hundredths, in 64 bits: a year of a shop's work fits.

#include "reports/grids/crosstab_settings.h"
#include "reports/grids/grid_members.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace platform::tables {
template <class R> class Table;
class View;
}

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

struct LoadProgress {
    int percent = 0;
    QString text;
    bool finished = false;
};

// Reads the run's WORK01 (already open in `table`) into a model in steps of RecordsPerStep
// work rows, in the member's key order. A read error ends the load as failed, naming WORK01.
class CrosstabLoader {
public:
    static constexpr int RecordsPerStep = 25;
    static inline const QString WindowTitle = QStringLiteral("Lendo Arquivo");
    static inline const QString UserText = QStringLiteral("Pressione Esc para Cancelar");

    CrosstabLoader(const GridMember& member, platform::tables::Table<startup::Work01Record>& table);
    ~CrosstabLoader();
    CrosstabLoader(const CrosstabLoader&) = delete;
    CrosstabLoader& operator=(const CrosstabLoader&) = delete;

    // The rows of the whole table, before the member's filter: the progress total. 0 means the
    // work table is empty ("Arquivo não tem registros!").
    std::int64_t recordsToProcess() const { return m_total; }
    // Reads up to `rows` work rows (all when 0). Loading is over when finished is set.
    LoadProgress step(int rows = RecordsPerStep);
    bool failed() const { return !m_error.isEmpty(); }
    const QString& error() const { return m_error; }
    CrosstabModel& model() { return m_model; }

private:
    const GridMember& m_member;
    platform::tables::Table<startup::Work01Record>& m_table;
    std::unique_ptr<platform::tables::View> m_view;
    CrosstabModel m_model;
    std::int64_t m_total = 0;
    std::int64_t m_read = 0;
    int m_percent = 0;
    bool m_finished = false;
    QString m_error;
};

} // namespace reports::grids
