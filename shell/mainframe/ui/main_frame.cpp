// The main frame: opening with its login, the menu and toolbar dispatch, the rights of its
// entries, the taskbar icon and the closing sequence.
//
// States: created (menu, toolbar and status bar built, nobody logged in) → logging in (up to
// three passes of the login window) → open (tables in use, window shown, name queued, rights
// applied) → closed (closing sequence run; closed() emitted). open() moves from created to open,
// or straight to closed when the login or the rights end the frame; closeEvent() moves from open
// to closed once every MDI window has closed.
#include "shell/mainframe/ui/main_frame.h"

#include "shell/app_state.h"
#include "shell/frame_closing.h"
#include "shell/main_frame_rules.h"
#include "shell/mainframe/ui/mostra_registro.h"
#include "shell/mainframe/ui/printer_setup.h"
#include "shell/mainframe/ui/temas.h"
#include "shell/menu_rights.h"
#include "shell/menu_styles.h"
#include "shell/ui/program_icon.h"
#include "shell/ui/procedure_calls.h"
#include "shell/unattended_closing.h"
#include "startup/table_registry.h"
#include "startup/tables/blobs.h"
#include "startup/tables/usuario.h"

#include "platform/files/shown_name.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QProcess>
#include <QStatusBar>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

#include <algorithm>

namespace shell {

namespace {

constexpr int TrayRetryMs = 5000;

// The title with the data folder in use after it, so the operator sees which shop's data the
// program works on: escaped as the messages show a name (a line separator in it would break
// the title).
QString titleWithFolder(const VersionInfo& version, const QString& dataFolder)
{
    const QString folder = platform::files::shownPath(
        QDir::toNativeSeparators(QDir::cleanPath(dataFolder.trimmed())));
    if (dataFolder.trimmed().isEmpty())
        return frameTitle(version);
    return frameTitle(version) + QStringLiteral(" - Pasta de dados: ") + folder;
}

// A window with a control that the keyboard reaches.
bool takesKeys(const QMdiSubWindow& sub)
{
    const QWidget* window = sub.widget();
    if (!window)
        return false;
    const auto controls = window->findChildren<QWidget*>();
    return std::any_of(controls.begin(), controls.end(),
                       [](const QWidget* w) { return (w->focusPolicy() & Qt::TabFocus) != 0; });
}

QStyle::StandardPixmap toolbarPixmap(int code)
{
    switch (code) {
    case 2000: return QStyle::SP_FileIcon;
    case 2001: return QStyle::SP_FileDialogDetailedView;
    case 2002: return QStyle::SP_TrashIcon;
    case 2003: return QStyle::SP_DialogApplyButton;
    case 2004: return QStyle::SP_MediaSkipForward;
    case 2005: return QStyle::SP_MediaSkipBackward;
    case 2006: return QStyle::SP_MediaSeekForward;
    case 2007: return QStyle::SP_MediaSeekBackward;
    case 2008: return QStyle::SP_ArrowDown;
    case 2009: return QStyle::SP_ArrowUp;
    case 2010: return QStyle::SP_FileDialogContentsView;
    case 2011: return QStyle::SP_BrowserReload;
    case 2012: return QStyle::SP_DialogHelpButton;
    case 2013: return QStyle::SP_ComputerIcon;
    case 2014: return QStyle::SP_MessageBoxQuestion;
    case 2015: return QStyle::SP_DesktopIcon;
    case 2016: return QStyle::SP_FileDialogInfoView;
    case 2017: return QStyle::SP_FileDialogListView;
    default: return QStyle::SP_DriveHDIcon;
    }
}

void tell(AppState& app, const QString& text)
{
    app.messages->show({text, QStringLiteral("Atenção"), startup::MessageIcon::Exclamation,
                        {startup::MessageButton::Ok}, startup::MessageButton::Ok});
}

} // namespace

Main::Main(AppState& app, QWidget* parent)
    : QMainWindow(parent), m_app(app), m_context(std::make_shared<ProcedureContext>(app))
{
    setObjectName(QStringLiteral("Main"));
    setWindowTitle(QString::fromUtf8(DesignTitle));
    setWindowIcon(programIcon());
    QApplication::setWindowIcon(windowIcon());
    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("MdiArea"));
    // A window taller or wider than the room left in the frame can be scrolled into sight.
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdi);
    // When a window closes, the focus moves on along the frame's chain of controls, which runs
    // through the frame's own panels, and the MDI area makes active the window it lands in: the
    // keys would then go to a panel, the window that shows on top answering none. The window on
    // top takes the activation and the keys back; a panel the operator clicks while his window
    // is still open keeps them.
    connect(m_mdi, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
        if (sub && !isFramePanel(*sub))
            m_workWindow = sub;
        else
            QTimer::singleShot(0, this, &Main::activateTopWindow);
    });
    buildMenu();
    buildToolbar();
    buildStatusBar();
}

