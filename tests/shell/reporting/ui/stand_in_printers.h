#pragma once
// The system's printers stood in for a test, for as long as it lives: the printers installed
// are the ones a function lists, and the printer each print is pointed at is recorded (the
// system would ignore a name it does not know). The system's own come back when it goes.

#include "shell/reporting/ui/report_windows.h"

#include <QPrinter>
#include <QString>

#include <functional>
#include <map>
#include <utility>

namespace test_support {

class StandInPrinters {
public:
    explicit StandInPrinters(std::function<shell::reporting::InstalledPrinters()> installed)
    {
        shell::reporting::setInstalledPrintersSource(std::move(installed));
        shell::reporting::setPrinterSelection(
            [this](QPrinter& printer, const QString& name) { m_selected[&printer] = name; });
    }
    ~StandInPrinters()
    {
        shell::reporting::setInstalledPrintersSource({});
        shell::reporting::setPrinterSelection({});
    }
    StandInPrinters(const StandInPrinters&) = delete;
    StandInPrinters& operator=(const StandInPrinters&) = delete;

    // The printer `printer` was pointed at; empty when it was pointed at none.
    QString selectedFor(const QPrinter& printer) const
    {
        const auto it = m_selected.find(&printer);
        return it == m_selected.end() ? QString() : it->second;
    }

private:
    std::map<const QPrinter*, QString> m_selected;
};

} // namespace test_support
