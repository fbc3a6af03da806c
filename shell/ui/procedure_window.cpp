// The window procedure frame and the window base with its call-and-continue primitive.
#include "shell/ui/procedure_window.h"

#include "shell/ui/alt_keys.h"
#include "shell/ui/mnemonic_letters.h"
#include "shell/ui/entry_typing.h"
#include "shell/ui/enter_accepts.h"
#include "shell/ui/help_tip.h"

#include "shell/app_state.h"
#include "shell/main_frame_rules.h"
#include "startup/stock_messages.h"
#include "shell/ui/window_position.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcutEvent>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWhatsThis>

#include <algorithm>

namespace shell {

namespace {

// Marks the widgets that carry a frame, so that a frame leaves the controls of the windows
// inside it (the main frame's MDI children) to their own frames.
constexpr const char* FrameProperty = "vestrinaProcedureFrame";

// An MDI area inside a window that carries a procedure frame: the main frame's.
bool isFramesArea(const QMdiArea& area)
{
    const QWidget* window = area.window();
    return window && window != &area && window->property(FrameProperty).toBool();
}

bool isEnter(const QKeyEvent& key)
{
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter)
        && (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// Ctrl+F4 closes a window of the frame on every desktop, as its system menu's close does: Qt
// binds that key there only under Windows' keys (Ctrl+W everywhere).
void closeByCtrlF4(QMdiSubWindow& sub)
{
    const QKeySequence ctrlF4(Qt::CTRL | Qt::Key_F4);
    const QList<QKeySequence> closeKeys = QKeySequence::keyBindings(QKeySequence::Close);
    if (closeKeys.contains(ctrlF4) || !sub.systemMenu())
        return;
    for (QAction* action : sub.systemMenu()->actions())
        if (!closeKeys.isEmpty() && action->shortcuts() == closeKeys) {
            action->setShortcuts(closeKeys + QList<QKeySequence>{ctrlF4});
            return;
        }
}

} // namespace

// The dialog a procedure runs in when its caller is a dialog or there is no frame: closing
// the dialog is closing the procedure, which may refuse.
class ProcedureDialogHost final : public QDialog {
public:
    ProcedureDialogHost(ProcedureWindow& window, QWidget* parent)
        : QDialog(parent), m_window(window)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(&window);
        // The window's default button was made so before this dialog took the window in, so
        // the dialog never heard of it and would make the first button of the Tab order after
        // the focus its default as it shows ("Cancela" before "OK"): Enter in an entry would
        // press that one. Made default again here, it is the dialog's.
        for (QPushButton* button : window.findChildren<QPushButton*>()) {
            if (button->isDefault()) {
                button->setDefault(false);
                button->setDefault(true);
                break;
            }
        }
        setWindowTitle(window.windowTitle());
        connect(&window, &QWidget::windowTitleChanged, this, &QWidget::setWindowTitle);
    }

    void reject() override
    {
        if (m_window.closeProcedure())
            QDialog::reject();
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        if (!m_window.closeProcedure()) {
            event->ignore();
            return;
        }
        QDialog::closeEvent(event);
    }

private:
    ProcedureWindow& m_window;
};

void procedureNotDefined(ProcedureContext& context, const QString& name)
{
    startup::ShowStockMessageFor(context.data(), 6, name);
}

// ---- ProcedureFrame ----------------------------------------------------------------------------

ProcedureFrame::ProcedureFrame(ProcedureContext& context, QWidget& window, ProcedureSetup setup)
    : m_share(context.share()), m_context(context), m_window(window), m_setup(std::move(setup))
{
    m_window.setProperty(FrameProperty, true);
    m_request = m_context.globalRequest();
    m_response = Response::Cancelled;
    m_context.setGlobalRequest(Request::None);
    m_context.setGlobalResponse(Response::None);
    readRights();
    installEntryTyping();
    installAltKeys();
    installMnemonicLetters();
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && ownsControl(now))
            m_lastControl = now;
    });
}

ProcedureFrame::~ProcedureFrame()
{
    if (!m_closed)
        close();
}

AppState& ProcedureFrame::app() const
{
    return m_context.app();
}

std::uint32_t ProcedureFrame::readRights()
{
    if (m_setup.rightsItems.isEmpty()) {
        m_rights = ~std::uint32_t{0};
    } else if (const auto& mask = app().services.accessMask) {
        m_rights = mask(m_setup.name, m_setup.rightsItems);
    } else {
        // Without the access control only an administrator holds rights.
        m_rights = app().operatorSession.administrator ? ~std::uint32_t{0} : 0;
    }
    return m_rights;
}

