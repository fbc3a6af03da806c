#pragma once
// SelectPath: the window in which the user chooses the data folder the program works on, from
// the known folders of the table Paths, whose rows UpdatePaths inserts, changes and deletes.

#include "shell/frames/ui/browse_window.h"

namespace shell {
struct AppState;
}

namespace shell::datafolder {

class SelectPath final : public shell::frames::BrowseWindow {
    Q_OBJECT
public:
    explicit SelectPath(shell::ProcedureContext& context, QWidget* parent = nullptr);

    static shell::frames::BrowseWindowSettings browseSettings();

protected:
    void firstLoad() override;
    bool acceptSelection() override;
    void fillPopup(QMenu& menu) override;
    void onClosing() override;
};

// The folder choice at program start and at a restart: SelectPath in select mode as a dialog
// (no main frame exists then). On a choice the data-folder manager holds the folder and its
// chosen mark; otherwise the mark stays cleared.
void selectPathAtStart(shell::AppState& app);

} // namespace shell::datafolder
