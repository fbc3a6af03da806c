#pragma once
// LauncherWindow: the launcher's menu window. Its buttons start the main program, the
// bulk-deletion utility, the manual and the shop's text files, and open the maker's pages; the
// notice beside them opens the advert page when clicked. Nothing starts by itself.

#include "launcher/launcher_menu.h"

#include <QDialog>

#include <memory>

class QPushButton;

namespace Ui {
class LauncherWindow;
}

namespace shell {
struct AppState;
}

namespace launcher {

class KeyNavigator;

class LauncherWindow final : public QDialog {
    Q_OBJECT
public:
    // `app` gives the message box and the screen font; `folders` where targets are found.
    LauncherWindow(shell::AppState& app, LauncherFolders folders, QWidget* parent = nullptr);
    ~LauncherWindow() override;

    QPushButton* button(const QString& control) const;
    KeyNavigator& navigator() const { return *m_navigator; }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onButton(const MenuButton& button);
    void start(const MenuButton& button, const LaunchTarget& target);
    void tell(const QString& text);

    std::unique_ptr<Ui::LauncherWindow> m_ui;
    shell::AppState& m_app;
    LauncherFolders m_folders;
    KeyNavigator* m_navigator = nullptr;
    bool m_opened = false;
};

} // namespace launcher