void ProcedureFrame::showAccessRestricted(QWidget* parent)
{
    if (const auto& restricted = app().services.accessRestricted) {
        restricted(parent);
        return;
    }
    app().messages->show({QStringLiteral("Acesso não permitido."), QStringLiteral("Atenção"),
                          startup::MessageIcon::Stop, {startup::MessageButton::Ok},
                          startup::MessageButton::Ok});
}

void ProcedureFrame::open(QWidget* host)
{
    if (m_opened || m_closed)
        return;
    m_host = host;
    m_opened = true;
    m_context.procedures().push(m_setup.name);
    m_queued = true;

    if (const auto& appearance = app().services.appearance)
        m_appearance = appearance(m_window, {m_setup.name, m_setup.styleKind, m_setup.fontManager});
    m_positionRestored = RestoreWindowPosition(
        m_setup.name, programIniPath(app().folders.program), host);
}

Response ProcedureFrame::close()
{
    if (m_closed)
        return m_response;
    m_closed = true;
    for (auto it = m_tables.rbegin(); it != m_tables.rend(); ++it)
        m_context.releaseTable(**it);
    m_tables.clear();
    // A window that never showed (a form's delete, a start its own checks refused) has no
    // place to remember.
    if (m_opened && m_host && m_host->isVisible())
        SaveWindowPosition(m_setup.name, programIniPath(app().folders.program), m_host);
    if (m_queued)
        m_context.procedures().pop();
    if (m_response == Response::None)
        m_response = Response::Cancelled;
    m_context.setGlobalResponse(m_response);
    while (!m_appearance.empty())
        m_appearance.pop_back();
    qApp->removeEventFilter(this);
    return m_response;
}

void ProcedureFrame::setHelpTip(QWidget* control, const QString& tip)
{
    // Tips are plain text: a "<" in one is shown, never taken as markup.
    const QString shown = Qt::mightBeRichText(tip)
        ? QStringLiteral("<p style='white-space:pre-wrap'>%1</p>").arg(tip.toHtmlEscaped())
        : tip;
    control->setToolTip(shown);
    control->setWhatsThis(shown);
}

void ProcedureFrame::addHelpItem(QMenu& menu, QWidget* control) const
{
    if (!menu.actions().isEmpty())
        menu.addSeparator();
    // The tip shows once the menu has closed and the focus is back where it was: closing
    // the menu would hide a tip shown before.
    QPointer<QWidget> shown = control;
    menu.addAction(app().helpTips.popupText, &menu, [this, shown] {
        QMetaObject::invokeMethod(
            shown.data(),
            [this, shown] {
                if (shown)
                    showHelpTip(shown);
            },
            Qt::QueuedConnection);
    });
}

// An entry's own edit menu (undo, cut, copy, paste, delete, select all) with the help item
// after it. The help of an editable list's entry is the list's.
bool ProcedureFrame::showEntryMenu(QLineEdit& entry, const QContextMenuEvent& event) const
{
    QWidget* control = &entry;
    auto* list = qobject_cast<QComboBox*>(entry.parentWidget());
    if (list && list->lineEdit() == &entry)
        control = list;
    const std::unique_ptr<QMenu> menu(entry.createStandardContextMenu());
    menu->setFont(entry.font());   // the window's screen font, as the entry has it
    addHelpItem(*menu, control);
    menu->exec(event.globalPos());
    return true;
}

// A tip window of our own, not a popup (which would take the next click for itself) nor
// Qt's tool tip (which hides as the pointer moves or the window is activated again).
void ProcedureFrame::showHelpTip(QWidget* control) const
{
    QString tip = control->whatsThis();
    if (tip.isEmpty())
        tip = control->toolTip();   // a tip the window's design gave the control
    if (tip.isEmpty())
        tip = app().helpTips.noHelpText.toHtmlEscaped();
    HelpTip::showUnder(control, tip, app().helpTips.caption);
}

void ProcedureFrame::quickHelp(QuickHelpMode mode)
{
    QWidget* control = m_lastControl;
    const QString name = control ? control->objectName() : QString();
    if (name.isEmpty())
        return;   // a control without a quick-help name has none
    if (const auto& help = app().services.quickHelp)
        help(m_context, &m_window, mode, m_setup.name, name);
    else
        procedureNotDefined(m_context, QStringLiteral("QuickHelp"));
}

void ProcedureFrame::defineRights()
{
    if (!app().operatorSession.administrator) {
        showAccessRestricted(&m_window);
        return;
    }
    if (const auto& define = app().services.defineRights)
        define(&m_window, m_setup.name, m_setup.rightsItems);
    else
        procedureNotDefined(m_context, QStringLiteral("ds_SetAccess"));
}

