#pragma once
// A widget's state, position and size remembered in an INI section.

#include <QString>

class QWidget;

namespace startup {

// Stores the state of `window` (a top-level window or an MDI child) in `section` of
// `iniFile`. Returns false when the file could not be written; it is then left as it was.
bool SaveWindowPosition(const QString& section, const QString& iniFile, const QWidget* window);

// Applies what `section` of `iniFile` holds to `window`; a section never written changes
// nothing. A stored place that would put the window out of sight (a screen that is gone, an
// MDI area now smaller) is ignored, so the window keeps its designed place.
void RestoreWindowPosition(const QString& section, const QString& iniFile, QWidget* window);

} // namespace startup
