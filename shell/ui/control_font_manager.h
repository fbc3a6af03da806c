#pragma once
// The screen font chosen for every window, put on one window: the window and every control that
// used the window's font take the new font, and the window grows or shrinks with it while its
// top-left corner stays where it was.

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QRect>

#include <utility>
#include <vector>


namespace shell {

struct ScreenFont;

// One per window: created when the window opens, freed when it closes.
class ControlFontManager final : public QObject {
    Q_OBJECT
public:
    explicit ControlFontManager(QWidget* window, QObject* parent = nullptr);

    // A disabled manager ignores font requests.
    void enable() { m_enabled = true; }
    void disable() { m_enabled = false; }
    bool isEnabled() const { return m_enabled; }

    // Puts `font` on the window. An empty name and -1 for size, colour and style keep the
    // window's own value; with `keepWindowName` the window keeps its typeface. Every control
    // takes the new value of each attribute it shared with the window's font and keeps the ones
    // it set differently. A window without a layout has its controls moved and sized so they keep
    // their place in dialog units of the font; the window is sized likewise (never below what
    // its layout needs). A maximised window only changes font. The character set is not used:
    // Qt fonts are Unicode.
    void ControlFontManagerSetWindowFont(const ScreenFont& font, bool keepWindowName = false);

    // ControlFontManagerSetWindowFont with the program's screen font, unless it is switched off
    // (`font.disabled`). Returns whether the font was put on the window.
    bool applyScreenFont(const ScreenFont& font);

    // Whether the window has taken a font and not been restored since.
    bool isInited() const { return m_inited; }

    // Gives the window back its design size relative to where it is now (call it when the
    // window closes, after its position was saved). Does nothing unless a font was set.
    void restoreWindow();

    // The refresh request of the font manager: queued, so it runs after the handler that asked.
    void refresh();

signals:
    void refreshRequested();

private:
    QWidget* outerWidget() const;

    QPointer<QWidget> m_window;
    bool m_enabled = true;
    bool m_inited = false;
    QRect m_designGeometry;     // the window before the font changed
    QRect m_changedGeometry;    // right after
};

// Grows `window` (its MDI sub-window or dialog host, when it has one) so it holds the size its
// layout asks for now and its whole title; it never shrinks and keeps its top-left corner. For
// small fixed windows whose buttons grow after they were laid out (frames, screen font). A
// window not yet shown nor placed stays unplaced, to open centred over its parent; a window of
// the frame grown past its area's edge moves back inside.
void growToContents(QWidget* window);

} // namespace shell
