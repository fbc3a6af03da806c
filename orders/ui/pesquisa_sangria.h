#pragma once
// PesquisaSangria: the cash withdrawals of the till (PAGAMENTO rows whose payment form is
// "SANGRIA") in date order, with the withdrawal form for adding, changing and deleting one.

#include "shell/frames/ui/browse_window.h"

namespace orders {

class PesquisaSangria final : public shell::frames::BrowseWindow {
    Q_OBJECT
public:
    explicit PesquisaSangria(shell::ProcedureContext& context, QWidget* parent = nullptr);

    static shell::frames::BrowseWindowSettings browseSettings();

protected:
    void onOpened() override;
    // A date typed into "Data:" (dd/mm/yyyy) locates as its day number.
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace orders
