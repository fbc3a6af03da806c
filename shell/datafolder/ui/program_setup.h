#pragma once
// ProgramSetup: "Parâmetros de acesso", where the user sets the default data folder and whether
// the program starts on it without showing the folder selection.

#include "shell/ui/procedure_window.h"

class QCheckBox;
class QLineEdit;

namespace shell {
struct AppState;
}

namespace shell::frames {
class AutoCompleteEntries;
}

namespace shell::datafolder {

class FolderEntry;

class ProgramSetup final : public shell::ProcedureWindow {
    Q_OBJECT
public:
    explicit ProgramSetup(shell::ProcedureContext& context, QWidget* parent = nullptr);

    QLineEdit* pathEntry() const { return m_path; }
    QCheckBox* relativeBox() const { return m_relative; }
    QCheckBox* useAtStartBox() const { return m_useAtStart; }
    // The folder with its "..." picker and "caminho relativo".
    FolderEntry* folderEntry() const { return m_folder; }

    // "OK" keeps what the window shows as the program's default folder and start switch (the
    // main frame writes them to vestrina.INI when it closes); "Cancela" keeps the previous ones.
    void accept();
    void cancel();

private:
    QLineEdit* m_path = nullptr;
    QCheckBox* m_relative = nullptr;
    QCheckBox* m_useAtStart = nullptr;
    shell::frames::AutoCompleteEntries* m_history = nullptr;
    FolderEntry* m_folder = nullptr;
};

// Makes "ProgramSetup" (toolbar button 2018 of the main frame) a procedure the frame starts.
void registerProgramSetup(shell::AppState& app);

} // namespace shell::datafolder
