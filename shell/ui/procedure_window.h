#pragma once
// The frame every window procedure follows (request, rights, procedure queue, position memory,
// help tips, quick help, Enter as Tab, appearance services, tables in use, response), and the
// window base class that adds the one way to call a procedure and continue on its response.

#include "shell/procedure_context.h"
#include "shell/shell_services.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QCloseEvent;
class QContextMenuEvent;
class QDialog;
class QKeyEvent;
class QLineEdit;
class QMdiArea;
class QMdiSubWindow;
class QMenu;

namespace shell {

struct AppState;

// What a procedure tells the frame about itself.
struct ProcedureSetup {
    QString name;            // the procedure's name: procedure queue, position section, rights
    QString rightsItems;     // its "|" list of rights items; empty: the procedure checks none
    int styleKind = 0;       // the appearance services' kind (1 browse, 2 form, 3 frame …)
    bool fontManager = true; // the window follows the screen font
    bool quickHelp = false;  // F12 and Ctrl+F12 open the quick help of the focused control
};

// Shows stock message 6 ("A Procedure <name> não foi definida.") for a procedure the program
// does not have.
void procedureNotDefined(ProcedureContext& context, const QString& name);

// The frame's steps for one window, whatever widget class the window is. ProcedureWindow and
// the main frame each hold one.
//
// States: created (request taken, rights read) → open (name queued, appearance created,
// position restored) → closed (tables released, position saved, name removed, response handed
// back). A procedure refused at the rights check goes from created to closed without opening.
class ProcedureFrame final : public QObject {
    Q_OBJECT
public:
    // Takes the caller's request (the context's GlobalRequest, which goes back to 0 with the
    // response, so the procedures this one calls start clean) and reads the rights. Holds a
    // share of the context, when one is held by a std::shared_ptr, until the frame is gone.
    ProcedureFrame(ProcedureContext& context, QWidget& window, ProcedureSetup setup);
    ~ProcedureFrame() override;

    ProcedureContext& context() const { return m_context; }
    AppState& app() const;
    const ProcedureSetup& setup() const { return m_setup; }
    Request request() const { return m_request; }

    // The rights mask read last; readRights() asks the access control again. Without rights
    // items every bit is held.
    std::uint32_t rights() const { return m_rights; }
    std::uint32_t readRights();
    // Bit 0 ("Access") of the rights read last.
    bool mayEnter() const { return (m_rights & 1u) != 0; }
    // Tells the operator that access is denied.
    void showAccessRestricted(QWidget* parent);

    // Tables by the context's use counters; the frame releases them when it closes.
    template <class R>
    platform::tables::Table<R>& useTable(const platform::tables::TableDef<R>& def)
    {
        auto& table = m_context.useTable(def);
        m_tables.push_back(&table);
        return table;
    }

    // Once the window shows in `host` (its MDI sub-window, its dialog, or itself): queues the
    // name, creates the appearance services, restores the position, arms the keys.
    void open(QWidget* host);
    bool isOpen() const { return m_opened; }
    // The window came back to a place and state remembered from an earlier run.
    bool positionRestored() const { return m_positionRestored; }

    Response response() const { return m_response; }
    void setResponse(Response response) { m_response = response; }

    // The closing steps, once: tables released, position saved, appearance freed, name
    // removed, and the response (Cancelled when none was set) handed to the context. Returns
    // that response.
    Response close();
    bool isClosed() const { return m_closed; }

    // Help of one control: its tip and What's This text (plain text).
    static void setHelpTip(QWidget* control, const QString& tip);
    // Shows the control's tip where the control is (the help button shows its own), or
    // "Sem Ajuda para este Tópico" when it has none.
    void showHelpTip(QWidget* control) const;
    // Ends a control's context menu with "&O que é isto ?", which shows the control's tip.
    void addHelpItem(QMenu& menu, QWidget* control) const;
    // Quick help of the control that last had the focus in this window.
    void quickHelp(QuickHelpMode mode);
    // The rights window of this procedure: administrators only.
    void defineRights();
    // The control that last had the focus in this window, if it still exists.
    QWidget* lastControl() const { return m_lastControl; }
    // `widget` is this window or one of its controls, not one of a window inside it that has a
    // frame of its own.
    bool ownsControl(const QWidget* widget) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool enterAsTab(QWidget* focus);
    bool showEntryMenu(QLineEdit& entry, const QContextMenuEvent& event) const;

    std::shared_ptr<ProcedureContext> m_share;   // first: the context outlives the frame
    ProcedureContext& m_context;
    QWidget& m_window;
    ProcedureSetup m_setup;
    QPointer<QWidget> m_host;
    Request m_request = Request::None;
    Response m_response = Response::None;
    std::uint32_t m_rights = 0;
    bool m_opened = false;
    bool m_positionRestored = false;
    bool m_queued = false;
    bool m_closed = false;
    std::vector<platform::tables::TableInstance*> m_tables;
    std::vector<std::unique_ptr<QObject>> m_appearance;
    QPointer<QWidget> m_lastControl;
};

// A window procedure: a widget that opens as a sub-window of the frame's MDI area or, when
// its caller is a dialog or there is no frame, as a dialog of its own. A procedure class adds
// its widgets and actions and ends with finish().
class ProcedureWindow : public QWidget {
    Q_OBJECT
public:
    // How a caller continues once the procedure it called has ended.
    using Continuation = std::function<void(Response response, int navigation)>;
    // Builds the called procedure's window in the caller's context.
    using Factory = std::function<ProcedureWindow*(ProcedureContext& context)>;

    ProcedureWindow(ProcedureContext& context, ProcedureSetup setup, QWidget* parent = nullptr);
    ~ProcedureWindow() override;

