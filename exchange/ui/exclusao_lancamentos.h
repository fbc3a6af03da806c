#pragma once
// The bulk-deletion windows of the main program, "Exclusão em Massa": Exclusao_lancamentos (by
// deliverer and exit date), Exclusao_lancamentos_entre (by deliverer only) and
// Exclusao_lancamentos_geral (by deliverer and entry date). The bounds are the window's own: it
// opens with them blank, and "&Sim" refuses one left blank, counts the orders they select (bounds
// included), asks before anything is held, removes the orders with their items and payments in one transaction behind the
// progress window and tells how many went. Each needs the main frame's "Exclusão" right.

#include "exchange/deletion_choice.h"

#include "shell/app_state.h"
#include "shell/reporting/report_range.h"
#include "shell/ui/procedure_window.h"

#include <map>
#include <vector>

class QLineEdit;
class QPushButton;

namespace exchange {

class ExclusaoLancamentos final : public shell::ProcedureWindow {
    Q_OBJECT
public:
    ExclusaoLancamentos(shell::ProcedureContext& context, DeletionKind kind,
                        QWidget* parent = nullptr);

    static QString procedureName(DeletionKind kind);

    // The entries by control name: "Numero1", "Numero2", "Data1", "Data2".
    QLineEdit* entry(const QString& control) const;
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

    void pressOk();

protected:
    void onOpened() override;

private:
    // An entry with the range value it sets and its name in messages.
    struct Entry {
        QLineEdit* edit;
        shell::reporting::RangeField field;
        QString name;
    };

    bool acceptAll();
    void run(const DeletionBounds& bounds);
    void tell(const QString& text, bool good);

    DeletionKind m_kind;
    std::map<QString, QLineEdit*> m_entries;
    std::vector<Entry> m_order;   // in the order they are checked
    shell::ReportRange m_range;   // the bounds typed in this window
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    bool m_running = false;
};

} // namespace exchange
