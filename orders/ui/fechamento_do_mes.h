#pragma once
// FechamentoDoMes: closes one date: after the operator confirms it, a FECHAMENTO row holds the
// date and no movement of that date can change any more. One confirmed closing per opening; an
// empty date is refused.

#include "shell/ui/procedure_window.h"

#include <memory>

class QLineEdit;
class QPushButton;

namespace Ui {
class FechamentoDoMes;
}

namespace orders {

class FechamentoDoMes final : public shell::ProcedureWindow {
    Q_OBJECT
public:
    explicit FechamentoDoMes(shell::ProcedureContext& context, QWidget* parent = nullptr);
    ~FechamentoDoMes() override;

    QLineEdit* dateEntry() const;
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

    void pressOk();

protected:
    void onOpened() override;

private:
    void refuseDate();

    std::unique_ptr<Ui::FechamentoDoMes> m_ui;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace orders