Main::~Main()
{
    if (!m_closed && m_frame)
        closingSequence();
    // The MDI windows go newest first, so that every caller goes after the windows it called:
    // those the closing closed, whose deletion waits for an event loop that no longer runs (the
    // area no longer lists them), then those still open.
    for (const QPointer<QMdiSubWindow>& sub : m_closedWindows)
        delete sub.data();
    const auto windows = m_mdi->subWindowList(QMdiArea::CreationOrder);
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        delete QPointer<QMdiSubWindow>(*it).data();
    delete m_mdi;
    m_mdi = nullptr;
    for (const QPointer<QWidget>& window : m_ownWindows)
        delete window.data();
}

Response Main::response() const
{
    return m_frame ? m_frame->response() : Response::Cancelled;
}

QAction* Main::menuAction(int number) const
{
    const auto it = m_menuActions.find(number);
    return it == m_menuActions.end() ? nullptr : it->second;
}

QAction* Main::toolbarAction(int code) const
{
    const auto it = m_toolbarActions.find(code);
    return it == m_toolbarActions.end() ? nullptr : it->second;
}

// ---- Opening -----------------------------------------------------------------------------------

bool Main::open()
{
    if (m_frame)
        return !m_closed;
    m_frame = std::make_unique<ProcedureFrame>(
        *m_context, *this,
        ProcedureSetup{QString::fromLatin1(MainProcedureName), mainRightsItems(), 3, true, false});
    // The login comes before the conversion: the login window shows at once while the keys of
    // the sealed tables are derived, and the conversion is the first to open those tables.
    if (!login()) {
        closingSequence();
        return false;
    }
    if (const auto& upgrade = m_app.services.upgradeTableLayouts)
        upgrade(*m_context);
    for (const auto& upgrade : m_app.services.dataUpgrades)
        if (upgrade)
            upgrade(*m_context);
    m_reminderSetting = reminderSetting(m_app.folders.program);
    m_frame->readRights();
    if (!m_frame->mayEnter()) {
        m_frame->showAccessRestricted(nullptr);
        closingSequence();
        return false;
    }
    setUpWindow();
    startProcedure(QStringLiteral("MostraRegistro"));
    showTrayIcon();
    applyRights();
    unattendedClosing(m_app).setFrameClosing([this] { return closeUnattended(); },
                                             [this] { leaveWithoutDisplay(); });
    return true;
}

// Up to three passes of the login window. The operator logged in before this run comes back
// when the frame closes, so a second run of the frame leaves the first one's operator in place.
bool Main::login()
{
    m_previousOperator = std::make_unique<OperatorSession>(m_app.operatorSession);
    const auto& login = m_app.services.login;
    for (int pass = 0; pass < 3; ++pass) {
        switch (login ? login(nullptr) : LoginOutcome::Cancelled) {
        case LoginOutcome::LoggedIn:
            m_loggedIn = true;
            return true;
        case LoginOutcome::Cancelled:
            return false;
        case LoginOutcome::Refused:
            break;
        }
    }
    return false;
}

