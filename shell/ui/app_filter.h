#pragma once
// The shell's program-wide event filters, each installed once on the application.

#include <QApplication>
#include <QPointer>

namespace shell {

// Installs a `Filter` (a QObject made with the application as its parent) as a filter of every
// event of the application, once: later calls do nothing, and so does a call made before there
// is an application. Qt asks the filter installed last first.
template <typename Filter>
void installAppFilterOnce()
{
    static QPointer<Filter> installed;
    if (installed || !qApp)
        return;
    installed = new Filter(qApp);
    qApp->installEventFilter(installed);
}

} // namespace shell
