#pragma once
// CadastraItensPagamento: the form of one payment of the order open in the order form (a
// PAGAMENTO row), on the form frame: date, payment form, value and the cheque's bank data. The
// value follows the order's money rules when it is typed and again when the form completes: a
// short payment is a deposit ("SINAL") outside a hand-over and refused at one, an over-payment
// and a negative amount are refused; a cheque needs its bank data; a payment on a closed date
// is refused.

#include "shell/frames/ui/form_window.h"

#include <memory>
#include <optional>

class QComboBox;
class QLineEdit;
class QTabWidget;

namespace Ui {
class CadastraItensPagamento;
}

namespace startup {
struct PagamentoRecord;
}

namespace orders {

class CadastraItensPagamento final : public shell::frames::FormWindow {
    Q_OBJECT
public:
    explicit CadastraItensPagamento(shell::ProcedureContext& context, QWidget* parent = nullptr);
    ~CadastraItensPagamento() override;

    QLineEdit* dateEntry() const;
    QComboBox* formList() const;
    QLineEdit* valueEntry() const;
    // The entry of "BANCO", "AGENCIA", "CONTA" or "CHEQUE".
    QLineEdit* bankEntry(const QString& which) const;

protected:
    bool beforeOpen() override;
    std::optional<shell::frames::Refusal> validate() override;

private:
    void bindFields();
    bool valueEntered();
    void keepValueFocus();
    // The value rules for `value`; false when the value was refused (it is then zeroed).
    bool applyValueRules(startup::PagamentoRecord& payment, bool asking);

    std::unique_ptr<Ui::CadastraItensPagamento> m_ui;
    QTabWidget* m_sheet = nullptr;
    platform::tables::Table<startup::PagamentoRecord>* m_pagamento = nullptr;
    platform::Decimal<9, 2> m_storedValue;   // the row's value as stored (0 for a new row)
    platform::DayNumber m_storedDate;        // and its date
    QString m_storedMark;                    // and its PAG:SINAL
    // The value the rules last settled with the user (the stored one for a change): the same
    // value is not asked about again, whichever way the form is left or confirmed.
    std::optional<platform::Decimal<9, 2>> m_settledValue;
    bool m_asking = false;                   // a question or refusal of the rules is open
};

} // namespace orders
