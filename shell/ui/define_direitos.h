#pragma once
// DefineDireitos: the rights of one procedure (Ctrl+F8), its named items as check boxes for each
// operator. Administrators only; administrators' own rows show every item and cannot change.

#include "platform/access/access_store.h"

#include <QDialog>

#include <map>
#include <vector>

class QTableWidget;

namespace shell {

struct AppState;

class DefineDireitos final : public QDialog {
    Q_OBJECT
public:
    // `items`: the procedure's "|" list, "Access" first.
    DefineDireitos(AppState& app, const QString& procedure, const QString& items,
                   QWidget* parent = nullptr);

    // Whether the operator logged in may define rights; tells them when not.
    static bool allowed(AppState& app, QWidget* parent);

    // The grid, for tests: one row per operator, one column per named item.
    QTableWidget* grid() const { return m_grid; }

private:
    void onOk();
    void load();

    AppState& m_app;
    QString m_procedure;
    platform::access::RightsItems m_items;
    QList<int> m_bits;                                     // item bit of each column
    std::vector<platform::access::Operator> m_operators;   // one per row
    std::map<std::int32_t, platform::access::RightsMask> m_stored;
    QTableWidget* m_grid = nullptr;
};

} // namespace shell
