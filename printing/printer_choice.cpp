// Choosing an installed printer by name.

#include "printing/printer_choice.h"

namespace printing {

// The fallbacks run in a fixed order. First, the wanted name with its trailing spaces chopped is
// used silently if it is installed. Next comes the system default, when it is itself installed.
// Last comes the first installed name. Both fallbacks set a notice naming what was asked for. For
// example, "Caixa  " with installed {"Caixa"} chops to "Caixa" and is chosen with no notice.
PrinterChoice choosePrinter(const QString& wanted, const QStringList& installed,
                            const QString& systemDefault)
{
    PrinterChoice choice;
    // With no printers installed, only `error` is set and `printer` stays empty, which is what
    // callers can test.
    if (installed.isEmpty()) {
        choice.error = QStringLiteral("Nenhuma impressora está instalada neste computador: nada "
                                      "foi impresso.");
        return choice;
    }
    QString name = wanted;
    while (name.endsWith(u' '))
        name.chop(1);
    if (!name.isEmpty() && installed.contains(name)) {
        choice.printer = name;
        return choice;
    }
    choice.printer = installed.contains(systemDefault) ? systemDefault : installed.constFirst();
    choice.notice = name.isEmpty()
                        ? QStringLiteral("Nenhuma impressora foi definida na configuração: a "
                                         "impressão vai para a impressora padrão \"%1\".")
                              .arg(choice.printer)
                        : QStringLiteral("A impressora \"%1\" não está instalada: a impressão vai "
                                         "para a impressora padrão \"%2\".")
                              .arg(name, choice.printer);
    return choice;
}

} // namespace printing
