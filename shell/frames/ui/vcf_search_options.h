#pragma once
// VCFSearchOptions: "Opções de Pesquisa de Texto", the small window behind the navigation
// bar's search button: the text to look for and whether case is ignored.

#include "shell/ui/procedure_window.h"

class QCheckBox;
class QLineEdit;

namespace shell {

namespace frames {
class AutoCompleteEntries;
}

class VCFSearchOptions final : public ProcedureWindow {
    Q_OBJECT
public:
    // `hotkey` names the key that repeats the search without this window ("CtrlS").
    VCFSearchOptions(ProcedureContext& context, const QString& hotkey, QWidget* parent = nullptr);

    // Runs the window over `parent` as a dialog. Each call starts with the text search mode
    // and case ignored; the text keeps its last value. Returns true when the user confirmed
    // ("&Sim"): the options then hold what was typed. Otherwise they are left as they were.
    static bool run(ProcedureContext& context, QWidget* parent, const QString& hotkey);

    QLineEdit* textEntry() const { return m_text; }
    QCheckBox* ignoreCaseBox() const { return m_ignoreCase; }
    void confirm();

private:
    QLineEdit* m_text = nullptr;
    QCheckBox* m_ignoreCase = nullptr;
    frames::AutoCompleteEntries* m_history = nullptr;
};

} // namespace shell
