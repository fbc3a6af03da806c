#pragma once
// QuemEstaConectado: the operators connected now, one row per station.

#include <QDialog>

class QTableWidget;

namespace shell {

struct AppState;

class QuemEstaConectado final : public QDialog {
    Q_OBJECT
public:
    explicit QuemEstaConectado(AppState& app, QWidget* parent = nullptr);

    QTableWidget* list() const { return m_list; }

private:
    void reload();   // "&Atualiza"

    AppState& m_app;
    QTableWidget* m_list = nullptr;
};

} // namespace shell
