#pragma once
// The report range window: the operator enters a range of deliverers and days (and for one
// report a client), confirms with "&Sim", and the window runs its report procedure in its own
// context and closes when the report has ended, whatever the report did.

#include "shell/reporting/report_range.h"
#include "shell/ui/procedure_window.h"

#include <functional>
#include <map>

class QLineEdit;
class QPushButton;

namespace shell::reporting {

class ReportRangeWindow final : public shell::ProcedureWindow {
    Q_OBJECT
public:
    // `report` builds the report procedure; `clientLookup`, when given, the client browse in
    // select mode behind the lookup button of the client field (the window then opens CLIENTES).
    ReportRangeWindow(shell::ProcedureContext& context, ReportRangeSetup setup, Factory report,
                      Factory clientLookup = {}, QWidget* parent = nullptr);

    // The entry of a field, nullptr when the window does not ask for it.
    QLineEdit* entry(RangeField field) const;
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    QPushButton* lookupButton() const { return m_lookup; }

protected:
    void onOpened() override;
    void onClosing() override;
    void changeEvent(QEvent* event) override;

private:
    void onOk();
    void onLookup();
    // The client browse in select mode over the typed name; `then` learns whether a client
    // was chosen (its name is then the range's client).
    void lookUpClient(std::function<void(bool chosen)> then);
    void lookUpUnknownClient(bool thenRun);
    // A typed client name that names no client (CLI:CHAVE_02, without regard to case).
    bool clientUnknown();
    void runReport();
    bool onEdited(RangeField field);
    // Reads every entry into the range values; at a value that is refused: a beep, the values
    // shown again, the focus on that entry, and false.
    bool acceptAll();
    void refresh();
    void refuse(QLineEdit* entry);

    ReportRangeSetup m_setup;
    Factory m_report;
    Factory m_clientLookup;
    std::map<RangeField, QLineEdit*> m_entries;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_lookup = nullptr;
    bool m_opened = false;   // the window's values are in the shared ones
    bool m_accepting = false;   // "&Sim" reads the entries: a client chosen then runs the report
};

} // namespace shell::reporting
