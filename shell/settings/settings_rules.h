#pragma once
// The shop settings' own rules, as the form Cadastra_usuarios applies them: the values of a new
// record, which printer controls the print mode and the washable tags leave in use, and what a
// completion refuses.

#include "startup/message_sink.h"
#include "startup/tables/usuario.h"

#include <QString>

#include <optional>

namespace shell {

// USU:TIPOIMPRESSORA.
namespace PrintMode {
inline constexpr int None = 0;           // refused by OK
inline constexpr int CoilOnPort = 1;     // "Bobina (LPT, COM)": the text note to USU:ROL_PORTA
inline constexpr int A4 = 2;             // "Papel A4 (USB)": the graphic note
inline constexpr int CoilOnPrinter = 3;  // "Bobina (USB)": the text note to the receipt printer
} // namespace PrintMode

// The values a new settings record starts with; every other field stays blank or zero.
void primeNewSettings(startup::UsuarioRecord& record);

// What the form's printer controls offer for a print mode and the washable-tag choice
// (USU:IMPRIMEETIQUETA). None of it clears a stored port, margin, preview flag or printer.
struct PrinterControls {
    bool portEnabled = true;             // USU:ROL_PORTA: a note written to a port
    bool marginShown = false;            // String:ajuste, USU:MODEM_VELOCIDADE, BotaoToolTip
    bool previewEnabled = false;         // USU:PREVISAOROL: the note previewed on the screen
    bool receiptPrinterEnabled = true;   // BUTTON_PRINTER_ROL
    bool labelPrinterEnabled = false;    // BUTTON_PRINTER_ETIQ
    friend bool operator==(const PrinterControls&, const PrinterControls&) = default;
};
PrinterControls printerControls(int printMode, int printTags);

// The name a printer display shows beside its button: the first 40 characters of the stored
// name (255 characters), trailing blanks cut.
QString printerNameShown(const QString& stored);

// The field a refused completion points at.
enum class SettingsField { PrintMode, ReceiptPrinter };

struct SettingsRefusal {
    QString message;
    SettingsField field = SettingsField::PrintMode;
    startup::MessageOptions look;       // how the message box shows the message
};

// Why the record may not be stored, or nothing when it may: a print mode of 0 ("Essa
// informação é obrigatória..." and, on a line of its own, "Tipo de Impressora"), or one printer chosen for both the washable tags and the
// receipts (shown bold on white). Two printers not chosen are not the same printer.
std::optional<SettingsRefusal> checkSettings(const startup::UsuarioRecord& record);

} // namespace shell
