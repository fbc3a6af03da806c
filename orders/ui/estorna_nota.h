#pragma once
// EstornaNota: reopens a settled order named by its deliverer and number: the order becomes
// open and marked "E" without its delivery, the payments taken at the hand-over are deleted and
// the others keep their dates, all in one transaction. One reversal per opening.

#include "shell/ui/procedure_window.h"

#include <memory>

class QLineEdit;
class QPushButton;

namespace Ui {
class EstornaNota;
}

namespace orders {

class DelivererEntry;

class EstornaNota final : public shell::ProcedureWindow {
    Q_OBJECT
public:
    explicit EstornaNota(shell::ProcedureContext& context, QWidget* parent = nullptr);
    ~EstornaNota() override;

    // "Access" and 31 further "|".
    static QString rightsItems();

    QLineEdit* delivererEntry() const;
    QLineEdit* numberEntry() const;
    QLineEdit* nameDisplay() const;
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

    // "&Sim": the deliverer is taken, then the order reversed.
    void pressOk();
    // "...": the deliverer lookup.
    void pressLookup();

protected:
    void onOpened() override;

private:
    void reverse();

    std::unique_ptr<Ui::EstornaNota> m_ui;
    DelivererEntry* m_entry = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace orders
