#pragma once
// The selection windows of the shop's reports: the range values each report asks for, laid out
// in one group box, read back through their pictures, the deliverer and client checks against
// their registers (with the lookups in select mode), and "&Sim" that takes a snapshot of the
// values and runs the report chain with it; "&Não" runs nothing.

#include "shell/app_state.h"
#include "shell/reporting/report_range.h"
#include "shell/ui/procedure_window.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace shell::frames {
class AutoCompleteEntries;
}

namespace reports {

enum class SelectionKind {
    Deliverer,    // six digits with leading zeros
    OrderNumber,  // points between thousands
    Month,        // two digits
    Year,         // four digits
    Count,        // up to two digits
    Date,         // day/month/four-digit year
    Client,       // a client's name, with "..." and the check against the register
    Neighbourhood,// 30 characters
    PostalCode,   // "#####.###"
    Garment,      // a garment name, typed or chosen from the register
    Fabric,       // a fabric name, typed or chosen from the register
};

struct SelectionField {
    SelectionKind kind = SelectionKind::Deliverer;
    QString name;                 // the control's name without "?": "Numero1"
    QString prompt;               // "Entregador, de:"; empty: stands beside the field before it
    QString beside = QStringLiteral("Até:");   // the label before a field beside another
    QString tip;
    std::int32_t shell::ReportRange::*number = nullptr;
    QString shell::ReportRange::*text = nullptr;
    bool checkDeliverer = false;  // a code not on file opens the deliverer lookup
};

struct SelectionSetup {
    QString procedureName;        // "NotasPagas": queue, position section, help tips
    QString title;                // "Relatório de Notas Pagas"
    QString groupCaption;         // "Selecione o período"
    std::vector<SelectionField> fields;
    bool neighbourhoodChoice = false;  // "Escolha:" Bairro / CEP before the fields
    // The report chain, run with the values as "&Sim" found them.
    std::function<shell::ProcedureWindow*(shell::ProcedureContext& context, QWidget* parent,
                                          const shell::ReportRange& range)>
        run;
};

// The text of a range value as its entry shows it, and the value of a typed text (false,
// changing nothing, when the picture refuses it).
QString selectionText(const shell::ReportRange& range, const SelectionField& field);
bool setSelectionText(shell::ReportRange& range, const SelectionField& field, const QString& text);

class SelectionWindow final : public shell::ProcedureWindow {
    Q_OBJECT
public:
    SelectionWindow(shell::ProcedureContext& context, SelectionSetup setup,
                    QWidget* parent = nullptr);

    // The entry of a field by its name ("Numero1"), nullptr when the window has none.
    QLineEdit* entry(const QString& name) const;
    QComboBox* list(const QString& name) const;
    QRadioButton* choice(const QString& value) const;   // "B" or "C"
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }
    QToolButton* lookupButton() const { return m_lookup; }

protected:
    void onOpened() override;
    void onClosing() override;

private:
    struct Control {
        SelectionField field;
        QLineEdit* edit = nullptr;
        QComboBox* combo = nullptr;
    };

    void firstOpening(shell::ReportRange& range) const;
    QString typed(const Control& c) const;
    void show(Control& c);
    void refresh();
    void onOk();
    // Reads and checks every field in order. Returns false when a field was refused (its entry
    // has the focus again) or a lookup was started (it calls onOk() again when a record was
    // chosen).
    bool acceptAll();
    // The register checks: true when the value may stand, false when a lookup was started (it
    // runs onOk() again when a record was chosen and `thenOk`).
    bool checkDeliverer(Control& c, bool thenOk);
    bool checkClient(Control& c, bool thenOk);
    void lookUpClient(bool thenOk);
    void callLookup(const char* name, std::function<void(bool chosen)> then);
    void refuse(Control& c);
    void applyChoice();
    void fillList(QComboBox* combo, SelectionKind kind);

    SelectionSetup m_setup;
    std::vector<Control> m_controls;
    QButtonGroup* m_choice = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QToolButton* m_lookup = nullptr;
    shell::frames::AutoCompleteEntries* m_history = nullptr;
    std::int32_t m_lastDeliverer = 0;   // the deliverer last read or chosen in this window
    bool m_opened = false;              // the window's values are in the shared ones
};

} // namespace reports