void Main::setUpWindow()
{
    auto& blobs = m_context->useTable(startup::blobsTable());
    m_context->useTable(startup::usuarioTable());
    (void)blobs;
    m_tablesOpened = true;
    (void)screenFontOf(m_app);
    SetGlobalDefaults(m_app);
    setWindowTitle(titleWithFolder(m_app.version, m_app.folders.data));
    // Placed before it shows, so the window system puts it where it was; at the first start it
    // takes the whole screen, which holds the largest form.
    m_frame->open(this);
    if (!m_frame->positionRestored())
        setWindowState(windowState() | Qt::WindowMaximized);
    show();
    applyWindowStylesSwitch(m_app.folders.program);

    if (const auto& background = m_app.services.frameBackground)
        m_background = background(*m_mdi, frameBackgroundTexts(m_app.version));
    const Wallpaper wallpaper = frameWallpaper(m_app.folders.userConfig, m_app.folders.program);
    if (QFileInfo(wallpaper.path).isFile()) {
        const QPixmap picture(wallpaper.path);
        if (!picture.isNull())
            m_mdi->setBackground(QBrush(picture));
    }
    applyMenuTheme(readMenuTheme(m_app.folders.program));

    m_statusHelp->setText(statusHelpText());
    m_statusFolder->setText(statusDataFolderText(dataFolderText()));
    readShopSettings();

    // The help reminder starts once the frame's loop runs, unless the operator turned it off.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_reminderSetting == 0 && !m_closed)
                startProcedure(QStringLiteral("Lembrete"));
        },
        Qt::QueuedConnection);
}

// Enter-moves-to-next-field comes from the shop settings; USUARIO is not needed afterwards.
void Main::readShopSettings()
{
    auto& usuario = m_context->tables().table(startup::usuarioTable());
    m_app.enterAsTab = enterAsTabSetting(usuario);
    m_context->releaseTable(usuario);
}

// The data folder as the user named it (a link stays a link), for the status bar.
QString Main::dataFolderText() const
{
    return m_app.dataPaths ? m_app.dataPaths->DataFolderWithSlash() : folderInUseText();
}

// The folder this station's tables are in (a folder chosen through a link, by its real path):
// what the copy at closing and GUARDIX.INI are given, so that both name the folder used even
// when the link is changed while the station runs.
QString Main::folderInUseText() const
{
    return startup::WithTrailingBackslash(m_app.folders.data);
}

// ---- Menu, toolbar, status bar ----------------------------------------------------------------

void Main::buildMenu()
{
    for (const int number : topLevelMenus())
        menuBar()->addMenu(buildSubmenu(number, this));
}

QMenu* Main::buildSubmenu(int number, QWidget* parent)
{
    const MenuEntry& entry = *findMenuEntry(number);
    auto* menu = new QMenu(entry.text, parent);
    menu->setObjectName(entry.useLabel);
    menu->menuAction()->setObjectName(entry.useLabel);
    menu->menuAction()->setStatusTip(entry.statusMessage);
    m_menuActions[number] = menu->menuAction();
    for (const int child : menuChildren(number)) {
        const MenuEntry& e = *findMenuEntry(child);
        switch (e.kind) {
        case MenuKind::Separator:
            m_menuActions[child] = menu->addSeparator();
            m_menuActions[child]->setObjectName(e.useLabel);
            break;
        case MenuKind::Menu:
            menu->addMenu(buildSubmenu(child, menu));
            break;
        case MenuKind::Item: {
            QAction* action = menu->addAction(e.text);
            action->setObjectName(e.useLabel);
            action->setStatusTip(e.statusMessage);
            connect(action, &QAction::triggered, this, [this, child] { choose(child); });
            // The toolbar button's code, as its own action carries it.
            if (e.action == MenuAction::ToolbarCommand)
                action->setData(e.target.toInt());
            m_menuActions[child] = action;
            break;
        }
        }
    }
    if (number == -95) {
        m_windowMenu = menu;
        connect(menu, &QMenu::aboutToShow, this, &Main::fillWindowMenu);
    }
    return menu;
}

