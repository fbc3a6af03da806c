#pragma once
// A deliverer code entry with the deliverer's name beside it and the deliverer lookup, as the
// current deliverer's window and the reversal window have it: a code is taken only when a
// deliverer has it (or it is 0 where 0 is allowed), a lookup replaces an unknown one.

#include <QObject>

#include <cstdint>
#include <functional>

class QLineEdit;

namespace shell {
class ProcedureWindow;
}

namespace orders {

class DelivererEntry final : public QObject {
public:
    // `value` is where the taken code lives (the current deliverer, Numero1).
    DelivererEntry(shell::ProcedureWindow& window, QLineEdit& code, QLineEdit& name,
                   std::int32_t& value, bool zeroAllowed);

    // Takes the typed code; `then` learns whether it was taken (a lookup may come first).
    // A code refused or left without a choice in the lookup beeps and keeps the focus, the
    // typed text staying in the entry. True when the code was taken at once, without a lookup.
    bool accept(std::function<void(bool taken)> then = {});
    // The lookup over the code taken last; a choice there is taken.
    void lookUp(std::function<void(bool chosen)> then = {});
    // Shows the taken code ("n06"; blank for 0) and its deliverer's name.
    void show();
    bool busy() const { return m_busy; }

private:
    void callLookup(std::int32_t code, std::function<void(bool chosen)> then);
    void refuse(std::function<void(bool)> then);

    shell::ProcedureWindow& m_window;
    QLineEdit& m_code;
    QLineEdit& m_name;
    std::int32_t& m_value;
    bool m_zeroAllowed = false;
    bool m_busy = false;
};

} // namespace orders
