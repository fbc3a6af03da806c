#pragma once
// The orders of the keys' collations for code that sorts text itself (reports), so that a list
// it sorts agrees with a browse over the same names.

#include <QStringView>

namespace platform::tables {

// Negative, zero or positive as `a` sorts before, with or after `b` as a key on names orders
// them: accents and case apart first ("Ângela" before "Bruno", "Lã" before "Linho"), then the
// upper-case forms ("JOSE" just before "JOSÉ"). Texts a key holds equal ("josé", "JOSÉ") follow
// their exact text, so only the same text compares equal.
int compareNames(QStringView a, QStringView b);

} // namespace platform::tables
