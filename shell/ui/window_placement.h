#pragma once
// Keeps a window that has just opened in sight: a top-level window on the work area of the
// monitor that shows most of it, an MDI child inside its frame's MDI area; and opens a
// question over the window the operator works in.

#include "shell/window_placement_rules.h"

#include <QObject>
#include <QPointer>
#include <QWidget>


namespace shell {

// One per window: created when the window opens, freed when it closes. The window calls
// WindowPlacementFit() once, after its saved position was restored.
class WindowPlacement final : public QObject {
    Q_OBJECT
public:
    explicit WindowPlacement(QWidget* window, QObject* parent = nullptr);

    PlacementOptions options;   // every window places itself wholly inside a work area

    // Moves (and for a top-level window, if need be, shrinks) the window into sight. A
    // maximised, full-screen or minimised window is left alone; so is a top-level window when
    // no monitor can be listed. Monitors are listed afresh at every call.
    void WindowPlacementFit();

    // The monitors as Qt lists them, the primary first.
    static std::vector<MonitorArea> monitors();

private:
    QPointer<QWidget> m_window;
};

// The window a question opened now belongs to: the visible window inside the frame that holds
// the focus, else the active window, else the nearest visible window holding `near`. A hidden
// window (a report's, while it asks) is never one, nor a frameless panel on the frame's
// background (the operator's panel). Null when no window shows.
QWidget* questionOwner(QWidget* near);

// Moves `dialog` (sized already) so that it opens centred over questionOwner(near), or the
// screen's centre when no window shows, wholly on the screen's work area.
void centreQuestion(QWidget* dialog, QWidget* near);

} // namespace shell
