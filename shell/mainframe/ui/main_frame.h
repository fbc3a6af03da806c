#pragma once
// Main: the program's frame window, with its MDI area, menu, toolbar, status bar and taskbar
// icon, from which every shop procedure starts; its login at opening and its closing sequence.

#include "shell/procedure_context.h"
#include "shell/ui/procedure_window.h"
#include "shell/ui/toolbar_host.h"

#include <QMainWindow>
#include <QPointer>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QSystemTrayIcon;
class QTimer;

namespace shell {

struct AppState;
struct OperatorSession;

class Main final : public QMainWindow, public ToolbarHost {
    Q_OBJECT
public:
    explicit Main(AppState& app, QWidget* parent = nullptr);
    ~Main() override;

    // The opening: the conversion of older table layouts, the login (at most three passes),
    // the rights of "Main", then the window. Returns true with the frame shown; false when it
    // ended before its window opened (login cancelled or refused three times, no "Access"),
    // after its closing sequence.
    bool open();
    bool isClosed() const { return m_closed; }
    Response response() const;

    ProcedureContext& context() { return *m_context; }
    QMdiArea* mdiArea() const { return m_mdi; }
    // The menu entry of that number (a menu's own entry for a menu), or nullptr.
    QAction* menuAction(int number) const;
    QAction* toolbarAction(int code) const override;
    // The operator's rights of "Main" read last.
    std::uint32_t rights() const { return m_frame->rights(); }

    // What choosing a menu entry does, after its rights are checked again.
    void choose(int number);
    // What pressing a toolbar button does: 2000 to 2012 go to the active window; 2012
    // ("Ajuda") with no window to take it opens the system's manual.
    void pressToolbar(int code);
    // F1: opens the system's manual (the launcher's "Manual do Sistema"), or says which file is
    // missing and where it goes.
    void openManual();
    // Starts a procedure of the program with a context of its own; stock message 6 when the
    // program has no procedure of that name.
    void startProcedure(const QString& name);
    // Reads the rights again and enables and disables the rights-controlled entries.
    void applyRights();
    // The change of login: the new operator's rights, or the frame's closing without "Access".
    void changeLogin();
    // The frame's closing with nobody to answer (shell/unattended_closing.h): every window
    // closes, nothing asked and nothing refused, each leaving what it holds by its unattended
    // way out; the closing files are written, no backup is offered. Returns whether the closing
    // ended the frame's own loop (runUntilClosed) with nothing else running over it.
    bool closeUnattended();
    // The same with the X server gone: the windows stay as they are (nothing on the screen can
    // be closed), each procedure leaving what it holds by its unattended way out, newest first;
    // the closing files are written and the operator logged out.
    void leaveWithoutDisplay();
    // Runs the frame's own event loop until the frame has closed.
    void runUntilClosed();

signals:
    // The closing sequence has run; the frame may be destroyed.
    void closed();
    // The operator behind the frame changed (the status panel shows the name).
    void operatorChanged();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool login();
    void setUpWindow();
    void buildMenu();
    QMenu* buildSubmenu(int number, QWidget* parent);
    void buildToolbar();
    void buildStatusBar();
    void fillWindowMenu();
    void bringForward(QMdiSubWindow& chosen);
    void arrangeWindows(bool cascade);
    void activateTopWindow();
    void readShopSettings();
    void applyMenuTheme(const QString& name);
    void runSecurity(SecurityAction action, const char* procedure);
    void startProgram(const QString& key, const QString& description);
    void startBackup();
    void showTrayIcon();
    bool closeChildren(bool nobodyAnswers = false);
    void prepareClosing(bool nobodyAnswers = false);
    void closingSequence(bool windows = true);
    std::vector<QPointer<QMdiSubWindow>> windowsNewestFirst() const;
    QString dataFolderText() const;
    QString folderInUseText() const;

    AppState& m_app;
    std::shared_ptr<ProcedureContext> m_context;
    std::unique_ptr<ProcedureFrame> m_frame;
    std::unique_ptr<OperatorSession> m_previousOperator;   // LoginHandleQueue: restored at closing
    QMdiArea* m_mdi = nullptr;
    QPointer<QMdiSubWindow> m_workWindow;   // the last window active that is no frame panel
    QMenu* m_windowMenu = nullptr;
    QLabel* m_statusHelp = nullptr;
    QLabel* m_statusFolder = nullptr;
    std::map<int, QAction*> m_menuActions;
    std::map<int, QAction*> m_toolbarActions;
    std::vector<QPointer<QWidget>> m_ownWindows;           // procedures in windows of their own
    std::vector<QPointer<QMdiSubWindow>> m_closedWindows;  // closed by the closing, newest first
    QPointer<QSystemTrayIcon> m_tray;
    QTimer* m_trayRetry = nullptr;
    std::unique_ptr<QObject> m_background;
    QString m_menuTheme;
    int m_reminderSetting = 0;
    bool m_loggedIn = false;
    bool m_tablesOpened = false;
    bool m_backupRequested = false;
    bool m_closed = false;
    int m_loopLevel = 0;   // the level of the frame's own loop while it runs
};

// Runs the main frame until it closes, for the program's entry. Returns its response.
Response runMainFrame(AppState& app);

} // namespace shell
