#pragma once
// PesquisaPreco: the browse of the price table, one row per garment and fabric in name order with
// the counter and home prices, its form CadastroPreco, the audit history of the highlighted row
// (Ctrl+Shift+R) and the export of the whole table to a spreadsheet ("Exporta Tabela Excel").

#include "shell/frames/ui/browse_window.h"

class QPushButton;

namespace registers {

class PesquisaPreco final : public shell::frames::BrowseWindow {
    Q_OBJECT
public:
    explicit PesquisaPreco(shell::ProcedureContext& context, QWidget* parent = nullptr);

    static shell::frames::BrowseWindowSettings browseSettings();
    QPushButton* exportButton() const { return m_export; }

    // Ctrl+Shift+R: the audit history of the highlighted row.
    void showRowHistory();
    // "Exporta Tabela Excel": the export of the whole table, a procedure of its own.
    void exportTable();

protected:
    void onOpened() override;

private:
    void groupHeaders();

    platform::tables::TableInstance* m_preco = nullptr;
    QPushButton* m_export = nullptr;
};

} // namespace registers
