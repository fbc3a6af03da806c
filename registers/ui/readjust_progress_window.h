#pragma once
// The progress window of the price readjustment ("Processando Registros"): it opens before the
// process begins its transaction, runs the process's steps from a timer of one hundredth of a
// second with a green bar and the percentage, and "Cancela" (or Esc, or its close box) rolls the
// whole readjustment back between two steps.

#include "registers/readjust_prices_process.h"

#include "shell/ui/progress_bar.h"

#include <QDialog>

#include <memory>

class QLabel;
class QPushButton;
class QTimer;

namespace Ui {
class ReadjustProgressWindow;
}

namespace registers {

class ReadjustProgressWindow final : public QDialog {
    Q_OBJECT
public:
    ReadjustProgressWindow(ReadjustPricesProcess& process, QWidget* parent = nullptr);
    ~ReadjustProgressWindow() override;

    // Opens the window, starts the process and steps it to its end; a completed process is
    // committed. Returns the state reached: Completed, Failed or Cancelled. The window is closed
    // and the transaction over (committed or rolled back) when it returns.
    ReadjustPricesProcess::State run();

    QLabel* percentText() const;
    QPushButton* cancelButton() const;

protected:
    void reject() override;

private:
    void onTick();
    void showProgress();
    void end();

    std::unique_ptr<Ui::ReadjustProgressWindow> m_ui;
    ReadjustPricesProcess& m_process;
    shell::ProgressBar m_bar;
    QTimer* m_timer = nullptr;
};

} // namespace registers
