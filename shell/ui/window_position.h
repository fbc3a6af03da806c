#pragma once
// A widget's state, position and size remembered in an INI section.

#include <QString>

class QWidget;

namespace shell {

// Stores the state of `window` (a top-level window or an MDI child) in `section` of
// `iniFile`. A top-level window is kept by its frame (title bar and borders included, as the
// screen shows it); an MDI child by its place in the MDI area. Returns false when the file
// could not be written; it is then left as it was.
bool SaveWindowPosition(const QString& section, const QString& iniFile, const QWidget* window);

// Applies what `section` of `iniFile` holds to `window`, so that its frame comes back exactly
// where it was saved, kept on the screens there are now. Returns false, changing nothing, when
// the section was never written. A stored place that would put the window out of sight (a
// screen that is gone, an MDI area now smaller) is ignored, so the window keeps its designed
// place. Works before and after the window is shown: the window system tells the frame's size
// only once it has framed the window, and the window is put right then.
bool RestoreWindowPosition(const QString& section, const QString& iniFile, QWidget* window);

} // namespace shell