// The window list under the entries of "&E-Window": the windows the operator works in, by their
// titles, the active one checked. A panel with no control to take the keys (the status panel) is
// none of them: chosen, it would take the activation and give the keys to nothing.
void Main::fillWindowMenu()
{
    for (QAction* action : m_windowMenu->actions()) {
        if (action->property("windowList").toBool()) {
            m_windowMenu->removeAction(action);
            action->deleteLater();
        }
    }
    auto windows = m_mdi->subWindowList();
    windows.removeIf([](const QMdiSubWindow* sub) { return !takesKeys(*sub); });
    if (windows.isEmpty())
        return;
    QAction* line = m_windowMenu->addSeparator();
    line->setProperty("windowList", true);
    int n = 0;
    for (QMdiSubWindow* sub : windows) {
        QAction* action = m_windowMenu->addAction(
            QStringLiteral("&%1 %2").arg(++n).arg(sub->windowTitle()));
        action->setProperty("windowList", true);
        action->setCheckable(true);
        action->setChecked(sub == m_mdi->activeSubWindow());
        connect(action, &QAction::triggered, this,
                [this, sub = QPointer<QMdiSubWindow>(sub)] {
                    if (sub)
                        bringForward(*sub);
                });
    }
}

// The window chosen in the window list comes forward, restored when it was minimised. A window
// that waits for one it called cannot take the keys meanwhile: the window it waits for comes
// instead (the last of a chain of calls), as it would if chosen itself.
void Main::bringForward(QMdiSubWindow& chosen)
{
    QMdiSubWindow* sub = &chosen;
    for (auto* window = qobject_cast<ProcedureWindow*>(sub->widget());
         window && window->callee();
         window = qobject_cast<ProcedureWindow*>(sub->widget())) {
        auto* callee = qobject_cast<QMdiSubWindow*>(window->callee()->parentWidget());
        if (!callee || callee->mdiArea() != m_mdi)
            break;
        sub = callee;
    }
    if (sub->isMinimized())
        sub->showNormal();
    m_mdi->setActiveSubWindow(sub);
}

void Main::buildToolbar()
{
    auto* toolbar = addToolBar(QStringLiteral("Barra de ferramentas"));
    toolbar->setObjectName(QStringLiteral("Toolbar"));
    for (const ToolbarButton& b : toolbarButtons()) {
        QAction* action = toolbar->addAction(style()->standardIcon(toolbarPixmap(b.code)), b.text);
        action->setObjectName(b.useLabel);
        action->setToolTip(b.tip);
        action->setData(b.code);
        connect(action, &QAction::triggered, this, [this, code = b.code] { pressToolbar(code); });
        m_toolbarActions[b.code] = action;
    }
    // F1 anywhere in the frame and its windows: the manual, as the help reminder promises.
    auto* manual = new QAction(QStringLiteral("Manual do Sistema"), this);
    manual->setObjectName(QStringLiteral("ManualDoSistema"));
    manual->setShortcut(QKeySequence(Qt::Key_F1));
    manual->setShortcutContext(Qt::WindowShortcut);
    // The toolbar button's code: F1 does what "Ajuda do Sistema" does.
    manual->setData(SystemHelpButton);
    connect(manual, &QAction::triggered, this, &Main::openManual);
    addAction(manual);
}

void Main::buildStatusBar()
{
    m_statusHelp = new QLabel(this);
    m_statusHelp->setTextFormat(Qt::PlainText);
    m_statusFolder = new QLabel(this);
    m_statusFolder->setTextFormat(Qt::PlainText);
    statusBar()->addWidget(m_statusHelp, 1);
    statusBar()->addPermanentWidget(m_statusFolder);
}

// ---- Rights ------------------------------------------------------------------------------------

void Main::applyRights()
{
    if (!m_frame)
        return;
    const std::uint32_t mask = m_frame->readRights();
    for (const int number : rightsControlledEntries()) {
        if (QAction* action = menuAction(number))
            action->setEnabled(hasRight(mask, findMenuEntry(number)->rightBit));
    }
}

void Main::changeLogin()
{
    if (!m_app.services.security) {
        procedureNotDefined(*m_context, QStringLiteral("ds_ChangeLoginEx"));
        return;
    }
    m_app.services.security(this, SecurityAction::ChangeLogin);
    emit operatorChanged();
    m_frame->readRights();
    if (!m_frame->mayEnter()) {
        m_frame->showAccessRestricted(this);
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    } else {
        applyRights();
    }
}