bool ProcedureFrame::ownsControl(const QWidget* widget) const
{
    if (widget != &m_window && !m_window.isAncestorOf(widget))
        return false;
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (w->property(FrameProperty).toBool())
            return w == &m_window;
    }
    return false;
}

// The keys every window handles before its controls: F12 and Ctrl+F12 (quick help, where the
// window offers it), Ctrl+F8 (the rights of a procedure that has them), Shift+F1 (What's
// This) and Enter while Enter moves to the next field; a button's Alt key ("&Sim"), which
// clicks it as it is pressed (not after the button has shown itself pressed for a moment, while
// the keys typed after it would still reach the field the action reads); and the right click
// on an entry, whose menu offers the help of the field. The innermost window's frame takes
// them, so the main frame leaves its MDI children's keys alone.
bool ProcedureFrame::eventFilter(QObject* watched, QEvent* event)
{
    const bool keyPress = event->type() == QEvent::KeyPress;
    const bool shortcut = event->type() == QEvent::Shortcut;
    if ((!keyPress && !shortcut && event->type() != QEvent::ContextMenu) || !m_opened
        || m_closed)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !ownsControl(widget))
        return false;
    if (shortcut) {
        auto* button = qobject_cast<QAbstractButton*>(widget);
        if (!button || button->isCheckable()
            || static_cast<QShortcutEvent*>(event)->isAmbiguous() || !button->isEnabled())
            return false;
        button->click();
        return true;
    }
    if (!keyPress) {
        auto* entry = qobject_cast<QLineEdit*>(widget);
        return entry && entry->contextMenuPolicy() == Qt::DefaultContextMenu
            && showEntryMenu(*entry, *static_cast<QContextMenuEvent*>(event));
    }
    const auto& key = *static_cast<QKeyEvent*>(event);
    const QKeyCombination pressed = key.keyCombination();
    if (m_setup.quickHelp && pressed == QKeyCombination(Qt::Key_F12)) {
        quickHelp(QuickHelpMode::Show);
        return true;
    }
    if (m_setup.quickHelp && pressed == QKeyCombination(Qt::ControlModifier, Qt::Key_F12)) {
        quickHelp(QuickHelpMode::Edit);
        return true;
    }
    if (!m_setup.rightsItems.isEmpty()
        && pressed == QKeyCombination(Qt::ControlModifier, Qt::Key_F8)) {
        defineRights();
        return true;
    }
    if (pressed == QKeyCombination(Qt::ShiftModifier, Qt::Key_F1)) {
        QWhatsThis::enterWhatsThisMode();
        return true;
    }
    if (app().enterAsTab && isEnter(key))
        return enterAsTab(widget);
    return false;
}

// Enter while Enter moves to the next field: a button is pressed, a plain list presses the
// window's default button, a multi-line text and a control marked with EnterAcceptsProperty
// take it themselves, anything else passes the focus on as Tab would.
bool ProcedureFrame::enterAsTab(QWidget* focus)
{
    if (focus->property(EnterAcceptsProperty).toBool())
        return false;   // the control takes Enter itself (a locator accepts its value)
    if (auto* button = qobject_cast<QAbstractButton*>(focus)) {
        QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
        return true;
    }
    if (qobject_cast<QTextEdit*>(focus) || qobject_cast<QPlainTextEdit*>(focus))
        return false;
    const bool list = qobject_cast<QAbstractItemView*>(focus)
        && !qobject_cast<QComboBox*>(focus->parentWidget());
    if (list) {
        for (QPushButton* button : m_window.findChildren<QPushButton*>()) {
            if (button->isDefault() && ownsControl(button)) {
                QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
                break;
            }
        }
        return true;
    }
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(focus, &tab);
    return true;
}

// ---- ProcedureWindow ---------------------------------------------------------------------------

ProcedureWindow::ProcedureWindow(ProcedureContext& context, ProcedureSetup setup, QWidget* parent)
    : QWidget(parent), m_frame(std::make_unique<ProcedureFrame>(context, *this, std::move(setup)))
{
    setWindowTitle(procedureName());
}

ProcedureWindow::~ProcedureWindow()
{
    // A procedure still running in this window's context goes first.
    if (m_callee) {
        QWidget* calleeHost = m_callee->subWindow();
        delete (calleeHost ? calleeHost : m_callee.data());
    }
    m_frame->close();
    // The child widgets may hold views on the context's tables: they go before the context.
    const QObjectList kids = children();
    qDeleteAll(kids);
}

