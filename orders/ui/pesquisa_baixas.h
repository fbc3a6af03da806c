#pragma once
// PesquisaBaixas: the history of settled orders by number, client or phone, each order's
// payments below it, the order form to view, change, delete or take in an order, and the
// second copy of an order's note. An order whose receipt was printed, or whose movement lies
// on a closed date, is not deleted. One copy runs at a time.

#include "shell/frames/ui/browse_window.h"

class QPushButton;

namespace orders {

class PesquisaBaixas final : public shell::frames::BrowseWindow {
    Q_OBJECT
public:
    explicit PesquisaBaixas(shell::ProcedureContext& context, QWidget* parent = nullptr);

    // "Access|2a Via|Consulta|Inclui|Altera|Exclui" and 26 further "|".
    static QString rightsItems();
    static shell::frames::BrowseWindowSettings browseSettings();

    QPushButton* secondCopyButton() const { return m_secondCopy; }
    QPushButton* consultButton() const { return m_consult; }

    // "F9 2ª Via": the note of the highlighted order once more, marked as a second copy.
    void pressSecondCopy();
    // "F10 Consulta": the highlighted order in the order form, to look at.
    void pressConsult();

protected:
    void onOpened() override;
    bool mayActOnHighlighted(shell::Request request) override;

private:
    void showButtons();
    shell::ProcedureWindow* makeForm(shell::ProcedureContext& context);

    platform::tables::TableInstance* m_servico = nullptr;
    QPushButton* m_secondCopy = nullptr;
    QPushButton* m_consult = nullptr;
    bool m_consulting = false;
};

} // namespace orders
