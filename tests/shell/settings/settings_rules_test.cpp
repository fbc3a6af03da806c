// The shop settings' rules: a new record's values, the printer controls each print mode and tag
// choice leaves in use, and what a completion refuses.
#include "shell/settings/settings_rules.h"

#include <gtest/gtest.h>

using shell::PrinterControls;
using shell::SettingsField;
using startup::UsuarioRecord;

TEST(SettingsRules, newRecordStartsWithTheShopsDefaults)
{
    UsuarioRecord r;
    r.usuarioEmpresa = QStringLiteral("Lavanderia Central");   // what the caller left stays
    shell::primeNewSettings(r);
    EXPECT_EQ(r.usuarioEmpresa, QStringLiteral("Lavanderia Central"));
    EXPECT_EQ(r.penduradaDobrada, QStringLiteral("P"));
    EXPECT_EQ(r.qtdadeDiasEntrega, 2);
    EXPECT_EQ(r.percentualDomicilio.raw(), 2000);
    EXPECT_EQ(r.imprimeNota + r.imprimeDuasVias + r.imprimeObsCouro + r.imprimeVistoria, 4);
    EXPECT_EQ(r.tipoImpressora, shell::PrintMode::CoilOnPort);
    EXPECT_EQ(r.usaCep, 0);
    EXPECT_EQ(r.horario, QStringLiteral("Horário Entrega de 2a a 6a: Após às 16:00h"));
    EXPECT_EQ(r.horario1, QStringLiteral("Horário Entrega Sábado: Contactar a loja"));
    EXPECT_EQ(r.previsaoRol, 1);
    EXPECT_EQ(r.imprimeEtiqueta, 0);
    EXPECT_EQ(r.etiquetaPorta, 2);
    EXPECT_EQ(r.rolPorta, 1);
    EXPECT_TRUE(r.etiquetaImpressora.isEmpty() && r.rolImpressora.isEmpty());
    // A new record is refused by nothing: no printer chosen is no conflict.
    EXPECT_FALSE(shell::checkSettings(r));
}

TEST(SettingsRules, printModeAndTagsDecideWhichPrinterControlsAreInUse)
{
    struct Case {
        int mode;
        int tags;
        PrinterControls controls;   // port, margin, preview, receipt printer, label printer
    };
    const Case cases[] = {
        {0, 0, {true, false, false, true, false}},    // no mode yet: a port, as mode 1 writes
        {1, 0, {true, false, false, false, false}},   // coil on a port: no receipt printer
        {2, 0, {false, false, true, true, false}},    // A4: previewed, on the receipt printer
        {3, 0, {false, true, true, true, false}},     // coil through a printer: the margin
        {3, 1, {false, true, true, true, true}},      // tags on: the label printer
        {1, 1, {true, false, false, false, true}},
        {7, 0, {true, false, false, true, false}},    // a value no form offers
    };
    for (const auto& c : cases)
        EXPECT_EQ(shell::printerControls(c.mode, c.tags), c.controls)
            << "modo " << c.mode << ", etiquetas " << c.tags;
}

TEST(SettingsRules, printerNamesAreShownCutTo40Characters)
{
    EXPECT_EQ(shell::printerNameShown(QStringLiteral("Termica   ")), QStringLiteral("Termica"));
    EXPECT_EQ(shell::printerNameShown(QString(50, QLatin1Char('x'))),
              QString(40, QLatin1Char('x')));
    EXPECT_EQ(shell::printerNameShown(QString()), QString());
}

TEST(SettingsRules, completionRefusesNoPrintModeAndOnePrinterForBoth)
{
    struct Case {
        const char* name;
        int mode;
        int tags;   // "Imprime Etiquetas": 1 SIM, 0 NÃO
        const char* labelPrinter;
        const char* receiptPrinter;
        std::optional<SettingsField> refused;
    };
    const Case cases[] = {
        {"modo 0", 0, 1, "", "", SettingsField::PrintMode},
        {"modo 0 vence impressoras iguais", 0, 1, "Termica", "Termica", SettingsField::PrintMode},
        {"nenhuma impressora escolhida", 1, 1, "", "", std::nullopt},
        {"impressoras diferentes", 2, 1, "Etiquetas", "Termica", std::nullopt},
        {"a mesma impressora", 2, 1, "Termica", "Termica", SettingsField::ReceiptPrinter},
        {"a mesma, brancos ao fim", 3, 1, "Termica  ", "Termica", SettingsField::ReceiptPrinter},
        {"só a de etiquetas", 1, 1, "Termica", "", std::nullopt},
        {"maiúsculas contam", 2, 1, "TERMICA", "Termica", std::nullopt},
        // Without tags the label printer is not used: an old name there holds nothing up.
        {"a mesma, etiquetas NÃO", 2, 0, "Termica", "Termica", std::nullopt},
    };
    for (const auto& c : cases) {
        UsuarioRecord r;
        r.tipoImpressora = static_cast<std::uint8_t>(c.mode);
        r.imprimeEtiqueta = static_cast<std::uint8_t>(c.tags);
        r.etiquetaImpressora = QString::fromUtf8(c.labelPrinter);
        r.rolImpressora = QString::fromUtf8(c.receiptPrinter);
        const auto refusal = shell::checkSettings(r);
        ASSERT_EQ(refusal.has_value(), c.refused.has_value()) << c.name;
        if (!refusal)
            continue;
        EXPECT_EQ(refusal->field, *c.refused) << c.name;
        const bool samePrinter = refusal->field == SettingsField::ReceiptPrinter;
        EXPECT_EQ(refusal->message.startsWith(QStringLiteral("A impressora do Rol de Roupas")),
                  samePrinter) << c.name;
        // The clerk learns why, and how to go on without a tag printer.
        EXPECT_EQ(refusal->message.contains(QStringLiteral("precisam de uma impressora só para "
                                                           "elas")),
                  samePrinter) << c.name;
        EXPECT_EQ(refusal->message.contains(QStringLiteral("marque NÃO em \"Imprime Etiquetas "
                                                           "?\"")),
                  samePrinter) << c.name;
        // The printer message comes bold on white; the other one plain.
        EXPECT_EQ(refusal->look.fontStyle, samePrinter ? 700 : 0) << c.name;
        EXPECT_EQ(refusal->look.background,
                  samePrinter ? std::optional<std::uint32_t>(0xFFFFFF) : std::nullopt) << c.name;
    }
}
