#pragma once
// UpdatePaths: the form that adds, changes or deletes one known data folder (table Paths): the
// folder, a choice to keep it relative to the program folder, and its remarks.

#include "shell/frames/ui/form_window.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace shell::datafolder {

class FolderEntry;

class UpdatePaths final : public shell::frames::FormWindow {
    Q_OBJECT
public:
    explicit UpdatePaths(shell::ProcedureContext& context, QWidget* parent = nullptr);

    QLineEdit* pathEntry() const { return m_path; }
    QCheckBox* relativeBox() const { return m_relative; }
    QLabel* mappingLine() const { return m_mapping; }
    // The folder with its "..." picker and "Caminho relativo".
    FolderEntry* folderEntry() const { return m_folder; }

    // "Mapear em" and "Desmapear": this system connects no network drives; they say so.

protected:
    std::optional<shell::frames::Refusal> validate() override;

private:
    QLineEdit* m_path = nullptr;
    QCheckBox* m_relative = nullptr;
    QComboBox* m_drive = nullptr;
    QLabel* m_mapping = nullptr;
    FolderEntry* m_folder = nullptr;
};

} // namespace shell::datafolder
