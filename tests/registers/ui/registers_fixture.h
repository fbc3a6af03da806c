#pragma once
// The catalogue and price windows offscreen, in an MDI area as in the main frame: a program over
// a data folder of its own, a second station that reads and writes the tables, and helpers that
// wait for the windows.

#include "shell/app_state.h"
#include "shell/frames/ui/browse_window.h"
#include "shell/procedure_context.h"
#include "shell/ui/procedure_window.h"
#include "startup/tables/cor.h"
#include "startup/tables/preco.h"
#include "startup/tables/roupa.h"
#include "startup/tables/tecido.h"
#include "startup/tables/usuario.h"
#include "tests/shell/frames/ui/mdi_fixture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include <cstdint>
#include <vector>

namespace registers_test {

using test_support::openWindow;

// The MDI fixture every part's window tests share.
using Station = mdi_test::Station;
using Fixture = mdi_test::Fixture;

inline platform::Decimal<7, 2> money(const char* text)
{
    return *platform::Decimal<7, 2>::parse(text);
}

} // namespace registers_test
