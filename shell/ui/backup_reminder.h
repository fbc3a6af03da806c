#pragma once
// Avisa_backup, the notice the main frame shows as it closes: it urges a backup and asks
// whether to run the backup program afterwards.

#include "shell/ui/text_effect.h"

#include <QDialog>
#include <QString>

#include <memory>

class QTimer;

namespace Ui {
class AvisaBackup;
}

namespace shell {

struct AppState;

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

class AvisaBackup final : public QDialog {
    Q_OBJECT
public:
    explicit AvisaBackup(AppState& app, QWidget* parent = nullptr);
    ~AvisaBackup() override;

    // True once the user answered "&Sim".
    bool backupRequested() const { return m_backupRequested; }
    const RunningText& runningText() const { return m_running; }

protected:
    void done(int result) override;

private:
    void onSim();
    void onTick();

    std::unique_ptr<Ui::AvisaBackup> m_ui;
    AppState& m_app;
    RunningText m_running;
    GradientBackground m_gradient;   // reserves its temporary file while the notice is open
    QTimer* m_ticker = nullptr;
    bool m_backupRequested = false;
};

// Shows the notice modal over `parent`. Returns true when the user answered "&Sim": the frame
// then starts the backup program once its tables are closed. The notice itself starts nothing.
bool Avisa_backup(AppState& app, QWidget* parent = nullptr);

} // namespace shell
