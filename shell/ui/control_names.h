#pragma once
// The names the system gives its controls ("ITP:CurrentPage", "USU:USUARIOEMPRESA") are no C++
// identifiers, and Designer keeps object names to identifiers. A control of a .ui file whose
// name has other characters carries it in the dynamic property "controlName"; after setupUi()
// applyControlNames() makes that its object name, which quick help, help tips, saved layouts
// and tests know it by.

class QObject;

namespace shell {

inline constexpr char ControlNameProperty[] = "controlName";

// Gives `root` and every object under it (widgets, layouts' widgets, actions) the name in its
// "controlName" property, where it has one.
void applyControlNames(QObject* root);

} // namespace shell
