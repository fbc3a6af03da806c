#pragma once
// What the three programs (vestrina, menu_vesk and apagalote) set up on their application as
// they start, before their first window.

#include <QString>

namespace shell {

// Numbers in the C locale for the C library, the application's name and the programs' icon,
// Qt's own pt_BR translations (a warning when they are missing), the Alt+letters no button
// claims dropped (alt_keys.h), and the watch of the keys and clicks given, so that a window a
// check opens never takes a key typed blind before it was up (type_ahead.h), from the
// program's first window on. Call once, right after the application object is made.
void prepareProgram(const QString& name);

} // namespace shell
