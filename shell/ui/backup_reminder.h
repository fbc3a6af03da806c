#pragma once
// Avisa_backup, the notice the main frame shows as it closes: it urges a backup and asks
// whether to run the backup program afterwards.

#include "shell/ui/procedure_window.h"
#include "shell/ui/text_effect.h"

#include <QString>

#include <memory>

class QTimer;

namespace Ui {
class AvisaBackup;
}

namespace shell {

// The running text of the notice: it grows letter by letter, scrolls once the field shows 34
// characters, and starts over once it has run out into blanks.
class RunningText {
public:
    explicit RunningText(QString text, int visibleWidth = 33);
    QString shown() const;
    void step();

private:
    QString m_text;
    int m_visibleWidth;
    int m_first = 1;   // positions from 1; past the text's end they are blanks
    int m_last = 1;
};

// A window procedure like the others: its name in the procedure queue while it is open, its
// place kept under "Avisa_backup", help tips and quick help on its controls.
class AvisaBackup final : public ProcedureWindow {
    Q_OBJECT
public:
    explicit AvisaBackup(ProcedureContext& context, QWidget* parent = nullptr);
    ~AvisaBackup() override;

    // True once the user answered "&Sim".
    bool backupRequested() const { return m_backupRequested; }
    const RunningText& runningText() const { return m_running; }

signals:
    // "&Sim": the frame is to start the backup program once its tables are closed.
    void backupChosen();

private:
    void onOpened() override;
    void onClosing() override;
    void onSim();
    void onTick();

    std::unique_ptr<Ui::AvisaBackup> m_ui;
    RunningText m_running;
    GradientBackground m_gradient;   // reserves its temporary file while the notice is open
    QTimer* m_ticker = nullptr;
    bool m_backupRequested = false;
};

// Shows the notice modal over `parent` in the caller's context (the frame's, as it closes).
// Returns true when the user answered "&Sim": the frame then starts the backup program once its
// tables are closed. The notice itself starts nothing.
bool Avisa_backup(ProcedureContext& context, QWidget* parent = nullptr);

} // namespace shell
