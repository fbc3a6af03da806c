#pragma once
// "&0-Configuração da Impressora": Qt's print dialog over the printers CUPS knows, where the
// operator picks the printer the program prints on and looks at its paper and other properties.

#include <QStringList>

class QWidget;

namespace shell {

struct AppState;

// The window's title, also the caption of its message.
inline constexpr const char* PrinterSetupTitle = "Configuração da Impressora";

// Opens the printer set-up on `printers` (the printers the system knows), the one chosen before
// selected; the chosen printer becomes app.printerName. Without any printer it says so and opens
// nothing. Returns true when a printer was chosen; a cancel leaves app.printerName as it was.
bool runPrinterSetup(AppState& app, QWidget* parent, const QStringList& printers);
bool runPrinterSetup(AppState& app, QWidget* parent);

} // namespace shell
