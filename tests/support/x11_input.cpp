// Keys and clicks through the X server's XTEST extension.
#include "tests/support/x11_input.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <X11/Xatom.h>

#include <chrono>
#include <thread>
#include <utility>

namespace test_support {

// This holds the Xlib handle behind the header's forward declaration. x stays null when the
// display did not open, and xtest records whether the server answered for XTEST.
struct X11Input::Display {
    ::Display* x = nullptr;
    bool xtest = false;
};

X11Input::X11Input(const QByteArray& display) : m_display(std::make_unique<Display>())
{
    // An empty name passes nullptr, so Xlib falls back to the DISPLAY environment variable.
    m_display->x = XOpenDisplay(display.isEmpty() ? nullptr : display.constData());
    // On failure x stays null and usable() is false. Every method except screenPicture() then uses
    // x unchecked, so callers test usable() first.
    if (!m_display->x)
        return;
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    // Only the returned flag is kept; the event and error bases and the version are discarded.
    m_display->xtest = XTestQueryExtension(m_display->x, &event, &error, &major, &minor);
}

X11Input::~X11Input()
{
    if (m_display->x)
        XCloseDisplay(m_display->x);
}

bool X11Input::usable() const
{
    return m_display->x && m_display->xtest;
}

void X11Input::click(QPoint global, int afterMs)
{
    ::Display* x = m_display->x;
    // Screen -1 moves the pointer on the screen it is already on.
    XTestFakeMotionEvent(x, -1, global.x(), global.y(), CurrentTime);
    // The delay is counted from the previous faked event. The release uses CurrentTime, so it
    // follows the press at once, and XSync returns only after the server has taken both.
    XTestFakeButtonEvent(x, 1, True, static_cast<unsigned long>(afterMs));
    XTestFakeButtonEvent(x, 1, False, CurrentTime);
    XSync(x, False);
}

void X11Input::keyCode(unsigned code, bool shift, bool alt, bool ctrl, bool sync)
{
    ::Display* x = m_display->x;
    const unsigned shiftCode = XKeysymToKeycode(x, XK_Shift_L);
    const unsigned altCode = XKeysymToKeycode(x, XK_Alt_L);
    const unsigned ctrlCode = XKeysymToKeycode(x, XK_Control_L);
    // The server holds the key's first event back for the pace, after the one before it.
    unsigned long delay = static_cast<unsigned long>(m_paceMs);
    // Modifiers go down in the order Ctrl, Alt, Shift and come up in the reverse order after the
    // key.
    if (ctrl)
        XTestFakeKeyEvent(x, ctrlCode, True, std::exchange(delay, CurrentTime));
    if (alt)
        XTestFakeKeyEvent(x, altCode, True, std::exchange(delay, CurrentTime));
    if (shift)
        XTestFakeKeyEvent(x, shiftCode, True, std::exchange(delay, CurrentTime));
    XTestFakeKeyEvent(x, code, True, delay);
    XTestFakeKeyEvent(x, code, False, CurrentTime);
    if (shift)
        XTestFakeKeyEvent(x, shiftCode, False, CurrentTime);
    if (alt)
        XTestFakeKeyEvent(x, altCode, False, CurrentTime);
    if (ctrl)
        XTestFakeKeyEvent(x, ctrlCode, False, CurrentTime);
    // typeInOneBurst passes sync as false, leaving the events in Xlib's buffer until its single
    // XSync.
    if (sync)
        XSync(x, False);
}

// No release is sent, so the server auto-repeats the key until keyUp(). The XSync makes the press
// reach the server before the call returns.
void X11Input::keyDown(const char* name)
{
    ::Display* x = m_display->x;
    XTestFakeKeyEvent(x, XKeysymToKeycode(x, XStringToKeysym(name)), True,
                      static_cast<unsigned long>(m_paceMs));
    XSync(x, False);
}

void X11Input::keyUp(const char* name)
{
    ::Display* x = m_display->x;
    XTestFakeKeyEvent(x, XKeysymToKeycode(x, XStringToKeysym(name)), False, CurrentTime);
    XSync(x, False);
}

// This bypasses XTEST. XSendEvent delivers straight to `window` with the given timestamp, instead
// of going through the focus, and the event carries the send_event flag.
void X11Input::keyStamped(unsigned long window, const char* name, unsigned long time)
{
    ::Display* x = m_display->x;
    XKeyEvent key{};
    key.display = x;
    key.window = window;
    key.root = DefaultRootWindow(x);
    key.subwindow = None;
    key.time = time;
    key.same_screen = True;
    key.keycode = XKeysymToKeycode(x, XStringToKeysym(name));
    for (const int type : {KeyPress, KeyRelease}) {
        key.type = type;
        XEvent event{};
        event.xkey = key;
        // With propagate False, only clients that selected key events on `window` itself receive
        // it.
        XSendEvent(x, window, False, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
    }
    XSync(x, False);
}

QImage X11Input::screenPicture() const
{
    ::Display* x = m_display->x;
    if (!x)
        return {};
    // The root window's attributes give the screen size.
    const Window root = DefaultRootWindow(x);
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(x, root, &attributes))
        return {};
    XImage* pixels = XGetImage(x, root, 0, 0, unsigned(attributes.width),
                               unsigned(attributes.height), AllPlanes, ZPixmap);
    if (!pixels)
        return {};
    QImage picture(attributes.width, attributes.height, QImage::Format_RGB32);
    for (int row = 0; row < attributes.height; ++row)
        for (int column = 0; column < attributes.width; ++column)
            picture.setPixel(column, row, QRgb(XGetPixel(pixels, column, row) | 0xff000000u));
    XDestroyImage(pixels);
    return picture;
}

unsigned long X11Input::focusOwnWindow()
{
    ::Display* x = m_display->x;
    const Window window = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 200, 100, 0, 0, 0);
    XMapRaised(x, window);
    XSync(x, False);
    // Mapped once the window manager has framed it.
    for (int waited = 0; waited < 60000; waited += 10) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(x, window, &attributes) && attributes.map_state == IsViewable) {
            // RevertToPointerRoot sends the focus back to the pointer's root if this window goes
            // away.
            XSetInputFocus(x, window, RevertToPointerRoot, CurrentTime);
            XSync(x, False);
            return window;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // On timeout the unmapped window is destroyed rather than left behind, and 0 is returned.
    XDestroyWindow(x, window);
    XSync(x, False);
    return 0;
}

