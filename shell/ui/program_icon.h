#pragma once
// The icon of the three programs: their windows carry it, and the installed menu entries show
// the same picture (shell/ui/images/vestrina.png).

#include <QIcon>

namespace shell {

QIcon programIcon();

} // namespace shell