bool Main::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate && m_frame && m_frame->isOpen() && !m_closed)
        applyRights();
    // The menus open as windows of their own, which take no font from the frame: they follow
    // its screen font by hand, as the menu bar does by itself.
    if (event->type() == QEvent::FontChange) {
        for (QMenu* menu : findChildren<QMenu*>())
            menu->setFont(font());
    }
    return QMainWindow::event(event);
}

// ---- Dispatch ----------------------------------------------------------------------------------

void Main::choose(int number)
{
    const MenuEntry* entry = findMenuEntry(number);
    if (!entry || entry->kind != MenuKind::Item || !m_frame || m_closed)
        return;
    if (!entryAllowed(number, m_frame->readRights()))
        return;
    const auto onFocus = [](const char* method) {
        QWidget* focus = QApplication::focusWidget();
        if (focus && focus->metaObject()->indexOfSlot(QByteArray(method) + "()") >= 0)
            QMetaObject::invokeMethod(focus, method);
    };
    switch (entry->action) {
    case MenuAction::StartProcedure: startProcedure(entry->target); break;
    case MenuAction::Cut: onFocus("cut"); break;
    case MenuAction::Copy: onFocus("copy"); break;
    case MenuAction::Paste: onFocus("paste"); break;
    case MenuAction::PrinterSetup: runPrinterSetup(m_app, this); break;
    case MenuAction::Tile: arrangeWindows(false); break;
    case MenuAction::Cascade: arrangeWindows(true); break;
    case MenuAction::ArrangeIcons: {
        int x = 0;
        for (QMdiSubWindow* sub : m_mdi->subWindowList()) {
            if (sub->isMinimized()) {
                sub->move(x, m_mdi->viewport()->height() - sub->height());
                x += sub->width();
            }
        }
        break;
    }
    case MenuAction::CloseFrame: close(); break;
    case MenuAction::HelpIndex:
    case MenuAction::HelpSearch:
    case MenuAction::HelpOnHelp:
        openManual();
        break;
    case MenuAction::MenuStyle:
        (void)writeMenuTheme(m_app.folders.program, entry->target);
        applyMenuTheme(entry->target);
        break;
    case MenuAction::OperatorBrowse:
        runSecurity(SecurityAction::OperatorBrowse, "ds_operatorbrowse");
        break;
    case MenuAction::ChangePassword:
        runSecurity(SecurityAction::ChangePassword, "ds_changepassword");
        break;
    case MenuAction::LockScreen: runSecurity(SecurityAction::LockScreen, "ds_LockScreen"); break;
    case MenuAction::ChangeLogin: changeLogin(); break;
    case MenuAction::ConnectedUsers:
        runSecurity(SecurityAction::ConnectedUsers, "ds_CurrentlyLoggedIn");
        break;
    case MenuAction::ToolbarCommand: pressToolbar(entry->target.toInt()); break;
    case MenuAction::None: break;
    }
}

// "Lado a Lado" and "Cascata" arrange the windows the operator opened; the frame's own panels
// keep their places, and every window stays inside the MDI area (one whose smallest size is
// larger than its place reaches past it, and the area scrolls).
void Main::arrangeWindows(bool cascade)
{
    std::vector<QMdiSubWindow*> windows;
    for (QMdiSubWindow* sub : m_mdi->subWindowList(cascade ? QMdiArea::StackingOrder
                                                           : QMdiArea::CreationOrder)) {
        if (sub->isVisible() && !sub->isMinimized() && !isFramePanel(*sub))
            windows.push_back(sub);
    }
    const QSize area = m_mdi->viewport()->size();
    std::vector<QRect> places;
    if (cascade) {
        std::vector<QSize> sizes;
        for (QMdiSubWindow* sub : windows)
            sizes.push_back(sub->size());
        const int step = windows.empty() ? 1 : windows.front()->widget()->geometry().top();
        places = cascadedPlaces(sizes, area, step);
    } else {
        places = tiledPlaces(static_cast<int>(windows.size()), area);
    }
    for (std::size_t i = 0; i < windows.size() && i < places.size(); ++i) {
        if (windows[i]->isMaximized())
            windows[i]->showNormal();
        windows[i]->setGeometry(places[i]);
    }
    if (cascade && !windows.empty())
        m_mdi->setActiveSubWindow(windows.back());
}

