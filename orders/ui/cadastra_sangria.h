#pragma once
// CadastraSangria: one cash withdrawal: its number (taken from the shop's counter when it is
// saved, in the same transaction as the row), its date and its amount, stored negative. A
// change keeps the withdrawal's own number and touches neither the counter nor the trace. A
// withdrawal dated on a closed day is neither added, changed nor deleted.

#include "shell/frames/ui/form_window.h"

#include <memory>

class QLineEdit;

namespace Ui {
class CadastraSangria;
}

namespace orders {

struct ClosedDateVerdict;

class CadastraSangria final : public shell::frames::FormWindow {
    Q_OBJECT
public:
    explicit CadastraSangria(shell::ProcedureContext& context, QWidget* parent = nullptr);
    ~CadastraSangria() override;

    // The entry of a field: "NUMEROSERVICO", "CODIGOENTREGADOR", "DATAPAGAMENTO",
    // "VALORPARCELA".
    QLineEdit* entry(const QString& field) const;
    // The trace file the number of each new withdrawal is appended to.
    QString traceFile() const;

protected:
    bool beforeOpen() override;
    std::optional<shell::frames::Refusal> validate() override;
    void recordShown() override;

private:
    void bindFields();
    platform::tables::Status addRow(startup::DataContext& data);
    void tellClosedDate(const ClosedDateVerdict& verdict);

    std::unique_ptr<Ui::CadastraSangria> m_ui;
    platform::tables::TableInstance* m_pagamento = nullptr;
    platform::DayNumber m_storedDate;   // the withdrawal's date as stored (null for a new one)
};

} // namespace orders
