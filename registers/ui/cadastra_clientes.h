#pragma once
// CadastraClientes: the form of one client of CLIENTES on the form frame. A new client gets the
// code after the highest one when it is saved; the name and the phone are required and no two
// clients share a phone; the postal code fills the address through the postal-code service
// while the form stays in use, for the client it was asked for only (leaving that client, by the
// bar, a search, a close or the frame's closing, ends the lookup); deleting a client deletes its
// orders, unless one of them keeps it (a printed receipt, a closed date). The remarks show under
// "Obs.". Opened to view, every field is read-only.

#include "registers/postal_code.h"
#include "shell/frames/ui/form_window.h"

#include <QString>

#include <memory>

class QButtonGroup;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace Ui {
class CadastraClientes;
}

namespace registers {

class PostalCodeLookup;

class CadastraClientes final : public shell::frames::FormWindow {
    Q_OBJECT
public:
    explicit CadastraClientes(shell::ProcedureContext& context, QWidget* parent = nullptr);
    ~CadastraClientes() override;

    // The text fields the navigation bar's search looks into, in the order it looks.
    static std::vector<shell::frames::SearchField> searchFields();

    QTabWidget* sheet() const { return m_sheet; }
    QLineEdit* entry(const QString& field) const;
    QPlainTextEdit* remarks() const;
    QButtonGroup* statusChoice() const { return m_status; }
    QPushButton* findAddressButton() const;
    PostalCodeLookup& postalCodeLookup() const { return *m_lookup; }

    // "Endereço": the address of the postal code typed, from the postal-code service.
    void pressFindAddress();

protected:
    bool beforeOpen() override;
    void onOpened() override;
    std::optional<shell::frames::Refusal> validate() override;
    void recordShown() override;
    void afterSave() override;
    void leavingRecord() override;

private:
    void bindFields();
    void showAddress(const PostalAddress& address);
    void tellLookup(const QString& message);
    void auditRecord();
    void auditField();
    bool viewing() const;

    std::unique_ptr<Ui::CadastraClientes> m_ui;
    QTabWidget* m_sheet = nullptr;
    QButtonGroup* m_status = nullptr;
    PostalCodeLookup* m_lookup = nullptr;
    PostalCodeService m_service;     // [CEP] as the form read it when it opened
    platform::tables::TableInstance* m_clientes = nullptr;
    std::uint8_t m_enterTab = 0;     // USU:ENTERTAB as the form read it when it opened
    bool m_dateRefused = false;      // the birth date typed is not a date
};

} // namespace registers
