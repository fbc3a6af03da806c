// The table model over a browse list's page.
#include "shell/frames/ui/browse_page_model.h"

#include "shell/frames/browse_list.h"
#include "shell/frames/ui/field_binder.h"

#include <QBrush>
#include <QColor>

namespace shell::frames {

namespace {

// A Windows RGB value (red in the low byte) as a colour; -1 is the view's own.
QVariant windowsBrush(int rgb)
{
    // A negative value returns an empty QVariant, so the view keeps its palette colour; 0x0000FF
    // gives red 255, green 0, blue 0.
    if (rgb < 0)
        return {};
    return QBrush(QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF));
}

// A value through a column's picture. The column aligns the text, so the blanks that pad it to
// the picture's width go.
QString pictureText(const platform::Picture& picture, const platform::tables::Value& value,
                    const platform::tables::FieldDef& field)
{
    // Texts go through `formatText` and integers through `formatNumber`; any other kind of value
    // shows as empty text.
    if (const auto* text = std::get_if<QString>(&value))
        return picture.formatText(*text).trimmed();
    if (const auto* number = std::get_if<std::int64_t>(&value)) {
        // Only a Decimal field passes its places; every other integer field passes 0.
        const bool scaled = field.type == platform::tables::FieldType::Decimal;
        return picture.formatNumber(*number, scaled ? field.places : 0).trimmed();
    }
    return {};
}

} // namespace

BrowsePageModel::BrowsePageModel(const BrowseList& list, QObject* parent)
    : QAbstractTableModel(parent), m_list(list)
{
}

void BrowsePageModel::setColumns(std::vector<BrowseColumn> columns)
{
    // The column count changes, so the whole model is reset, and `m_rows` is taken from the list
    // inside the reset.
    beginResetModel();
    m_columns = std::move(columns);
    m_rows = static_cast<int>(m_list.rows().size());
    endResetModel();
}

// Only the difference is inserted or removed at the end: with `m_rows` 10 and a 7-row page, rows 7
// to 9 are removed, and with a 12-row page, rows 10 and 11 are inserted.
void BrowsePageModel::pageChanged()
{
    const int rows = static_cast<int>(m_list.rows().size());
    if (rows > m_rows) {
        beginInsertRows({}, m_rows, rows - 1);
        m_rows = rows;
        endInsertRows();
    } else if (rows < m_rows) {
        beginRemoveRows({}, rows, m_rows - 1);
        m_rows = rows;
        endRemoveRows();
    }
    // Every cell is marked changed because the rows that remain may now hold other records; the
    // guard skips this when `index` would be invalid with no rows or no columns.
    if (m_rows > 0 && !m_columns.empty())
        emit dataChanged(index(0, 0), index(m_rows - 1, columnCount() - 1));
}

int BrowsePageModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: a valid parent has no children.
    return parent.isValid() ? 0 : m_rows;
}

int BrowsePageModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant BrowsePageModel::data(const QModelIndex& index, int role) const
{
    const auto& rows = m_list.rows();
    // The index is checked against both `m_rows` and the list's own size, because the list can
    // change its page before `pageChanged` is called.
    if (!index.isValid() || index.row() >= m_rows
        || index.row() >= static_cast<int>(rows.size())
        || index.column() >= static_cast<int>(m_columns.size()))
        return {};
    const PageRow& row = rows[static_cast<std::size_t>(index.row())];
    const BrowseColumn& column = m_columns[static_cast<std::size_t>(index.column())];
    switch (role) {
    case Qt::DisplayRole: {
        // The cell-text function wins whenever it returns text; nullopt falls through to the
        // field's value.
        if (m_cellText) {
            if (auto text = m_cellText(row, index.column()))
                return *text;
        }
        const auto& decl = m_list.table().decl();
        // A column with field -1, or an index past the record, shows an empty string.
        if (column.field < 0 || column.field >= static_cast<int>(row.record.size()))
            return QString();
        const auto f = static_cast<std::size_t>(column.field);
        if (column.picture)
            return pictureText(*column.picture, row.record[f], decl.fields[f]);
        return displayValue(row.record[f], decl.fields[f]);
    }
    case Qt::TextAlignmentRole:
        return static_cast<int>(column.alignment);
    case Qt::BackgroundRole:
        // A row colour of 0 or more overrides the column's; when both are -1, `windowsBrush`
        // leaves the view's colour.
        return windowsBrush(row.colors.background >= 0 ? row.colors.background
                                                       : column.colors.background);
    case Qt::ForegroundRole:
        return windowsBrush(row.colors.text >= 0 ? row.colors.text : column.colors.text);
    default:
        return {};
    }
}

QVariant BrowsePageModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and out-of-range sections get the base class's default.
    if (orientation != Qt::Horizontal || section < 0
        || section >= static_cast<int>(m_columns.size()))
        return QAbstractTableModel::headerData(section, orientation, role);
    const BrowseColumn& column = m_columns[static_cast<std::size_t>(section)];
    if (role == Qt::DisplayRole)
        return column.header;
    if (role == Qt::TextAlignmentRole)
        return static_cast<int>(column.alignment);
    return {};
}

} // namespace shell::frames
