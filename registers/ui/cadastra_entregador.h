#pragma once
// CadastraEntregador: the form of one deliverer (ENTREGADOR) on the form frame, with the
// navigation bar: code, name, commission and the receipt book in use. Typing the book's first
// number proposes its end (999999 for a book from 1, else fifty numbers on a Yes); a book whose
// end lies below its start or past 9.999.999 is refused, and so is deleting or re-coding a
// deliverer that has orders.

#include "registers/ui/register_form.h"

#include <memory>

class QLineEdit;
class QTabWidget;

namespace Ui {
class CadastraEntregador;
}

namespace registers {

class CadastraEntregador final : public RegisterForm {
    Q_OBJECT
public:
    CadastraEntregador(shell::ProcedureContext& context, std::function<bool()> mayInsert,
                       QWidget* parent = nullptr);
    ~CadastraEntregador() override;

    // The text fields the navigation bar's search looks into.
    static std::vector<shell::frames::SearchField> searchFields();

    QTabWidget* sheet() const { return m_sheet; }
    // The entry of a field: "CODIGO", "NOME", "COMISSAO", "NUMEROTALAO", "NUMEROTALAO1".
    QLineEdit* entry(const QString& field) const;

protected:
    bool beforeOpen() override;
    std::optional<shell::frames::Refusal> validate() override;

private:
    void bindFields();
    void firstNumberEntered();

    std::unique_ptr<Ui::CadastraEntregador> m_ui;
    QTabWidget* m_sheet = nullptr;
    platform::tables::TableInstance* m_entregador = nullptr;
};

} // namespace registers
