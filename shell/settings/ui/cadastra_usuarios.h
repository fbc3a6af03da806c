#pragma once
// Cadastra_usuarios: the form of the shop settings, the single record of USUARIO: the shop's
// own data for the order notes, the print mode with its port and printers, the washable tags,
// the order entry defaults, Enter as Tab, the opening hours and the note's message lines.

#include "shell/frames/ui/form_window.h"

#include <QString>

#include <memory>
#include <utility>
#include <vector>

class QButtonGroup;
class QWidget;

namespace Ui {
class Cadastra_usuarios;
}

namespace shell {

class Cadastra_usuarios final : public frames::FormWindow {
    Q_OBJECT
public:
    explicit Cadastra_usuarios(ProcedureContext& context, QWidget* parent = nullptr);
    ~Cadastra_usuarios() override;

    // The maker's data the author tab always shows and every stored record carries.
    static void fillMakerData(platform::tables::TableInstance& usuario);

    QTabWidget* sheet() const;
    QButtonGroup* printModeChoice() const { return m_printMode; }
    // The printer names the form holds (chosen through the printer buttons).
    void setPrinters(const QString& labelPrinter, const QString& receiptPrinter);

protected:
    bool beforeOpen() override;
    std::optional<frames::Refusal> validate() override;
    void recordShown() override;
    void afterSave() override;

private:
    void bindShopTab();
    void bindMakerTab();
    void bindSystemTab();
    void bindPrintTab();
    void bindHoursTab();
    void bindMessagesTab();
    QButtonGroup* choice(QWidget* box, const QString& field,
                         std::vector<platform::tables::Value> values);
    void followPrinterRules();
    void choosePrinter(bool labels);

    std::unique_ptr<Ui::Cadastra_usuarios> m_ui;
    QTabWidget* m_sheet = nullptr;
    platform::tables::TableInstance* m_usuario = nullptr;
    QButtonGroup* m_printMode = nullptr;
    QButtonGroup* m_tags = nullptr;
    QString m_labelPrinter;
    QString m_receiptPrinter;
};

} // namespace shell
