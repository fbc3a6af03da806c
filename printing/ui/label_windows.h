#pragma once
// The label windows: the browse of label definitions (BrowseDynaLbls, also the label runs'
// picker), its form (UpdateDynaLbls), and the selection windows of the client address labels
// (SelecionaEtiquetasClientes) and the birthday labels (SelecionaEtiquetasAniver), which pick
// a definition and run the label report.

// A Qt header first: the moc of Qt 6.4 cannot read <compare> (the date and decimal headers use
// it) before it has read one.
#include <QString>

#include "printing/labels.h"
#include "shell/frames/ui/browse_window.h"
#include "shell/frames/ui/form_window.h"
#include "shell/ui/procedure_window.h"

#include <memory>

class QButtonGroup;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace shell {
struct AppState;
}

namespace printing {

// The values the selection windows keep while the program runs (GLO:BAIRROCEP, the ranges,
// GLO:Etiqueta and GLO:Copias); the birthday period is the report range's Data1 and Data2, as
// the birthday window last left them.
struct LabelSelections {
    AddressSelection address;
    bool addressShown = false;    // the address window has opened in this run
};

class BrowseDynaLbls final : public shell::frames::BrowseWindow {
    Q_OBJECT
public:
    explicit BrowseDynaLbls(shell::ProcedureContext& context, QWidget* parent = nullptr);
    static shell::frames::BrowseWindowSettings browseSettings();

protected:
    void onOpened() override;
};

class UpdateDynaLbls final : public shell::frames::FormWindow {
    Q_OBJECT
public:
    explicit UpdateDynaLbls(shell::ProcedureContext& context, QWidget* parent = nullptr);

    QComboBox* paperCombo() const { return m_paper; }
    QGroupBox* paperSizeGroup() const { return m_paperSize; }
    QDoubleSpinBox* spin(const QString& field) const;

protected:
    void recordShown() override;

private:
    void paperChosen(int index);
    void choosePrinter();

    QComboBox* m_paper = nullptr;
    QGroupBox* m_paperSize = nullptr;
    QLineEdit* m_printer = nullptr;
    std::vector<std::pair<QString, QDoubleSpinBox*>> m_spins;
};

// One selection window: the address labels or the birthday labels.
class LabelSelectionWindow final : public shell::ProcedureWindow {
    Q_OBJECT
public:
    enum class Kind { Address, Birthday };
    LabelSelectionWindow(shell::ProcedureContext& context, Kind kind,
                         std::shared_ptr<LabelSelections> selections, QWidget* parent = nullptr);

    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }
    QLineEdit* entry(const QString& name) const;
    QRadioButton* bairroRadio() const { return m_bairro; }
    QRadioButton* cepRadio() const { return m_cep; }

protected:
    void onOpened() override;
    void onClosing() override;

private:
    void rangeChosen();
    bool takeValues();
    void pressOk();
    void runLabels(const startup::DynalblsRecord& definition);

    Kind m_kind;
    bool m_opened = false;
    std::shared_ptr<LabelSelections> m_selections;
    std::map<QString, QLineEdit*> m_entries;
    QRadioButton* m_bairro = nullptr;
    QRadioButton* m_cep = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

// Registers the four procedures by name (names already registered are left alone).
void installLabelProcedures(shell::AppState& app);

} // namespace printing
