#pragma once
// Keys and clicks sent through the X server, as a person's keyboard and mouse send them (the XTEST
// extension): the server delivers them to the window under the pointer or with the keyboard
// focus, and the program reads them as it reads a person's. For the tests that run on an X
// server (their names hold "_x11_"); the Xlib headers stay in x11_input.cpp.

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QString>

#include <memory>

namespace test_support {

class X11Input {
public:
    // A connection of its own to the display `display` (":91"), else to that of DISPLAY;
    // usable() tells whether it opened and the server has XTEST. It may be used from any one
    // thread.
    explicit X11Input(const QByteArray& display = {});
    ~X11Input();
    X11Input(const X11Input&) = delete;
    X11Input& operator=(const X11Input&) = delete;

    bool usable() const;

    // A left click at a point of the screen (the pointer moves there first); with `afterMs`, the
    // server delivers its press that long after the key or click before it (a pause of the
    // person's).
    void click(QPoint global, int afterMs = 0);
    // A key by its X name ("Tab", "F2", "Return", "Escape", "a"), with Alt or Shift held.
    void key(const char* name);
    void altKey(const char* name);
    void shiftKey(const char* name);
    void ctrlKey(const char* name);
    // Printable ASCII text, character by character (Shift for capitals and the shifted signs); a
    // tab ('\t') is the Tab key.
    void type(const QString& text);
    // The text's keys written to the server in one go, with no round trip between them, as a
    // device typing for the clerk sends them: a release and the next press of one key may share
    // a millisecond of the server's clock.
    void typeInOneBurst(const QString& text);
    // A key held down, and let go: the server repeats it meanwhile, as a keyboard does.
    void keyDown(const char* name);
    void keyUp(const char* name);
    // A press and a release of the key sent to the X window `window` stamped with the server's
    // time `time`, as if the server had delivered them then: for the rows that judge a key by
    // its stamp, which XTEST leaves to the moment the server takes the key.
    void keyStamped(unsigned long window, const char* name, unsigned long time);
    // A window of another program (this connection's), mapped and given the keyboard; 0 when
    // the server did not map it within a minute.
    unsigned long focusOwnWindow();
    void closeOwnWindow(unsigned long window);
    // Asks the window manager to close the program's window `window`, as a taskbar's or a
    // window list's "Fechar" does (the _NET_CLOSE_WINDOW request): the window manager then asks
    // the program (WM_DELETE_WINDOW), which may refuse.
    void closeByWindowManager(unsigned long window);
    // The viewable window of any program whose title (WM_NAME) is `title`, framed by the window
    // manager or not, given the keyboard; 0 when none was viewable within a minute.
    unsigned long focusWindowTitled(const QString& title);
    // A property `name` of no length appended to the X window `window`: the server sends its
    // notice to the program that owns the window, stamped with the server's time.
    void appendEmptyProperty(unsigned long window, const char* name);
    // The whole screen as it is now (a null picture when it cannot be read).
    QImage screenPicture() const;
    // The time between two keys as a typist's fingers leave it, from then on: the server
    // delivers each key that long after the one before (0, the default: at once).
    void setPace(int ms) { m_paceMs = ms; }

private:
    struct Display;
    void keyCode(unsigned code, bool shift, bool alt, bool ctrl = false, bool sync = true);
    void typeText(const QString& text, bool syncEach);
    std::unique_ptr<Display> m_display;
    int m_paceMs = 0;
};

} // namespace test_support