    ProcedureContext& context() const { return m_frame->context(); }
    AppState& app() const { return m_frame->app(); }
    const QString& procedureName() const { return m_frame->setup().name; }
    Request request() const { return m_frame->request(); }
    std::uint32_t rights() const { return m_frame->rights(); }
    ProcedureFrame& frame() const { return *m_frame; }

    // A procedure started from the frame holds its own context (a std::unique_ptr becomes
    // shared here): the window lets it go last, and the windows that work through it
    // afterwards keep it as long as they live.
    void adoptContext(std::shared_ptr<ProcedureContext> context);

    // Opens the window as a sub-window of `area`. Returns false when the procedure ended before
    // its window opened: access denied (the message was shown), or the main frame's area and a
    // context no std::shared_ptr holds (a warning in the log); finished(Cancelled) was then
    // emitted and the window is deleted later.
    bool openInArea(QMdiArea& area);
    // Runs the window as a dialog over `parent` until it ends and returns its response (and
    // its navigation code in `navigation`). The window is deleted on return.
    Response exec(QWidget* parent, int* navigation = nullptr);

    // Ends the procedure with this response and navigation code and closes its window. A
    // procedure that is calling another cannot end until that one has.
    void finish(Response response, int navigation = 0);
    bool isClosed() const { return m_frame->isClosed(); }

    // Calls a procedure in this window's context and continues with `onFinished` when it has
    // ended. The request goes to the callee through the context. In the frame's MDI area the
    // callee opens as a sub-window of its own and this one is disabled (it cannot be closed)
    // until the callee ends; `onFinished` then runs as a posted call, so other windows stay
    // usable meanwhile. When this window is a dialog, the callee runs as a dialog and
    // `onFinished` runs once it returns. False when no callee was made (nor will `onFinished`
    // run); a callee that ended while it opened (a delete answered without a window) was made.
    bool callProcedure(Request request, const Factory& make, Continuation onFinished);
    bool isCalling() const { return !m_callee.isNull(); }
    // The window this one is calling and waits for, while it does.
    ProcedureWindow* callee() const { return m_callee; }

    // A navigation code (2000 to 2012) of the frame's toolbar, handed to the active window.
    // Ignored while this window is calling another.
    void handleToolbar(int code);

    // The main frame is closing: before any window closes, each settles what it holds. A form
    // with typing not saved asks whether to keep it (saved now), drop it, or stay; false keeps
    // the window, and the frame, open.
    virtual bool settleForFrameClosing() { return true; }
    // Closes the window as part of the frame's closing, once every window has settled; windows
    // that the operator may not close (the panels) close too. False when it stayed open.
    bool closeWithFrame();
    // Closes the window as part of the frame's closing with nobody to answer (the program asked
    // to end by the system or the desktop session): nothing is asked and nothing refused; the
    // procedure leaves what it holds by leaveUnattended(). False only while it is calling
    // another that is still open.
    bool closeUnattended();
    // The program ends with nobody to answer and no screen to close the window on (the X server
    // gone): the procedure leaves what it holds by leaveUnattended(), the window as it stands.
    void leaveAsItStands();

signals:
    // The procedure has ended: its closing steps ran and its response is in the context.
    void finished(shell::Response response, int navigation);
    // A toolbar code reached this window.
    void toolbarRequested(int code);

protected:
    template <class R>
    platform::tables::Table<R>& useTable(const platform::tables::TableDef<R>& def)
    {
        return m_frame->useTable(def);
    }
    void setHelpTip(QWidget* control, const QString& tip)
    {
        ProcedureFrame::setHelpTip(control, tip);
    }

    // The procedure's own steps: once its window shows; whether it may close now (a form with
    // unsaved changes may ask; closingWithFrame() tells that the frame is closing it after it
    // settled); and its own closing, which runs before the frame's (also when the window never
    // opened). A close that does not come from finish() (the title bar's button, the frame)
    // hands back no navigation code, as "&Saída" does.
    virtual void onOpened() {}
    virtual bool queryClose() { return true; }
    virtual void onClosing() {}
    bool closingWithFrame() const { return m_closingWithFrame; }
    // In place of queryClose() when nobody is there to answer: the window closes whatever it
    // holds. What was typed and not stored is dropped (the default); a procedure whose record
    // must not stay as it stands leaves it here.
    virtual void leaveUnattended() {}
    // A toolbar code for this window.
    virtual void onToolbar(int /*code*/) {}
    // In a window that shows a default button ("OK", "&Sim"), Enter that no control takes (an
    // entry gives its value and lets it go on) presses the button that has the focus, else the
    // default one, as in a dialog: inside the frame a window is none, and Qt would press
    // nothing. On unless the window turns it off (a form whose Enter only gives a field's
    // value).
    void setEnterPressesDefault(bool presses) { m_enterPressesDefault = presses; }

    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class ProcedureDialogHost;
    void fitHostToControls();
    bool closeProcedure();
    void closeHost();
    QMdiSubWindow* subWindow() const;
    // The closing steps of a window that never opened; `accessDenied` tells the operator why.
    void endBeforeOpening(bool accessDenied);
    bool pressDefaultButton();

    std::shared_ptr<ProcedureContext> m_ownContext;   // first: let go after everything else
    std::unique_ptr<ProcedureFrame> m_frame;
    QPointer<QDialog> m_dialogHost;
    QPointer<ProcedureWindow> m_callee;
    int m_navigation = 0;
    bool m_finishing = false;
    bool m_closingWithFrame = false;
    bool m_enterPressesDefault = true;
    bool m_closingUnattended = false;
};

} // namespace shell
