// The crosstab model and the figures a grid takes from one work row.
#include "reports/grids/crosstab_model.h"

#include "startup/tables/work01.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <limits>
#include <numeric>

namespace reports::grids {

// Each call counts one work row four times: in its row's totals, its column's totals, its cell and
// the grand total, so the row totals and the column totals each sum to the grand total.
void CrosstabModel::add(const QString& rowTitle, const QString& columnKey, std::int64_t value,
                        std::int64_t quantity)
{
    const auto addTo = [&](CrosstabFigures& f) {
        ++f.count;
        f.value += value;
        f.quantity += quantity;
    };
    // A title or key seen for the first time gets the vector's size before the push as its index,
    // so m_rowIndex and m_rows stay in step; later calls with the same text find that index.
    auto row = m_rowIndex.constFind(rowTitle);
    if (row == m_rowIndex.constEnd()) {
        row = m_rowIndex.insert(rowTitle, int(m_rows.size()));
        m_rows.push_back({rowTitle, {}});
    }
    auto column = m_columnIndex.constFind(columnKey);
    if (column == m_columnIndex.constEnd()) {
        column = m_columnIndex.insert(columnKey, int(m_columns.size()));
        m_columns.push_back({columnKey, {}});
    }
    addTo(m_rows[std::size_t(*row)].totals);
    addTo(m_columns[std::size_t(*column)].totals);
    // operator[] makes a zeroed cell the first time a (row, column) pair is met, so only pairs
    // that some work row fell into are stored.
    addTo(m_cells[cellKey(*row, *column)]);
    addTo(m_grand);
}

std::int64_t columnOrder(const QString& key, bool dayColumns)
{
    // Keys that cannot be read as numbers get the largest order, so they come after every readable
    // key.
    constexpr std::int64_t Unknown = std::numeric_limits<std::int64_t>::max();
    const QString k = key.trimmed();
    bool ok = false;
    if (dayColumns) {
        const int day = k.toInt(&ok);
        return ok ? day : Unknown;
    }
    // A month key needs four year digits and a month: "20235 " trims to "20235", year 2023, month
    // 5, order 202305; "202311" gives 202311, so May sorts before November although "20235" is
    // greater than "202311" as text.
    if (k.size() < 5)
        return Unknown;
    const int year = k.left(4).toInt(&ok);
    if (!ok)
        return Unknown;
    const int month = k.mid(4).toInt(&ok);
    return ok && month >= 1 && month <= 12 ? year * 100 + month : Unknown;
}

void CrosstabModel::sort(RowOrder rowOrder)
{
    // Day columns are assumed when every key trims to two characters or fewer, such as "07"; with
    // no columns the test is true, which changes nothing.
    const bool dayColumns = std::all_of(m_columns.begin(), m_columns.end(), [](const auto& c) {
        return c.key.trimmed().size() <= 2;
    });
    std::vector<int> rowOrderIdx(m_rows.size());
    std::iota(rowOrderIdx.begin(), rowOrderIdx.end(), 0);
    QCollator collator{QLocale(QLocale::Portuguese, QLocale::Brazil)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Titles are unique, so the final plain text comparison leaves no two rows equal even when the
    // collator calls them the same.
    std::stable_sort(rowOrderIdx.begin(), rowOrderIdx.end(), [&](int a, int b) {
        const CrosstabRow& ra = m_rows[std::size_t(a)];
        const CrosstabRow& rb = m_rows[std::size_t(b)];
        if (rowOrder == RowOrder::TotalDescending && ra.totals.value != rb.totals.value)
            return ra.totals.value > rb.totals.value;
        const int c = collator.compare(ra.title, rb.title);
        return c != 0 ? c < 0 : ra.title < rb.title;
    });
    std::vector<int> colOrderIdx(m_columns.size());
    std::iota(colOrderIdx.begin(), colOrderIdx.end(), 0);
    std::stable_sort(colOrderIdx.begin(), colOrderIdx.end(), [&](int a, int b) {
        const QString& ka = m_columns[std::size_t(a)].key;
        const QString& kb = m_columns[std::size_t(b)].key;
        const auto oa = columnOrder(ka, dayColumns);
        const auto ob = columnOrder(kb, dayColumns);
        // Keys with the same order, such as two unreadable keys, are ordered by their text.
        return oa != ob ? oa < ob : ka < kb;
    });

    // newRow and newCol map each old index to its new one, so every stored cell can be re-keyed
    // below from its old row and column.
    std::vector<int> newRow(m_rows.size());
    std::vector<int> newCol(m_columns.size());
    std::vector<CrosstabRow> rows;
    std::vector<CrosstabColumn> columns;
    for (std::size_t i = 0; i < rowOrderIdx.size(); ++i) {
        newRow[std::size_t(rowOrderIdx[i])] = int(i);
        rows.push_back(m_rows[std::size_t(rowOrderIdx[i])]);
    }
    for (std::size_t j = 0; j < colOrderIdx.size(); ++j) {
        newCol[std::size_t(colOrderIdx[j])] = int(j);
        columns.push_back(m_columns[std::size_t(colOrderIdx[j])]);
    }
    QHash<quint64, CrosstabFigures> cells;
    cells.reserve(m_cells.size());
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it) {
        // The old key is unpacked as cellKey packs it: row in the high 32 bits, column in the low
        // 32.
        const int r = int(it.key() >> 32);
        const int c = int(it.key() & 0xffffffffu);
        cells.insert(cellKey(newRow[std::size_t(r)], newCol[std::size_t(c)]), it.value());
    }
    m_rows = std::move(rows);
    m_columns = std::move(columns);
    m_cells = std::move(cells);
    // The name indexes still point at old positions; they are rebuilt so later add() calls land in
    // the sorted entries.
    m_rowIndex.clear();
    m_columnIndex.clear();
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        m_rowIndex.insert(m_rows[i].title, int(i));
    for (std::size_t j = 0; j < m_columns.size(); ++j)
        m_columnIndex.insert(m_columns[j].key, int(j));
}

const CrosstabFigures* CrosstabModel::cell(int row, int column) const
{
    const auto it = m_cells.constFind(cellKey(row, column));
    // The pointer refers into m_cells, which a later add() or sort() may rehash or replace, so it
    // should not be kept across them.
    return it == m_cells.constEnd() ? nullptr : &it.value();
}

CrosstabExtremes CrosstabModel::extremes() const
{
    CrosstabExtremes e;
    // For an empty vector low and high keep their zero defaults; otherwise the first entry seeds
    // both before the rest widen them.
    const auto span = [](const auto& entries, auto field, std::int64_t& low, std::int64_t& high) {
        bool first = true;
        for (const auto& entry : entries) {
            const std::int64_t v = field(entry.totals);
            low = first ? v : std::min(low, v);
            high = first ? v : std::max(high, v);
            first = false;
        }
    };
    const auto value = [](const CrosstabFigures& f) { return f.value; };
    const auto quantity = [](const CrosstabFigures& f) { return f.quantity; };
    span(m_rows, value, e.minRowValue, e.maxRowValue);
    span(m_rows, quantity, e.minRowQuantity, e.maxRowQuantity);
    span(m_columns, value, e.minColValue, e.maxColValue);
    span(m_columns, quantity, e.minColQuantity, e.maxColQuantity);
    return e;
}

std::optional<WorkFigures> workFigures(const GridMember& member, const startup::Work01Record& row)
{
    // Paid keeps only orders whose total paid equals the service total; an overpaid order passes
    // neither this filter nor Open below.
    if (member.filter == WorkFilter::Paid && row.valorTotalServico != row.valorTotalPago)
        return std::nullopt;
    // Open: the order still owes something; paid in full or beyond, it owes nothing.
    if (member.filter == WorkFilter::Open && !(row.valorTotalPago < row.valorTotalServico))
        return std::nullopt;
    WorkFigures f;
    switch (member.row) {
    case RowField::Roupa:
        f.rowTitle = row.roupa;
        break;
    case RowField::RoupaTecido:
        f.rowTitle = row.roupaTecido;
        break;
    case RowField::Cliente:
        f.rowTitle = row.cliente;
        break;
    }
    // Only trailing spaces are dropped; a title that is blank after trimming is skipped so no row
    // gets an empty title.
    while (f.rowTitle.endsWith(u' '))
        f.rowTitle.chop(1);
    if (f.rowTitle.trimmed().isEmpty())
        return std::nullopt;
    f.columnKey = row.anoMes;
    switch (member.value) {
    case ValueField::Valor:
        f.value = row.valor.raw();
        break;
    case ValueField::ValorTotalPago:
        f.value = row.valorTotalPago.raw();
        break;
    case ValueField::ValorTotalServico:
        f.value = row.valorTotalServico.raw();
        break;
    case ValueField::Saldo:
        // The balance is what is still owed: a service total of 15000 with 9000 paid gives 6000
        // cents.
        f.value = row.valorTotalServico.raw() - row.valorTotalPago.raw();
        break;
    }
    // Without the quantity extra each work row adds 100, one whole unit in hundredths, so the
    // extra figure counts rows.
    f.quantity = member.extra == ExtraFigure::Quantidade ? row.quantidade.raw() : 100;
    return f;
}

} // namespace reports::grids
