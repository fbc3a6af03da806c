#pragma once
// One list of the order form: the garments or the payments of the order in the form's SERVICO
// buffer, read a page at a time through the browse engine in the table's CHAVE_01 (deliverer
// and order number), shown in a table view of the form's .ui, and the update loop that calls
// the row's form for insert, change and delete.

#include "shell/frames/browse_list.h"
#include "shell/frames/ui/browse_page_model.h"
#include "shell/frames/update_loop.h"

#include <QObject>

#include <functional>
#include <memory>

class QTableView;

namespace startup {
class DataContext;
}

namespace orders {

// What a list shows: the field of each column, its heading and its picture.
struct RowsColumn {
    const char* field;
    QString header;
    const char16_t* picture = nullptr;
    int background = -1;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
};

class OrderRowsPane final : public QObject {
    Q_OBJECT
public:
    // `orderKey` gives the order's deliverer and number as the rows' key holds them.
    OrderRowsPane(startup::DataContext& data, platform::tables::TableInstance& table,
                  QTableView& view, std::vector<RowsColumn> columns, int stripeColor,
                  std::function<std::vector<platform::tables::Value>()> orderKey,
                  QObject* parent = nullptr);
    ~OrderRowsPane() override;

    shell::frames::BrowseList& list() const { return *m_list; }
    shell::frames::UpdateLoop& loop() const { return *m_loop; }
    QTableView& view() const { return m_view; }
    bool isEmpty() const { return m_list->isEmpty(); }

    // Reads the page again for the order's key (the key may have changed) and shows it.
    void reload();
    // Shows the page as the list holds it.
    void show();
    // The rows the view has room for.
    void fitRows();
    // Moves through the rows as the Up, Down, page and end keys do; nothing on an empty list.
    void scroll(shell::frames::ScrollEvent event);

signals:
    // The highlighted row changed (its record is in the table's buffer).
    void rowChosen();
    // A double click or Ctrl+Enter on a row.
    void rowActivated();
    // The Insert key (also on an empty list) and the Delete key (on a row).
    void insertRequested();
    void deleteRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<shell::frames::BrowseList> m_list;
    std::unique_ptr<shell::frames::UpdateLoop> m_loop;
    QTableView& m_view;
    shell::frames::BrowsePageModel* m_model = nullptr;
    bool m_showing = false;
};

} // namespace orders
