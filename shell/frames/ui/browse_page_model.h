#pragma once
// BrowsePageModel: the page a browse list holds, as the table model its list view shows.

#include "platform/picture/picture.h"
#include "shell/frames/browse_list.h"

#include <QAbstractTableModel>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace shell::frames {

// One column of a browse list: the field it shows (an index in the table's declaration, -1
// for none), its header text, the alignment of its cells and header, the picture its values
// show with (none: as lists show values) and its own colours, which a row's colours override
// (-1: none).
struct BrowseColumn {
    int field = -1;
    QString header;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    std::optional<platform::Picture> picture;
    RowColors colors;
};

// Reads the list's rows as they are: each cell's text (through the column's picture, else as
// lists show values), alignment and colours (the row's stripe, else the column's; -1 keeps the
// view's own). The list owns the rows; the window
// calls pageChanged() after every operation that may have changed them.
class BrowsePageModel final : public QAbstractTableModel {
public:
    explicit BrowsePageModel(const BrowseList& list, QObject* parent = nullptr);

    // The columns, from the list's format; the model starts again with them.
    void setColumns(std::vector<BrowseColumn> columns);
    const std::vector<BrowseColumn>& columns() const { return m_columns; }
    // A list may show a cell other than its field does (a mark worked out from the row):
    // `text` gives the text of a row's cell in a column, or nullopt for the field's own.
    using CellText = std::function<std::optional<QString>(const PageRow& row, int column)>;
    void setCellText(CellText text) { m_cellText = std::move(text); }
    // The page was read or moved: rows are added or taken away at the end so the view keeps
    // its column widths, and every cell is shown again.
    void pageChanged();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const BrowseList& m_list;
    std::vector<BrowseColumn> m_columns;
    CellText m_cellText;
    int m_rows = 0;   // the rows the view knows of
};

} // namespace shell::frames
