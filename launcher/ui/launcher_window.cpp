// The launcher's menu window: one action per button, the advert notice and the focus keys.
#include "launcher/ui/launcher_window.h"

#include "launcher/ui/key_navigator.h"
#include "shell/app_state.h"
#include "shell/ui/control_font_manager.h"
#include "startup/message_sink.h"

#include "ui_launcher_window.h"

#include <QDesktopServices>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace launcher {

LauncherWindow::LauncherWindow(shell::AppState& app, LauncherFolders folders, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::LauncherWindow>()), m_app(app),
      m_folders(std::move(folders))
{
    m_ui->setupUi(this);
    m_ui->URL->setBackgroundRole(QPalette::Base);
    // The address button shows the [Site] name from MEUSITE.INI or the default text.
    m_ui->KTWSITE->setText(addressButtonText(m_folders.program));
    // Address buttons are resolved once here, so one left unconfigured stays disabled while the
    // window is open. Buttons that are enabled resolve again on each click and see later edits of
    // the INI files.
    for (const MenuButton& b : menuButtons()) {
        QPushButton* control = button(b.control);
        if (b.kind == TargetKind::Address)
            control->setEnabled(resolveTarget(b, m_folders).available);
        // Capturing &b is valid because b is an element of the static vector from menuButtons.
        connect(control, &QPushButton::clicked, this, [this, &b] { onButton(b); });
    }
    // The notice opens the advert page only when one is configured, and only when clicked.
    const bool advert = resolveTarget(noticeButton(), m_folders).available;
    // Without a configured advert address the ADVERT widget is hidden.
    m_ui->ADVERT->setVisible(advert);
    if (advert)
        m_ui->URL->installEventFilter(this);
    else
        m_ui->URL->setCursor(Qt::ArrowCursor);
    // Parented to this window, it covers only this window and is deleted with it.
    m_navigator = new KeyNavigator(this);
    auto* fonts = new shell::ControlFontManager(this, this);
    // The window is enlarged only when applyScreenFont reports that a font was applied.
    if (fonts->applyScreenFont(m_app.screenFont))
        shell::growToContents(this);
}

LauncherWindow::~LauncherWindow() = default;

QPushButton* LauncherWindow::button(const QString& control) const
{
    return findChild<QPushButton*>(control);
}

void LauncherWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centring on the screen's available area and focusing BUTTON1 happen only on the first show;
    // later shows keep the position the window has.
    if (!m_opened) {
        m_opened = true;
        setGeometry(QStyle::alignedRect(layoutDirection(), Qt::AlignCenter, size(),
                                        screen()->availableGeometry()));
        m_ui->BUTTON1->setFocus(Qt::OtherFocusReason);
    }
}

// The window's background: a light blue that darkens towards the bottom.
void LauncherWindow::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // The gradient runs vertically from the top edge to the current height, so it stretches with
    // the window.
    QLinearGradient shade(0, 0, 0, height());
    shade.setColorAt(0, QColor(0xdb, 0xe7, 0xf3));
    shade.setColorAt(1, QColor(0x9f, 0xb9, 0xd6));
    painter.fillRect(rect(), shade);
    // The base class paints after the gradient, so its painting lies on top of it.
    QDialog::paintEvent(event);
}

bool LauncherWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Only the release of the left button on the notice counts, and that release is consumed.
    if (watched == m_ui->URL && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        onButton(noticeButton());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void LauncherWindow::onButton(const MenuButton& button)
{
    // Close accepts the dialog, which ends the exec that LauncherMain waits on.
    if (button.kind == TargetKind::Close) {
        accept();
        return;
    }
    const LaunchTarget target = resolveTarget(button, m_folders);
    // An error always wins over starting. A target that is unavailable and has no error does
    // nothing.
    if (!target.error.isEmpty())
        tell(target.error);
    else if (target.available)
        start(button, target);
}

// Programs start as processes of their own, without a shell, and the launcher does not wait
// for them; documents and pages open with the desktop's own programs.
void LauncherWindow::start(const MenuButton& button, const LaunchTarget& target)
{
    bool started = false;
    switch (target.kind) {
    // The program starts with no arguments.
    case TargetKind::Program: started = QProcess::startDetached(target.path, {}); break;
    case TargetKind::Document:
        started = QDesktopServices::openUrl(QUrl::fromLocalFile(target.path));
        break;
    case TargetKind::Address: started = QDesktopServices::openUrl(target.address); break;
    case TargetKind::Close: return;
    }
    // The failure message names the address for web pages and the path for programs and documents.
    if (!started)
        tell(startFailedText(button, target.kind == TargetKind::Address
                                         ? target.address.toString()
                                         : target.path));
}

void LauncherWindow::tell(const QString& text)
{
    // With no message sink set, a failure goes unreported.
    if (m_app.messages)
        m_app.messages->show({text, windowTitle(), startup::MessageIcon::Exclamation,
                              {startup::MessageButton::Ok}});
}

} // namespace launcher
