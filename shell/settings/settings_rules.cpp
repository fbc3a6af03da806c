// The shop settings' rules: defaults, the printer controls and the completion's refusals.
#include "shell/settings/settings_rules.h"

#include "platform/codepage/text_clip.h"

namespace shell {

namespace {

// The cut comes before trailing blanks are clipped, so a stored name of 255 characters shows at
// most 40.
constexpr int PrinterNameShown = 40;
// White and Bold give the look of the shared-printer refusal only.
constexpr std::uint32_t White = 0xFFFFFF;
constexpr int Bold = 700;

} // namespace

void primeNewSettings(startup::UsuarioRecord& record)
{
    record.penduradaDobrada = QStringLiteral("P");
    record.qtdadeDiasEntrega = 2;
    record.percentualDomicilio = platform::Decimal<5, 2>::fromRaw(2000).value();
    record.imprimeNota = 1;
    record.imprimeDuasVias = 1;
    record.imprimeObsCouro = 1;
    record.imprimeVistoria = 1;
    // Starting on CoilOnPort leaves the port enabled and the receipt printer button disabled, as
    // printerControls(1, 0) gives.
    record.tipoImpressora = PrintMode::CoilOnPort;
    record.usaCep = 0;
    record.horario = QStringLiteral("Horário Entrega de 2a a 6a: Após às 16:00h");
    record.horario1 = QStringLiteral("Horário Entrega Sábado: Contactar a loja");
    record.previsaoRol = 1;
    record.imprimeEtiqueta = 0;
    record.etiquetaPorta = 2;
    record.rolPorta = 1;
}

PrinterControls printerControls(int printMode, int printTags)
{
    PrinterControls c;
    // Modes 2 and 3 print through a printer. For mode 2: port off, preview on, margin hidden,
    // receipt printer on. Mode 0 falls to the port side, with the receipt printer enabled since it
    // is not CoilOnPort.
    const bool byPrinter = printMode == PrintMode::A4 || printMode == PrintMode::CoilOnPrinter;
    c.portEnabled = !byPrinter;
    c.marginShown = printMode == PrintMode::CoilOnPrinter;
    c.previewEnabled = byPrinter;
    c.receiptPrinterEnabled = printMode != PrintMode::CoilOnPort;
    // Only exactly 1 turns the label printer on.
    c.labelPrinterEnabled = printTags == 1;
    return c;
}

QString printerNameShown(const QString& stored)
{
    return platform::clipped(stored.left(PrinterNameShown));
}

std::optional<SettingsRefusal> checkSettings(const startup::UsuarioRecord& record)
{
    // Checked first, so a record with no print mode and a shared printer gets only this refusal.
    if (record.tipoImpressora == PrintMode::None)
        return SettingsRefusal{
            QStringLiteral("Essa informação é obrigatória. Informe por gentileza.\n"
                           "Tipo de Impressora"),
            SettingsField::PrintMode, {}};
    // Tags print on a printer of their own; with tags off the label printer is not used (and
    // its button is disabled, so an old name there must not hold the form).
    const QString label = platform::clipped(record.etiquetaImpressora);
    // An empty label name never matches, so two unchosen printers pass. Both names are clipped, so
    // trailing blanks cannot tell them apart.
    if (record.imprimeEtiqueta == 1 && !label.isEmpty()
        && label == platform::clipped(record.rolImpressora)) {
        SettingsRefusal refusal{
            QStringLiteral("A impressora do Rol de Roupas não pode ser a mesma que vai emitir as "
                           "Etiquetas.\n\nAs etiquetas laváveis precisam de uma impressora só "
                           "para elas: selecione impressoras diferentes.\n\nSe não possui "
                           "impressora de etiquetas, marque NÃO em \"Imprime Etiquetas ?\" "
                           "nesta guia."),
            SettingsField::ReceiptPrinter, {}};
        // The print-mode refusal keeps the default MessageOptions.
        refusal.look.fontStyle = Bold;
        refusal.look.background = White;
        return refusal;
    }
    return std::nullopt;
}

} // namespace shell
