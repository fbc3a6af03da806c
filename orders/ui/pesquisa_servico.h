#pragma once
// PesquisaServico: the counter's order browse. The open orders by number, client or phone, the
// items and main data of the highlighted order, and the order form for taking in, changing,
// cancelling, delivering, consulting or deleting an order; the current deliverer's window.
// One copy runs at a time.

#include "shell/frames/ui/browse_window.h"

#include <memory>

class QLineEdit;
class QPushButton;

namespace platform::tables {
struct FieldList;
}

namespace Ui {
class PesquisaServicoDetails;
}

namespace orders {

class PesquisaServico final : public shell::frames::BrowseWindow {
    Q_OBJECT
public:
    explicit PesquisaServico(shell::ProcedureContext& context, QWidget* parent = nullptr);
    ~PesquisaServico() override;

    // "Access|Altera|Cancela|Entregad|Entrega|Estorna" and 26 further "|".
    static QString rightsItems();
    static shell::frames::BrowseWindowSettings browseSettings();
    // The fields of the details panel, shown with their declared pictures.
    static platform::tables::FieldList detailFields();

    QPushButton* cancelOrderButton() const { return m_cancelOrder; }
    QPushButton* handOverButton() const { return m_handOver; }
    QPushButton* consultButton() const { return m_consult; }
    QPushButton* delivererButton() const { return m_deliverer; }
    QLineEdit* detail(const QString& control) const;

    // "F8 Cancela", "F9 Entrega", "F10 Consulta", "F11 Entregador".
    void pressCancelOrder();
    void pressHandOver();
    void pressConsult();
    void pressDeliverer();

protected:
    void onOpened() override;
    bool mayActOnHighlighted(shell::Request request) override;

private:
    enum class Mode { Plain, Cancel, HandOver, Consult };

    void buildExtras();
    void showDetails();
    shell::ProcedureWindow* makeForm(shell::ProcedureContext& context);
    bool delivererRegistered(shell::ProcedureContext& context);
    bool todayOpen(shell::ProcedureContext& context);
    void callInMode(Mode mode);
    void afterForm();

    std::unique_ptr<Ui::PesquisaServicoDetails> m_ui;
    platform::tables::TableInstance* m_servico = nullptr;
    QPushButton* m_cancelOrder = nullptr;
    QPushButton* m_handOver = nullptr;
    QPushButton* m_consult = nullptr;
    QPushButton* m_deliverer = nullptr;
    Mode m_mode = Mode::Plain;
    bool m_backToNumber = false;   // an insert or change ran: the number tab comes back
};

} // namespace orders
