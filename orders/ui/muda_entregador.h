#pragma once
// MudaEntregador: the window in which the counter chooses the current deliverer, whose receipt
// book numbers the orders taken in from then on. Opening it clears the current deliverer (new
// orders then go to deliverer 1); only a code of an existing deliverer is taken, so no order
// ever gets a deliverer that does not exist. Left any way but "&Sim" ("&Não", Escape, the title
// bar's button, the frame's closing), the deliverer current before it opened is current again,
// whatever its entry or lookup took meanwhile.

#include "shell/ui/procedure_window.h"

#include <cstdint>
#include <memory>

class QLineEdit;
class QPushButton;

namespace Ui {
class MudaEntregador;
}

namespace orders {

class DelivererEntry;

class MudaEntregador final : public shell::ProcedureWindow {
    Q_OBJECT
public:
    explicit MudaEntregador(shell::ProcedureContext& context, QWidget* parent = nullptr);
    ~MudaEntregador() override;

    QLineEdit* codeEntry() const;
    QLineEdit* nameDisplay() const;
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

    // "F7": the deliverer lookup over the current code.
    void pressLookup();
    // "&Sim": the code is taken (a lookup may come first) and the window closes.
    void pressOk();

protected:
    void onOpened() override;
    void onClosing() override;

private:
    std::unique_ptr<Ui::MudaEntregador> m_ui;
    DelivererEntry* m_entry = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    std::int32_t m_previousDeliverer = 0;   // current when the window opened
    bool m_chosen = false;         // left by "&Sim"
};

} // namespace orders
