#pragma once
// PesquisaOperadores: the operator browse (administrators only): list, insert, change and
// delete operators.

#include "platform/access/access_store.h"

#include <QDialog>

#include <vector>

class QPushButton;
class QTableWidget;

namespace shell {

struct AppState;

class PesquisaOperadores final : public QDialog {
    Q_OBJECT
public:
    explicit PesquisaOperadores(AppState& app, QWidget* parent = nullptr);

    // Whether the operator logged in may open the browse; tells them when not.
    static bool allowed(AppState& app, QWidget* parent);

private:
    void onInsert();   // "&Inclui"
    void onChange();   // "&Altera"
    void onDelete();   // "&Exclui"
    void reload();
    int currentRow() const;

    AppState& m_app;
    QTableWidget* m_list = nullptr;
    std::vector<platform::access::Operator> m_operators;
};

} // namespace shell
