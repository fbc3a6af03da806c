#pragma once
// Cadastra_usuarios: the form of the shop settings, the single record of USUARIO: the shop's
// own data for the order notes, the print mode with its port and printers, the washable tags,
// the order entry defaults, Enter as Tab, the opening hours and the note's message lines.

#include "shell/frames/ui/form_window.h"

#include <QString>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QCheckBox;

namespace shell {

class Cadastra_usuarios final : public frames::FormWindow {
    Q_OBJECT
public:
    explicit Cadastra_usuarios(ProcedureContext& context, QWidget* parent = nullptr);

    // The maker's data the author tab always shows and every stored record carries.
    static void fillMakerData(platform::tables::TableInstance& usuario);

    QTabWidget* sheet() const { return m_sheet; }
    QButtonGroup* printModeChoice() const { return m_printMode; }
    // The printer names the form holds (chosen through the printer buttons).
    void setPrinters(const QString& labelPrinter, const QString& receiptPrinter);

protected:
    bool beforeOpen() override;
    std::optional<frames::Refusal> validate() override;
    void recordShown() override;
    void afterSave() override;

private:
    QWidget* buildShopTab();
    QWidget* buildMakerTab();
    QWidget* buildSystemTab();
    QWidget* buildPrintTab();
    QWidget* buildHoursTab();
    QWidget* buildMessagesTab();
    QLineEdit* entry(const QString& field, const QString& tip);
    QButtonGroup* choice(const QString& field, const std::vector<std::pair<QString, int>>& options,
                         QWidget*& box, int columns = 0);
    QCheckBox* check(const QString& field, const QString& tip = {});
    QPushButton* helpButton(const QString& name);
    void followPrintMode();
    void followTags();
    void choosePrinter(bool labels);

    platform::tables::TableInstance* m_usuario = nullptr;
    QTabWidget* m_sheet = nullptr;
    QButtonGroup* m_printMode = nullptr;
    QButtonGroup* m_port = nullptr;
    QButtonGroup* m_tags = nullptr;
    QWidget* m_portBox = nullptr;
    QCheckBox* m_preview = nullptr;
    QWidget* m_marginPrompt = nullptr;
    QLineEdit* m_margin = nullptr;
    QPushButton* m_marginHelp = nullptr;
    QPushButton* m_labelPrinterButton = nullptr;
    QPushButton* m_receiptPrinterButton = nullptr;
    QLabel* m_labelPrinterName = nullptr;
    QLabel* m_receiptPrinterName = nullptr;
    QString m_labelPrinter;
    QString m_receiptPrinter;
};

} // namespace shell
