#pragma once
// The parameter windows of the grid fills: a deliverer range, one client or all, and a period
// of months (one month and a year in the monthly grid). They edit the program's range values
// in place, entry by entry as each is left, keep them as their own for their next opening, and
// end with Completed only for a selection the fill can use.

#include "reports/grids/grid_members.h"
#include "shell/ui/procedure_window.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace shell::frames {
class AutoCompleteEntries;
}

namespace reports::grids {

class GridParameterWindow final : public shell::ProcedureWindow {
    Q_OBJECT
public:
    GridParameterWindow(shell::ProcedureContext& context, FillKind kind,
                        QWidget* parent = nullptr);

    // The entry of Numero1 … Numero6 (1 to 6) or of Cliente1 (0); nullptr when not asked.
    QLineEdit* entry(int field) const;
    QComboBox* monthList() const { return m_month; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* lookupButton() const { return m_lookup; }

    // The month names of the monthly window's list, "Janeiro" to "Dezembro".
    static const QStringList& monthNames();

protected:
    void onOpened() override;
    void onClosing() override;
    void changeEvent(QEvent* event) override;

private:
    void onOk();
    void onClientLeft();
    void onLookup();
    // Reads every entry into the range values; at an entry that is refused: a beep, a message
    // when there is something to say, the focus on it, and false.
    bool takeEntries();
    // Whether the typed client exists (true); otherwise the client browse is called (false),
    // and `then` runs with true when a client was chosen.
    bool checkClient(const std::function<void(bool)>& then);
    void callClientBrowse(const std::function<void(bool)>& then);
    void refresh();
    void fitToFont();
    void refuse(QWidget* field, const QString& message);

    FillKind m_kind;
    QLineEdit* m_entries[7] = {};
    QComboBox* m_month = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_lookup = nullptr;
    shell::frames::AutoCompleteEntries* m_autoComplete = nullptr;
    bool m_opened = false;   // the window's values are in the shared ones
};

} // namespace reports::grids
