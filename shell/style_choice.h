#pragma once
// The style choice without widgets: where the style files and their ESTILOS.INI live, and the
// style sheet the choice names, read safely: only a regular file of at most 1 MiB is taken, so
// that a choice pointing at a device, a pipe or a huge file never hangs or fills memory at the
// start; anything else falls back to the default look with a reason to show.
//
// "..\ESTILOS\ESTILOS.INI" (relative to the program folder), section [vestrina]: "Theme" the
// style file (a path not absolute is taken in the styles folder), "Enabled" 1 or 0.

#include <QString>

namespace shell {

inline constexpr qint64 MaxStyleSheetBytes = 1024 * 1024;
inline const QString StylesKitSection = QStringLiteral("vestrina");

// The folder of the style files ("..\ESTILOS" of the program folder) and its ESTILOS.INI.
QString stylesFolderPath(const QString& programFolder);
QString stylesIniPath(const QString& programFolder);

struct StyleSheetChoice {
    QString sheet;     // empty: the default look
    QString problem;   // why the chosen file was not used, in Portuguese; empty when none
};

// The style sheet to put on the program: empty when styling is off or no file is chosen.
StyleSheetChoice readChosenStyleSheet(const QString& programFolder);

} // namespace shell