namespace {

// Another program's window may go while it is looked at: the error is no fault of the search.
int ignoreError(::Display*, XErrorEvent*)
{
    // Returning 0 lets Xlib carry on after a BadWindow error instead of ending the program.
    return 0;
}

// The viewable window titled `title` at or under `window`, or 0.
Window viewableTitled(::Display* x, Window window, const QByteArray& title)
{
    char* name = nullptr;
    if (XFetchName(x, window, &name) && name) {
        // This compares the raw WM_NAME bytes with the UTF-8 title.
        const bool same = title == name;
        XFree(name);
        XWindowAttributes attributes{};
        if (same && XGetWindowAttributes(x, window, &attributes)
            && attributes.map_state == IsViewable)
            return window;
    }
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    // XQueryTree lists children from bottom to top of the stacking order. The search is
    // depth-first and takes the first match, so a window is checked before its children. A
    // same-titled window that is not viewable is skipped, but its children are still searched.
    if (XQueryTree(x, window, &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count && !found; ++i)
            found = viewableTitled(x, children[i], title);
        if (children)
            XFree(children);
    }
    return found;
}

} // namespace

unsigned long X11Input::focusWindowTitled(const QString& title)
{
    ::Display* x = m_display->x;
    const QByteArray wanted = title.toUtf8();
    // The handler is process-wide, so it is restored on every exit path below.
    const XErrorHandler previous = XSetErrorHandler(ignoreError);
    Window found = 0;
    for (int waited = 0; waited < 60000 && !found; waited += 10) {
        // Syncing first makes errors from the previous round arrive while ignoreError is
        // installed, and lets the search see the server's current state.
        XSync(x, False);
        found = viewableTitled(x, DefaultRootWindow(x), wanted);
        if (found) {
            XSetInputFocus(x, found, RevertToPointerRoot, CurrentTime);
            XSync(x, False);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    XSetErrorHandler(previous);
    return found;
}

void X11Input::closeOwnWindow(unsigned long window)
{
    XDestroyWindow(m_display->x, window);
    XSync(m_display->x, False);
}

void X11Input::closeByWindowManager(unsigned long window)
{
    ::Display* x = m_display->x;
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = window;
    request.xclient.message_type = XInternAtom(x, "_NET_CLOSE_WINDOW", False);
    request.xclient.format = 32;
    request.xclient.data.l[0] = CurrentTime;
    request.xclient.data.l[1] = 2;   // from a pager or a taskbar: a person's request
    // SubstructureRedirectMask on the root window is what lets the window manager, rather than the
    // program, receive the request.
    XSendEvent(x, DefaultRootWindow(x), False,
               SubstructureNotifyMask | SubstructureRedirectMask, &request);
    XSync(x, False);
}

void X11Input::appendEmptyProperty(unsigned long window, const char* name)
{
    ::Display* x = m_display->x;
    const Atom atom = XInternAtom(x, name, False);
    // Appending zero elements leaves the value as it was, or creates an empty property, yet the
    // server still sends PropertyNotify.
    XChangeProperty(x, window, atom, XA_INTEGER, 32, PropModeAppend, nullptr, 0);
    XSync(x, False);
}

void X11Input::key(const char* name)
{
    const KeySym sym = XStringToKeysym(name);
    keyCode(XKeysymToKeycode(m_display->x, sym), false, false);
}

void X11Input::altKey(const char* name)
{
    const KeySym sym = XStringToKeysym(name);
    keyCode(XKeysymToKeycode(m_display->x, sym), false, true);
}

void X11Input::shiftKey(const char* name)
{
    const KeySym sym = XStringToKeysym(name);
    keyCode(XKeysymToKeycode(m_display->x, sym), true, false);
}

void X11Input::ctrlKey(const char* name)
{
    const KeySym sym = XStringToKeysym(name);
    // Ctrl is the fourth parameter, so it is passed explicitly with Shift and Alt as false.
    keyCode(XKeysymToKeycode(m_display->x, sym), false, false, true);
}

void X11Input::type(const QString& text)
{
    // Syncing after each key costs one round trip per character, so presses and releases reach the
    // server one at a time.
    typeText(text, true);
}

void X11Input::typeInOneBurst(const QString& text)
{
    typeText(text, false);
    XSync(m_display->x, False);
}

void X11Input::typeText(const QString& text, bool syncEach)
{
    ::Display* x = m_display->x;
    for (const QChar c : text) {
        // Printable Latin-1 characters are their own key symbols; a tab is the Tab key.
        const KeySym sym = c == QLatin1Char('\t') ? XK_Tab : c.unicode();
        const KeyCode code = XKeysymToKeycode(x, sym);
        if (code == 0)
            continue;
        // Shift is held when the key's plain symbol is not the character (a capital, "!" …).
        const bool shift = XkbKeycodeToKeysym(x, code, 0, 0) != sym;
        keyCode(code, shift, false, false, syncEach);
    }
}

} // namespace test_support
