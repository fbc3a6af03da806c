#pragma once
// The orders of the register browses: a declared key with its locator and thumb.

#include "shell/frames/browse_list.h"

#include <QString>

namespace registers {

inline shell::frames::SortOrder keyOrder(
    const char* key, shell::frames::LocatorKind locator,
    shell::frames::ThumbKind thumb = shell::frames::ThumbKind::Approximate)
{
    shell::frames::SortOrder order;
    order.key = QString::fromLatin1(key);
    order.locator = locator;
    order.thumb = thumb;
    return order;
}

} // namespace registers
