#pragma once
// CadastraOperador: the form of one operator (login, name, administrator flag, password), for
// insert or change, called by the operator browse.

#include "platform/access/access_store.h"

#include <QDialog>

#include <memory>

namespace Ui {
class CadastraOperador;
}

namespace shell {

struct AppState;

class CadastraOperador final : public QDialog {
    Q_OBJECT
public:
    // Insert when `existing` has no code; change otherwise.
    CadastraOperador(AppState& app, const platform::access::Operator& existing,
                     QWidget* parent = nullptr);
    ~CadastraOperador() override;

private:
    void onOk();

    std::unique_ptr<Ui::CadastraOperador> m_ui;
    AppState& m_app;
    platform::access::Operator m_existing;
};

} // namespace shell