void ProcedureWindow::adoptContext(std::shared_ptr<ProcedureContext> context)
{
    m_ownContext = std::move(context);
}

QMdiSubWindow* ProcedureWindow::subWindow() const
{
    return qobject_cast<QMdiSubWindow*>(parentWidget());
}

void ProcedureWindow::endBeforeOpening(bool accessDenied)
{
    if (accessDenied)
        m_frame->showAccessRestricted(parentWidget() ? parentWidget() : nullptr);
    onClosing();
    const Response response = m_frame->close();
    emit finished(response, 0);
}

// The main frame's area closes and deletes its windows when it will (the operator, the frame's
// closing, a deferred delete), which no scope of the caller governs: a window there must keep
// its context itself. A context no std::shared_ptr holds (one made in a scope) gives it no share,
// and the window would work through a context gone at the end of that scope: it is refused,
// without a word to the operator (no operator's step can cause it) and with a warning in the
// log. Areas of their own (a tool's, a test's) end with the scope that made them.
bool ProcedureWindow::openInArea(QMdiArea& area)
{
    if (isFramesArea(area) && !context().share()) {
        qWarning().noquote() << QStringLiteral(
            "A janela %1 não foi aberta na área da janela principal: o contexto dela não é "
            "mantido por um std::shared_ptr e poderia terminar antes dela.")
                                    .arg(procedureName());
        endBeforeOpening(false);
        deleteLater();
        return false;
    }
    if (!m_frame->mayEnter()) {
        endBeforeOpening(true);
        deleteLater();
        return false;
    }
    auto* sub = new QMdiSubWindow;
    sub->setWidget(this);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowTitle(windowTitle());
    // The program's icon, the frame's (a sub-window made before it has a parent would show the
    // style's own).
    sub->setWindowIcon(area.window()->windowIcon());
    connect(this, &QWidget::windowTitleChanged, sub, &QWidget::setWindowTitle);
    area.addSubWindow(sub);
    closeByCtrlF4(*sub);
    sub->show();
    m_frame->open(sub);
    fitHostToControls();
    onOpened();
    return true;
}

Response ProcedureWindow::exec(QWidget* parent, int* navigation)
{
    if (navigation)
        *navigation = 0;
    if (!m_frame->mayEnter()) {
        endBeforeOpening(true);
        delete this;
        return Response::Cancelled;
    }
    auto host = std::make_unique<ProcedureDialogHost>(*this, parent);
    m_dialogHost = host.get();
    // Modal as exec() would make it, set before it shows (once shown, exec() no longer changes
    // the modality): the caller must not go on, nor close, under the running dialog.
    host->setWindowModality(Qt::ApplicationModal);
    // Placed before it shows, so the window system puts it where it was.
    m_frame->open(host.get());
    host->show();
    onOpened();
    if (!isClosed())
        host->exec();
    closeProcedure();   // a dialog ended by other means still runs the closing steps
    const Response response = m_frame->response();
    if (navigation)
        *navigation = m_navigation;
    return response;    // the host takes this window with it
}

void ProcedureWindow::finish(Response response, int navigation)
{
    if (isCalling() || isClosed())
        return;
    m_frame->setResponse(response);
    m_navigation = navigation;
    m_finishing = true;
    closeHost();
    m_finishing = false;
}

bool ProcedureWindow::closeWithFrame()
{
    if (isClosed())
        return true;
    m_closingWithFrame = true;
    closeHost();
    m_closingWithFrame = isClosed();
    return isClosed();
}

bool ProcedureWindow::closeUnattended()
{
    if (isClosed())
        return true;
    m_closingWithFrame = true;
    m_closingUnattended = true;
    closeHost();
    m_closingWithFrame = m_closingUnattended = isClosed();
    return isClosed();
}

void ProcedureWindow::leaveAsItStands()
{
    if (!isClosed())
        leaveUnattended();
}

void ProcedureWindow::closeHost()
{
    if (QMdiSubWindow* sub = subWindow())
        sub->close();
    else if (m_dialogHost)
        m_dialogHost->close();
    else
        close();
}

bool ProcedureWindow::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::LayoutRequest)
        fitHostToControls();
    return handled;
}

// The screen font and the button images may need more room than the sub-window was given (or
// had when its size was remembered), also after it opened: it grows to hold its controls whole.
void ProcedureWindow::fitHostToControls()
{
    QMdiSubWindow* sub = subWindow();
    if (!sub || sub->isMaximized() || sub->isMinimized())
        return;
    const QSize lacking = minimumSizeHint() - size();
    const QSize grow(std::max(0, lacking.width()), std::max(0, lacking.height()));
    if (!grow.isNull())
        sub->resize(sub->size() + grow);
}