// The window on top of the activation order that is not a frame panel becomes the active one,
// and its focus widget gets the keyboard, unless such a window is active already or the one
// active last is still open (the operator made a panel active, or a window of its own). With no
// such window left, the panel on top that takes keys does.
void Main::activateTopWindow()
{
    if (!m_mdi || m_closed)
        return;
    QMdiSubWindow* active = m_mdi->activeSubWindow();
    if (active && !isFramePanel(*active))
        return;
    if (m_workWindow && m_workWindow->isVisible() && !m_workWindow->isMinimized())
        return;
    const auto windows = m_mdi->subWindowList(QMdiArea::ActivationHistoryOrder);
    const auto giveTheKeys = [this](QMdiSubWindow* sub) {
        m_mdi->setActiveSubWindow(sub);
        QWidget* target = sub->widget() ? sub->widget()->focusWidget() : nullptr;
        if (!target && sub->widget()) {
            // A panel whose controls never had the focus: its first one that takes keys.
            for (QWidget* w : sub->widget()->findChildren<QWidget*>())
                if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled()) {
                    target = w;
                    break;
                }
        }
        if (target)
            target->setFocus(Qt::OtherFocusReason);
        else if (sub->widget())
            sub->widget()->setFocus(Qt::OtherFocusReason);
    };
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        QMdiSubWindow* sub = *it;
        if (!sub->isVisible() || sub->isMinimized() || isFramePanel(*sub))
            continue;
        giveTheKeys(sub);
        return;
    }
    // No window of the operator's is left: the keys go to the panel he used last that takes
    // them (the quick-access panel), never to one that takes none (the status panel).
    if (active && takesKeys(*active))
        return;
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        QMdiSubWindow* sub = *it;
        if (sub->isVisible() && !sub->isMinimized() && takesKeys(*sub)) {
            giveTheKeys(sub);
            return;
        }
    }
}

void Main::pressToolbar(int code)
{
    if (m_closed)
        return;
    if (isForwardedToolbarCode(code)) {
        QMdiSubWindow* sub = m_mdi->activeSubWindow();
        auto* window = sub ? qobject_cast<ProcedureWindow*>(sub->widget()) : nullptr;
        if (window) {
            QMetaObject::invokeMethod(
                window, [window, code] { window->handleToolbar(code); }, Qt::QueuedConnection);
        } else if (code == LastNavigationButton) {
            openManual();   // "Ajuda" with no window to help: the manual
        }
        return;
    }
    if (code == SystemHelpButton) {
        openManual();   // the "Tutorial" key's document, else the manual shipped with the program
        return;
    }
    for (const ToolbarButton& b : toolbarButtons()) {
        if (b.code != code)
            continue;
        if (!b.procedure.isEmpty())
            startProcedure(b.procedure);
        else if (!b.programKey.isEmpty())
            startProgram(b.programKey, b.text);
    }
}

void Main::startProcedure(const QString& name)
{
    QWidget* window = startNamedProcedure(*m_context, name, m_mdi);
    if (!window || qobject_cast<ProcedureWindow*>(window))
        return;
    // A window of its own beside the frame: the frame closes it when it closes.
    std::erase_if(m_ownWindows, [](const QPointer<QWidget>& w) { return w.isNull(); });
    m_ownWindows.emplace_back(window);
}

void Main::runSecurity(SecurityAction action, const char* procedure)
{
    if (const auto& security = m_app.services.security)
        security(this, action);
    else
        procedureNotDefined(*m_context, QString::fromLatin1(procedure));
}

// Outside programs start from the absolute path configured for them, never through a shell;
// a program that is not configured or not there is reported.
void Main::startProgram(const QString& key, const QString& description)
{
    const ConfiguredProgram program = configuredProgram(m_app.folders.program, key, description);
    if (!program) {
        tell(m_app, program.error);
        return;
    }
    if (!QProcess::startDetached(program.path, {}))
        tell(m_app, QStringLiteral("%1: não foi possível iniciar \"%2\".").arg(description,
                                                                              program.path));
}

