#pragma once
// Text from fixed-size fields without the blanks that pad it.

#include <QString>

namespace startup {

// The text without its trailing blanks (spaces only: a tab or line break stays), as STRING
// fields are shown and compared.
QString clipped(const QString& text);

} // namespace startup
