#pragma once
// RegisterForm: the record form of the catalogue and price tables on the form frame, with what
// these forms add to it: the insert right of the browse that called the form, held on every path
// that starts a new record (the toolbar's save-and-insert, the navigation bar's "&Inclui"), and
// Esc, which closes the form as its close box does.

#include "shell/frames/ui/form_window.h"

#include <functional>

namespace registers {

// The "Inclui" right (bit 1) of the browse that calls a form, as the form asks for it: read
// when asked, so a right granted or withdrawn meanwhile counts.
std::function<bool()> insertRightOf(const shell::ProcedureWindow* browse);

class RegisterForm : public shell::frames::FormWindow {
    Q_OBJECT
public:
    // `mayInsert` tells whether the operator may insert now (the calling browse's "Inclui"
    // right); empty: the caller guards nothing.
    RegisterForm(shell::ProcedureContext& context, shell::frames::FormWindowSettings settings,
                 std::function<bool()> mayInsert, QWidget* parent = nullptr);

    bool mayInsert() const { return !m_mayInsert || m_mayInsert(); }

protected:
    // The frame's attachTable, with the navigation bar's "&Inclui" behind the insert right.
    void attachTable(platform::tables::TableInstance& table, std::function<bool()> prime = {});
    void onOpened() override;
    void onToolbar(int code) override;

private:
    void insertIfAllowed();

    std::function<bool()> m_mayInsert;
};

} // namespace registers