void Main::openManual()
{
    if (m_closed)
        return;
    const ConfiguredProgram manual =
        shippedDocument(m_app.folders.program, QCoreApplication::applicationDirPath(),
                        QStringLiteral("Tutorial"), QString::fromLatin1(ManualFile),
                        QStringLiteral("Manual do sistema"));
    if (!manual) {
        tell(m_app, manual.error);
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(manual.path)))
        tell(m_app, QStringLiteral("Manual do sistema: não foi possível abrir \"%1\".")
                        .arg(manual.path));
}

// The backup the operator asked for at closing, of the data folder this station used.
void Main::startBackup()
{
    const ConfiguredProgram backup =
        backupProgram(m_app.folders.program, QCoreApplication::applicationDirPath());
    if (!backup) {
        tell(m_app, backup.error);
        return;
    }
    // The copy waits for this process to end: its tables are all let go by then.
    QProcess run;
    run.setProgram(backup.path);
    run.setArguments(backupArguments(folderInUseText(), true));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(ClosingStationVariable),
                       QString::number(QCoreApplication::applicationPid()));
    run.setProcessEnvironment(environment);
    if (!run.startDetached())
        tell(m_app, QStringLiteral("Cópia de segurança: não foi possível iniciar \"%1\".")
                        .arg(backup.path));
}

// The menu style in use, on the menu bar and every menu under it; no style is "OFF", the plain
// look, as is a name no style has.
void Main::applyMenuTheme(const QString& name)
{
    m_menuTheme = name.isEmpty() ? QString::fromLatin1(MenuStyleOff) : name;
    menuBar()->setProperty("menuTheme", m_menuTheme);
    const QString sheet = menuStyleSheet(m_menuTheme);
    menuBar()->setStyleSheet(sheet);
    for (QAction* action : menuBar()->actions()) {
        if (QMenu* menu = action->menu())
            menu->setStyleSheet(sheet);
    }
}

// ---- Taskbar icon ------------------------------------------------------------------------------

void Main::showTrayIcon()
{
    if (m_tray || m_closed)
        return;
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        if (!m_trayRetry) {
            m_trayRetry = new QTimer(this);
            m_trayRetry->setInterval(TrayRetryMs);
            connect(m_trayRetry, &QTimer::timeout, this, &Main::showTrayIcon);
            m_trayRetry->start();
        }
        return;
    }
    if (m_trayRetry)
        m_trayRetry->stop();
    m_tray = new QSystemTrayIcon(programIcon(), this);
    m_tray->setToolTip(QString::fromUtf8(TrayTip));
    auto* menu = new QMenu(this);
    connect(menu->addAction(QStringLiteral("Mostra")), &QAction::triggered, this, &QWidget::show);
    connect(menu->addAction(QStringLiteral("Esconde")), &QAction::triggered, this, &QWidget::hide);
    connect(menu->addAction(QStringLiteral("Fecha")), &QAction::triggered, this,
            [this] { QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection); });
    m_tray->setContextMenu(menu);
    m_tray->show();
}

// ---- Closing -----------------------------------------------------------------------------------

void Main::closeEvent(QCloseEvent* event)
{
    if (m_closed) {
        event->accept();
        return;
    }
    // A dialog still open (a message, a picker) is answered first; its caller goes on from it.
    if (QApplication::activeModalWidget()) {
        event->ignore();
        return;
    }
    // The Alt of Alt+F4, let go before the window manager's close came, has put the keys in the
    // menu bar: they go back to where the operator had them, for a close taken back.
    if (focusWidget() == menuBar()) {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(menuBar(), &escape);
    }
    // Requests to services outside the program end before anything is asked: their answers
    // would come up over the questions, or after their windows are gone.
    frameClosing(m_app).begin();
    if (!closeChildren()) {
        event->ignore();
        return;
    }
    prepareClosing();
    closingSequence();
    event->accept();
}

std::vector<QPointer<QMdiSubWindow>> Main::windowsNewestFirst() const
{
    std::vector<QPointer<QMdiSubWindow>> windows;
    const auto list = m_mdi->subWindowList(QMdiArea::CreationOrder);
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        windows.emplace_back(*it);
    return windows;
}

namespace {

ProcedureWindow* procedureIn(QMdiSubWindow* sub)
{
    return sub ? qobject_cast<ProcedureWindow*>(sub->widget()) : nullptr;
}

} // namespace

