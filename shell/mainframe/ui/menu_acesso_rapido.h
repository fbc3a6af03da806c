#pragma once
// MenuAcessoRapido, the quick-access panel: large buttons that open the registers and the daily
// work with one click, each under the same right as its entry in the main menu.

#include "shell/ui/procedure_window.h"

class QPushButton;

namespace shell {

struct QuickAccessButton;

class MenuAcessoRapido final : public ProcedureWindow {
    Q_OBJECT
public:
    explicit MenuAcessoRapido(ProcedureContext& context, QWidget* parent = nullptr);
    ~MenuAcessoRapido() override;

    // The button of a control name ("BUTTON_A", "BUTTON_A:2", "BUTTON_1" …).
    QPushButton* button(const QString& control) const;
    // Enables each button whose procedure the operator may start now (the rights of "Main").
    void applyRights();

protected:
    void onOpened() override;
    bool queryClose() override;
    bool event(QEvent* event) override;

private:
    std::uint32_t mainMask() const;
    void onButton(const QuickAccessButton& entry);
};

} // namespace shell
