#pragma once
// Lembrete, the help reminder "Lembre-se": the three ways of getting help, shown after the
// login until the user ticks "Não mostra este lembrete outra vez". Only its own button closes
// it; the tick is kept in [Lembrete] "Lembrete" of vestrina.INI whenever it closes.

#include "shell/ui/procedure_window.h"

class QCheckBox;
class QPushButton;

namespace shell {

class Lembrete final : public ProcedureWindow {
    Q_OBJECT
public:
    explicit Lembrete(ProcedureContext& context, QWidget* parent = nullptr);
    ~Lembrete() override;

    QCheckBox* dontShowAgain() const { return m_dontShow; }
    QPushButton* exitButton() const { return m_exit; }

protected:
    void onOpened() override;
    bool queryClose() override;
    void onClosing() override;

private:
    QCheckBox* m_dontShow = nullptr;
    QPushButton* m_exit = nullptr;
    bool m_exitPressed = false;
};

} // namespace shell
