#pragma once
// MostraRecibo: the small window the order form shows when it opens an existing order for a
// change or a delivery: the order's number in large type under "Nº do Recibo:", a moving
// "ATENÇÃO !!!" line above it, and "&Sim" to close it.

#include "shell/ui/procedure_window.h"
#include "printing/ticker.h"

#include <cstdint>

class QLabel;
class QPushButton;
class QTimer;

namespace printing {

class MostraRecibo final : public shell::ProcedureWindow {
    Q_OBJECT
public:
    MostraRecibo(shell::ProcedureContext& context, std::int64_t orderNumber,
                 QWidget* parent = nullptr);

    QLabel* tickerLabel() const { return m_tickerLine; }
    QLabel* numberLabel() const { return m_number; }
    QPushButton* okButton() const { return m_ok; }
    const Ticker& ticker() const { return m_ticker; }

protected:
    void onOpened() override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void tick();

    Ticker m_ticker;
    QLabel* m_tickerLine = nullptr;
    QLabel* m_number = nullptr;
    QPushButton* m_ok = nullptr;
    QTimer* m_timer = nullptr;
};

// Shows the window over `parent` until it is closed. Returns true once it was shown.
bool showMostraRecibo(shell::ProcedureContext& context, QWidget* parent,
                      std::int64_t orderNumber);

} // namespace printing