// Every window settles first, newest first: a form asks about typing not saved, so one
// "Cancelar" leaves everything open as it was, and nothing typed is lost without a "Não". Then
// they close, called procedures first (the newest windows) so that every caller closes after
// its callee, the frame's panels with them; then the procedures in windows of their own. The
// frame deletes the closed MDI windows in the same order as it goes.
bool Main::closeChildren(bool nobodyAnswers)
{
    std::vector<QPointer<QMdiSubWindow>> windows = windowsNewestFirst();
    // With nobody to answer, nothing is settled (typing not saved is dropped), and a window
    // that stays open keeps no other from closing.
    for (const QPointer<QMdiSubWindow>& sub : windows) {
        ProcedureWindow* procedure = procedureIn(sub);
        if (procedure && !nobodyAnswers && !procedure->settleForFrameClosing())
            return false;
    }
    for (const QPointer<QMdiSubWindow>& sub : windows) {
        if (!sub)
            continue;
        ProcedureWindow* procedure = procedureIn(sub);
        const bool closed = !procedure   ? sub->close()
                            : nobodyAnswers ? procedure->closeUnattended()
                                            : procedure->closeWithFrame();
        if (!closed && !nobodyAnswers)
            return false;
    }
    for (const QPointer<QWidget>& window : m_ownWindows) {
        if (window && !window->close() && !nobodyAnswers)
            return false;
    }
    m_ownWindows.clear();
    m_closedWindows = std::move(windows);
    return true;
}

void Main::prepareClosing(bool nobodyAnswers)
{
    if (const auto& restore = m_app.services.restoreScreenResolution)
        restore();
    (void)writeBackupSettings(m_app.folders.program, folderInUseText());
    (void)writePreserved(m_app.folders.program, m_app.defaultPath, m_app.setDefaultPath);
    if (const auto& reminder = m_app.services.backupReminder; reminder && !nobodyAnswers)
        m_backupRequested = reminder(this);
}

bool Main::closeUnattended()
{
    if (m_closed)
        return false;
    frameClosing(m_app).begin();
    (void)closeChildren(true);
    prepareClosing(true);
    const bool ownLoop =
        m_loopLevel != 0 && QThread::currentThread()->loopLevel() == m_loopLevel;
    closingSequence();
    return ownLoop;
}

void Main::leaveWithoutDisplay()
{
    if (m_closed)
        return;
    for (const QPointer<QMdiSubWindow>& sub : windowsNewestFirst())
        if (ProcedureWindow* procedure = procedureIn(sub))
            procedure->leaveAsItStands();
    prepareClosing(true);
    closingSequence(false);
}

void Main::runUntilClosed()
{
    if (m_closed)
        return;
    QEventLoop loop;
    connect(this, &Main::closed, &loop, &QEventLoop::quit);
    m_loopLevel = QThread::currentThread()->loopLevel() + 1;
    loop.exec();
    m_loopLevel = 0;
}

// `windows`: the frame's windows are there to close; without them (the X server gone) only what
// the closing writes is done.
void Main::closingSequence(bool windows)
{
    if (m_closed)
        return;
    m_closed = true;
    unattendedClosing(m_app).setFrameClosing({}, {});
    if (m_tablesOpened) {
        auto& tables = m_context->tables();
        m_context->releaseTable(tables.table(startup::blobsTable()));
        m_context->releaseTable(tables.table(startup::usuarioTable()));
        m_tablesOpened = false;
        if (m_backupRequested)
            startBackup();
    }
    (void)writeSetupVersion(m_app.folders.program, versionText(m_app.version));
    if (windows) {
        if (m_trayRetry)
            m_trayRetry->stop();
        delete m_tray;
        if (m_frame)
            m_frame->close();
    }
    if (m_loggedIn && m_app.services.logout)
        m_app.services.logout();
    if (m_previousOperator)
        m_app.operatorSession = *m_previousOperator;
    if (windows)
        emit closed();
}

Response runMainFrame(AppState& app)
{
    Main frame(app);
    if (frame.open())
        frame.runUntilClosed();
    return frame.response();
}

} // namespace shell
