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

// The bounds of a range over names (neighbourhoods, garments, fabrics): negative, zero or
// positive as `a` comes before, with or after `b`, accents and case apart and trailing blanks
// ignored, so "Água Rasa" lies between "A" and "ZZZ" and "água" equals "AGUA".
int compareFolded(QStringView a, QStringView b);
// Whether `value` lies from `low` to `high`, both included, in that comparison.
bool inFoldedRange(QStringView value, QStringView low, QStringView high);

} // namespace platform::tables
