#pragma once
// The record forms of the five catalogue tables, one window on the form frame for each:
// CadastraRoupa, CadastraTecido, CadastraCor, CadastraMarcas and CadastraVistorias. The fields
// come from each form's .ui; the new record's code is held by the auto-number option until the
// record is saved or the insert abandoned, and the navigation bar moves in the order the browse
// handed over.

#include "registers/catalogue.h"
#include "registers/ui/register_form.h"

#include <functional>
#include <memory>

class QLineEdit;
class QTabWidget;

namespace registers {

class CatalogueForm final : public RegisterForm {
    Q_OBJECT
public:
    CatalogueForm(shell::ProcedureContext& context, Catalogue catalogue,
                  std::function<bool()> mayInsert = {}, QWidget* parent = nullptr);
    ~CatalogueForm() override;

    // The text field the navigation bar's search looks into: the catalogue's name.
    static std::vector<shell::frames::SearchField> searchFields(const CatalogueKind& kind);

    const CatalogueKind& kind() const { return m_kind; }
    QTabWidget* sheet() const { return m_sheet; }
    // The entry of a field ("ROUPA"); nullptr when the form has none.
    QLineEdit* entry(const QString& field) const;

protected:
    std::optional<shell::frames::Refusal> validate() override;

private:
    const CatalogueKind& m_kind;
    QTabWidget* m_sheet = nullptr;
    QLineEdit* m_name = nullptr;
};

// Opens the table of the catalogue through `frame`'s use counters.
platform::tables::TableInstance& useCatalogueTable(shell::ProcedureFrame& frame,
                                                   Catalogue catalogue);

// The factory the browse calls its form with.
shell::ProcedureWindow::Factory catalogueFormFactory(Catalogue catalogue,
                                                     std::function<bool()> mayInsert = {});

} // namespace registers
