// A list of the order form over the browse engine.
#include "orders/ui/order_rows_pane.h"

#include "platform/picture/picture.h"

#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QTableView>

#include <algorithm>

namespace orders {

namespace frames = shell::frames;
namespace tables = platform::tables;

OrderRowsPane::OrderRowsPane(startup::DataContext& data, tables::TableInstance& table,
                             QTableView& view, std::vector<RowsColumn> columns, int stripeColor,
                             std::function<std::vector<tables::Value>()> orderKey,
                             QObject* parent)
    : QObject(parent), m_view(view)
{
    // Two range components from `orderKey`, the deliverer and the order number, hold the list to
    // one order's rows; for example {3, 120} lists only order 120 of deliverer 3.
    frames::SortOrder sort;
    sort.key = QStringLiteral("CHAVE_01");
    sort.rangeComponents = 2;
    sort.range = std::move(orderKey);
    m_list = std::make_unique<frames::BrowseList>(
        data, table,
        frames::BrowseListSettings{.sorts = {sort}, .painting = frames::RowPainting::Striped,
                                   .paintColor = stripeColor, .selectMode = false});
    // The loop and the page model both work over this one list, which the pane owns. The model is
    // parented to the pane, so Qt deletes it.
    m_loop = std::make_unique<frames::UpdateLoop>(*m_list);
    m_model = new frames::BrowsePageModel(*m_list, this);
    std::vector<frames::BrowseColumn> shown;
    for (const RowsColumn& c : columns) {
        frames::BrowseColumn b;
        // Each field name is resolved to its index in the table's declaration.
        b.field = table.decl().fieldIndex(QString::fromLatin1(c.field));
        b.header = c.header;
        b.alignment = c.alignment;
        // A picture is compiled only when a column gives one; a column without one has none set.
        if (c.picture)
            b.picture = platform::Picture::compile(c.picture);
        b.colors.background = c.background;
        shown.push_back(std::move(b));
    }
    m_model->setColumns(std::move(shown));
    m_view.setModel(m_model);
    // The view only shows: whole rows, one at a time, no editing. Tab moves focus out of the view
    // instead of between cells.
    m_view.setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view.setSelectionMode(QAbstractItemView::SingleSelection);
    m_view.setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view.setTabKeyNavigation(false);
    m_view.verticalHeader()->setVisible(false);
    m_view.setWordWrap(false);
    m_view.horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_view.horizontalHeader()->setStretchLastSection(true);
    // The filter sees key presses before the view, so moving keys go through the page engine
    // instead of the view's own rows.
    m_view.installEventFilter(this);
    connect(m_view.selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // m_showing skips the changes that show() itself makes, and the same-row check
                // skips a row the list already holds. Only a user's new choice is taken.
                if (m_showing || !current.isValid() || current.row() == m_list->selected())
                    return;
                m_list->TakeNewSelection(current.row());
                emit rowChosen();
            });
    // A double click on another row takes it first and emits rowChosen, so the buffer holds that
    // row's record before rowActivated.
    connect(&m_view, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (!index.isValid())
            return;
        if (index.row() != m_list->selected()) {
            m_list->TakeNewSelection(index.row());
            emit rowChosen();
        }
        emit rowActivated();
    });
}

OrderRowsPane::~OrderRowsPane() = default;

void OrderRowsPane::fitRows()
{
    // For example, a 200-pixel viewport with 24-pixel rows gives 8 rows. Both maxima keep the
    // division and the count at least 1, even before the view is laid out.
    const int rowHeight = std::max(1, m_view.verticalHeader()->defaultSectionSize());
    m_list->setRowsShown(std::max(1, m_view.viewport()->height() / rowHeight));
}

void OrderRowsPane::reload()
{
    // Fitted first so the read fetches as many rows as the view now shows.
    fitRows();
    m_list->RefreshList(1, true);
    show();
}

void OrderRowsPane::show()
{
    // Raised so that the currentRowChanged handler ignores the selection set below.
    m_showing = true;
    m_model->pageChanged();
    const int selected = m_list->selected();
    // A selected index of -1 (no rows) clears the view's selection instead of pointing at a row.
    const QModelIndex current = selected >= 0 ? m_model->index(selected, 0) : QModelIndex();
    if (current.isValid())
        m_view.selectionModel()->setCurrentIndex(
            current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    else
        m_view.selectionModel()->clear();
    m_showing = false;
}

// Up, Down, page and end keys move through the rows the page engine reads; Ctrl+Enter changes,
// Insert inserts and Delete deletes.
bool OrderRowsPane::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses on the view are handled; anything else passes on unchanged.
    if (watched != &m_view || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    std::optional<frames::ScrollEvent> scroll;
    switch (key->key()) {
    case Qt::Key_Up: scroll = frames::ScrollEvent::Up; break;
    case Qt::Key_Down: scroll = frames::ScrollEvent::Down; break;
    case Qt::Key_PageUp: scroll = frames::ScrollEvent::PageUp; break;
    case Qt::Key_PageDown: scroll = frames::ScrollEvent::PageDown; break;
    case Qt::Key_Home: scroll = frames::ScrollEvent::Top; break;
    case Qt::Key_End: scroll = frames::ScrollEvent::Bottom; break;
    // Insert is consumed even on an empty list, so a first row can be added. Delete is consumed
    // but emits only when there is a row.
    case Qt::Key_Insert:
        emit insertRequested();
        return true;
    case Qt::Key_Delete:
        if (!m_list->isEmpty())
            emit deleteRequested();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Ctrl+Enter is consumed here. Plain Enter returns false and goes on to the view.
        if (key->modifiers() & Qt::ControlModifier) {
            if (!m_list->isEmpty())
                emit rowActivated();
            return true;
        }
        return false;
    // Keys not listed pass to the view.
    default: return false;
    }
    // Only the six moving keys reach this point; every other case has returned.
    this->scroll(*scroll);
    return true;
}

void OrderRowsPane::scroll(frames::ScrollEvent event)
{
    // On an empty list the engine is not asked to move and nothing is emitted.
    if (m_list->isEmpty())
        return;
    m_list->TakeScrollEvent(event);
    // The page is shown before rowChosen, so listeners see the moved highlight.
    show();
    emit rowChosen();
}

} // namespace orders
