#pragma once
// SplashLogin: the login window, the first administrator of an empty store, and the single
// running copy of the program per user. It is a window procedure ("SplashLogin"): its name is
// in the procedure queue while it is open, it keeps its place in vestrina.INI, F12 and Ctrl+F12
// show and edit the quick help of its controls, and the login entry offers the login names
// accepted before.

#include "platform/access/access_store.h"
#include "platform/access/password_tries.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

namespace Ui {
class SplashLogin;
}

class QTimer;

namespace shell {

struct AppState;
class ProcedureContext;
class ProcedureFrame;

class SplashLogin final : public QDialog {
    Q_OBJECT
public:
    enum class Outcome {
        LoggedIn,     // AppState::operatorSession holds the operator; the station is marked
        Refused,      // four refused tries ("Acesso Negado"): the frame may call the window again
        Left,         // "&Saída" or the window closed: the program ends
        SecondCopy,   // the program already runs for this user: the program ends
        // The data folder may not be used (a restore begun on it meanwhile), as told: the
        // program ends with the error status
        FolderRefused,
    };

    // Runs in `context` (the program's state, its data folder, its procedure queue).
    // `resolutionOffer`, when given, runs before the window takes input: it offers to switch a
    // 640 x 480 display to 800 x 600 and returns true when it switched.
    explicit SplashLogin(ProcedureContext& context, QWidget* parent = nullptr,
                         std::function<bool(QWidget*)> resolutionOffer = {});
    ~SplashLogin() override;

    Outcome outcome() const { return m_outcome; }
    bool resolutionSwitched() const { return m_resolutionSwitched; }
    // True while the window asks for the first administrator of an empty store.
    bool asksForFirstAdministrator() const;

    // The lock file that keeps a second copy of the program from running for the same user.
    static QString singleCopyLockPath();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    void onOpened();
    void onOk();
    void onCancel();
    void onHelp();
    void onTick();
    bool takeSingleCopy();
    void submitLogin();
    void submitFirstAdministrator();
    // What the window does about a refusal of the operators' store: tries again once the store
    // another open held (a copy of the folder) has been waited for and the operator asked to
    // try again, has left the program, or tells the refusal.
    enum class HeldStore { TryAgain, Left, Tell };
    HeldStore whileStoreHeld(const platform::access::AccessResult& refusal);
    // `attempt` of the operators' store, tried again while the store is held and the operator
    // asks for it (whileStoreHeld); nullopt when he left the program.
    std::optional<platform::access::LoginResult>
    tryWhileStoreHeld(const std::function<platform::access::LoginResult()>& attempt);
    void finish(Outcome outcome);
    void showPage(QWidget* page);

    std::unique_ptr<Ui::SplashLogin> m_ui;
    AppState& m_app;
    std::unique_ptr<ProcedureFrame> m_frame;
    std::function<bool(QWidget*)> m_resolutionOffer;
    QTimer* m_ticker = nullptr;
    QString m_hintText;
    int m_hintFirst = 1;
    int m_hintLast = 1;
    platform::access::PasswordTries m_tries;
    bool m_opened = false;
    bool m_drawn = false;
    bool m_resolutionSwitched = false;
    Outcome m_outcome = Outcome::Left;
};

} // namespace shell
