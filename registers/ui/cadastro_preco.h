#pragma once
// CadastroPreco: the form of one price row: its garment and fabric chosen by name from the
// catalogue, the counter prices, and the home prices derived from them with the shop's
// home-delivery percentage (which the user may type over). The wash-only prices and the date of
// the last change are not on the form and keep their values.

#include "registers/price_choice.h"
#include "registers/price_rules.h"
#include "registers/ui/register_form.h"

#include <QStringList>

#include <functional>
#include <memory>

class QComboBox;
class QLineEdit;
class QTabWidget;

namespace Ui {
class CadastroPreco;
}

namespace registers {

class CadastroPreco final : public RegisterForm {
    Q_OBJECT
public:
    CadastroPreco(shell::ProcedureContext& context, std::function<bool()> mayInsert = {},
                  QWidget* parent = nullptr);
    ~CadastroPreco() override;

    QComboBox* garment() const;
    QComboBox* fabric() const;
    // The entry of a price field ("PRECOBALCAO").
    QLineEdit* priceEntry(const QString& field) const;
    Percent homePercent() const { return m_homePercent; }

    // The counter price of `counterField` was typed and left: its home price is derived again.
    // A home price that would not fit its field is refused, the one shown stays.
    std::optional<shell::frames::Refusal> deriveHomePrice(const QString& counterField);
    // "&Saída": the form ends without a question, whatever was typed.
    void pressCancel();
    // Ctrl+Shift+R and Ctrl+Shift+A (on a price entry).
    void showRowHistory();
    void showPriceHistory();

protected:
    bool beforeOpen() override;
    std::optional<shell::frames::Refusal> validate() override;
    void recordShown() override;
    void afterSave() override;
    bool queryClose() override;

private:
    bool loadNames();
    QStringList typedTexts() const;

    std::unique_ptr<Ui::CadastroPreco> m_ui;
    QTabWidget* m_sheet = nullptr;
    platform::tables::Table<startup::PrecoRecord>* m_preco = nullptr;
    CatalogueNames m_garments;
    CatalogueNames m_fabrics;
    Percent m_homePercent;
    QStringList m_shown;      // the controls' texts when the row was last shown
    bool m_saved = false;     // a completion wrote the row (or found nothing to write)
    bool m_leaving = false;   // "&Saída" was pressed
    bool m_updateFailed = false;
};

} // namespace registers
