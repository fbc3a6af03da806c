#pragma once
// Exporta_movimento: "Exporta o Movimento para Integração com o Livro Caixa". The operator
// gives a start and an end date (the shared Data1 and Data2 as this window last left them,
// today the first time and when blank) and a folder;
// "&Sim" writes "CAIXA.EXP" there with every payment received in those days, whole or not at
// all, and tells the outcome. The window stays open for another export.

#include "shell/ui/procedure_window.h"
#include "startup/message_sink.h"

#include <functional>

class QLineEdit;
class QPushButton;

namespace exchange {

class ExportaMovimento final : public shell::ProcedureWindow {
    Q_OBJECT
public:
    explicit ExportaMovimento(shell::ProcedureContext& context, QWidget* parent = nullptr);

    // The folder the file goes to, from the last one used; tests answer it.
    std::function<QString(QWidget* parent, const QString& start)> pickFolder;

    QLineEdit* firstDate() const { return m_data1; }
    QLineEdit* lastDate() const { return m_data2; }
    QPushButton* okButton() const { return m_ok; }

    void pressOk();

protected:
    void onOpened() override;
    void onClosing() override;

private:
    bool acceptDates();
    void refresh();
    void pickDate(QLineEdit* entry, QPushButton* button);
    void tell(const QString& text, const QString& caption, startup::MessageIcon icon,
              std::optional<std::uint32_t> background = std::nullopt);

    QLineEdit* m_data1 = nullptr;
    QLineEdit* m_data2 = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    bool m_opened = false;
};

} // namespace exchange
