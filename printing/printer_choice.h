#pragma once
// Which installed printer a print goes to: the one the settings name when it is installed;
// otherwise the system's default, and the operator is told; with no printer at all, nothing.

#include <QString>
#include <QStringList>

namespace printing {

struct PrinterChoice {
    QString printer;   // the printer to use; empty when there is none
    QString notice;    // what the operator is told before printing (a substitute printer)
    QString error;     // why nothing can be printed; empty when `printer` is set
};

// `wanted` is compared with the installed names as they stand (trailing blanks aside);
// `systemDefault` empty takes the first installed printer.
PrinterChoice choosePrinter(const QString& wanted, const QStringList& installed,
                            const QString& systemDefault);

} // namespace printing
