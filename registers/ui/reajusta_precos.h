#pragma once
// ReajustaPrecos: the window that asks for the readjustment percentage (GLO:Percentual, kept for
// the whole run of the program) and, on "&Sim", readjusts the whole price table behind the
// progress window in one transaction; "&Não" changes nothing.

#include "registers/price_rules.h"

#include "shell/ui/procedure_window.h"

#include <memory>

class QLineEdit;
class QPushButton;

namespace Ui {
class ReajustaPrecos;
}

namespace registers {

class ReajustaPrecos final : public shell::ProcedureWindow {
    Q_OBJECT
public:
    explicit ReajustaPrecos(shell::ProcedureContext& context, QWidget* parent = nullptr);
    ~ReajustaPrecos() override;

    QLineEdit* percentEntry() const;
    QPushButton* yesButton() const;
    QPushButton* noButton() const;

    void pressYes();
    void pressNo();

protected:
    void onOpened() override;

private:
    bool homePricesMayGoDown(Percent percent);
    void readjust(Percent percent);

    std::unique_ptr<Ui::ReajustaPrecos> m_ui;
};

} // namespace registers