void ProcedureWindow::keyPressEvent(QKeyEvent* event)
{
    if (m_enterPressesDefault && isEnter(*event) && pressDefaultButton()) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Only a window that shows a default button takes Enter so: elsewhere (the order form, a
// browse) an Enter no control took does nothing. Posted, as a dialog's Enter
// is handled after its control's: the check of the value the entry gave runs first, and a check
// that opened a lookup has disabled the window, button and all.
bool ProcedureWindow::pressDefaultButton()
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus || !isAncestorOf(focus))
        focus = focusWidget();   // the window's own, while another window is active
    if (focus && !m_frame->ownsControl(focus))
        return false;   // a window with a frame of its own inside this one
    const QList<QPushButton*> buttons = findChildren<QPushButton*>();
    const auto found = std::find_if(buttons.begin(), buttons.end(), [this](QPushButton* b) {
        return b->isDefault() && b->isVisible() && m_frame->ownsControl(b);
    });
    if (found == buttons.end())
        return false;
    auto* focusedButton = qobject_cast<QPushButton*>(focus);
    const QPointer<QPushButton> button = focusedButton ? focusedButton : *found;
    QMetaObject::invokeMethod(
        button,
        [button] {
            if (button && button->isVisible() && button->isEnabled())
                button->click();
        },
        Qt::QueuedConnection);
    return true;
}

void ProcedureWindow::closeEvent(QCloseEvent* event)
{
    event->setAccepted(closeProcedure());
}

bool ProcedureWindow::closeProcedure()
{
    if (isClosed())
        return true;
    if (isCalling())
        return false;
    // Closed by its title bar or by the frame: no navigation goes back, as with "&Saída".
    if (!m_finishing)
        m_navigation = 0;
    if (m_closingUnattended)
        leaveUnattended();
    else if (!queryClose())
        return false;
    onClosing();
    const Response response = m_frame->close();
    context().setNavigationRequest(m_navigation);
    emit finished(response, m_navigation);
    return true;
}

bool ProcedureWindow::callProcedure(Request request, const Factory& make, Continuation onFinished)
{
    if (isCalling() || isClosed())
        return false;
    context().setGlobalRequest(request);
    ProcedureWindow* callee = make(context());
    if (!callee) {
        context().setGlobalRequest(Request::None);
        return false;
    }
    QMdiSubWindow* sub = subWindow();
    QMdiArea* area = sub ? sub->mdiArea() : nullptr;
    if (!area) {
        int navigation = 0;
        const Response response = callee->exec(this, &navigation);
        if (onFinished)
            onFinished(response, navigation);
        return true;
    }
    m_callee = callee;
    // The control the call came from ("Zoom", the entry where F5 was pressed) takes the keys back
    // when the callee ends: disabled meanwhile, this window would give them to its first control.
    QPointer<QWidget> opener = QApplication::focusWidget();
    if (!opener || !m_frame->ownsControl(opener))
        opener = m_frame->lastControl();
    sub->setEnabled(false);
    connect(callee, &ProcedureWindow::finished, this,
            [this, sub = QPointer<QMdiSubWindow>(sub), area = QPointer<QMdiArea>(area), opener,
             onFinished = std::move(onFinished)](Response response, int navigation) {
                m_callee = nullptr;
                // Posted, so the callee's window is gone before the caller goes on.
                QMetaObject::invokeMethod(
                    this,
                    [this, sub, area, opener, onFinished, response, navigation] {
                        // A caller closed meanwhile (the frame closing) goes no further: its
                        // tables are given back.
                        if (isClosed())
                            return;
                        if (sub) {
                            sub->setEnabled(true);
                            if (area && area->subWindowList().contains(sub.data()))
                                area->setActiveSubWindow(sub);
                            if (opener && opener->isVisibleTo(this) && opener->isEnabled()
                                && area && area->activeSubWindow() == sub)
                                opener->setFocus(Qt::OtherFocusReason);
                        }
                        // What the caller does next may put the keys elsewhere itself.
                        if (onFinished)
                            onFinished(response, navigation);
                    },
                    Qt::QueuedConnection);
            });
    callee->openInArea(*area);
    return true;
}

void ProcedureWindow::handleToolbar(int code)
{
    if (isCalling() || isClosed())
        return;
    emit toolbarRequested(code);
    onToolbar(code);
}

} // namespace shell
