// The deliverer code entry of the follow-up windows.
#include "orders/ui/deliverer_entry_internal.h"

#include "orders/ui/followup_calls_internal.h"
#include "shell/app_state.h"
#include "shell/called_procedures.h"
#include "shell/ui/entry_typing.h"
#include "shell/ui/leaving_entry.h"
#include "shell/ui/procedure_window.h"
#include "shell/ui/procedure_calls.h"
#include "startup/tables/entregador.h"

#include <QApplication>
#include <QLineEdit>

#include <climits>
#include <memory>

namespace orders {

using shell::Request;
using shell::Response;

// The taken code is written through `value`, so whatever that reference points to, here the shared
// report range, always holds the last code accepted or chosen.
DelivererEntry::DelivererEntry(shell::ProcedureWindow& window, QLineEdit& code, QLineEdit& name,
                               std::int32_t& value, bool zeroAllowed)
    : QObject(&window), m_window(window), m_code(code), m_name(name), m_value(value),
      m_zeroAllowed(zeroAllowed)
{
    shell::markValueEntry(m_code);   // "000001": a click lets the user type another code
    // Leaving the code entry is allowed only while no lookup is running and only when the typed
    // code is taken at once; a code that opens the lookup holds the focus.
    shell::checkOnLeaving(window, m_code, [this] { return !m_busy && accept(); });
}

void DelivererEntry::show()
{
    auto& entregador = m_window.context().tables().table(startup::entregadorTable());
    QString name;
    // Code 0 skips the table read, so the name stays blank.
    if (m_value != 0) {
        entregador.rec = {};
        entregador.rec.codigo = m_value;
        if (entregador.get(QStringLiteral("CHAVE_01")))
            name = entregador.rec.nome.trimmed();
    }
    // For example, 42 shows as "000042". 0 shows blank where zero is allowed and as "000000" where
    // it is not.
    m_code.setText(m_value == 0 && m_zeroAllowed
                       ? QString()
                       : QStringLiteral("%1").arg(m_value, 6, 10, QLatin1Char('0')));
    // The text set here is marked as not typed by the user.
    m_code.setModified(false);
    m_name.setText(name);
}

void DelivererEntry::refuse(std::function<void(bool)> then)
{
    QApplication::beep();
    m_code.setFocus();
    m_code.selectAll();
    if (then)
        then(false);
}

void DelivererEntry::callLookup(std::int32_t code, std::function<void(bool chosen)> then)
{
    auto& entregador = m_window.context().tables().table(startup::entregadorTable());
    // The code is left in the table's record before the lookup opens, and a completed lookup's
    // choice is read back from that same record.
    entregador.rec.codigo = code;
    // The flag is shared with the callback, which may run after this method has returned.
    auto answered = std::make_shared<bool>(false);
    m_busy = true;
    m_window.callProcedure(
        Request::Select,
        [](shell::ProcedureContext& c) {
            return shell::makeNamedProcedureWindow(
                c, QString::fromLatin1(shell::called::LookupEntregador));
        },
        [this, &entregador, answered, then](Response response, int) {
            *answered = true;
            m_busy = false;
            const bool chosen = response == Response::Completed;
            if (chosen)
                m_value = entregador.rec.codigo;
            if (then)
                then(chosen);
        });
    // The callback has not run and the window is calling nothing, so the lookup did not open. busy
    // is cleared and `then` still hears false exactly once.
    if (!*answered && !m_window.isCalling()) {
        m_busy = false;
        if (then)
            then(false);
    }
}

bool DelivererEntry::accept(std::function<void(bool taken)> then)
{
    // Blank text gives 0 and "1.234" gives 1234. Negative values, values above INT32_MAX and
    // non-numbers are refused.
    const auto typed = typedNumber(m_code.text(), INT32_MAX);
    if (!typed) {
        refuse(then);
        return false;
    }
    const auto code = static_cast<std::int32_t>(*typed);
    auto& entregador = m_window.context().tables().table(startup::entregadorTable());
    // The record is cleared before the key field is set, so the read by CHAVE_01 looks only at
    // this code.
    entregador.rec = {};
    entregador.rec.codigo = code;
    // 0 is taken without reading the table, and only where zero is allowed. Any other code must
    // exist in the deliverer table.
    if ((code == 0 && m_zeroAllowed)
        || (code != 0 && entregador.get(QStringLiteral("CHAVE_01")))) {
        m_value = code;
        show();
        if (then)
            then(true);
        return true;
    }
    // The code typed stays in the entry, not taken, while the lookup is open and after it was
    // left without a choice.
    callLookup(code, [this, then](bool chosen) {
        if (chosen) {
            show();
            if (then)
                then(true);
            return;
        }
        refuse(then);
    });
    // False here does not mean refused: the lookup may still take a code, and `then` reports that.
    return false;
}

void DelivererEntry::lookUp(std::function<void(bool chosen)> then)
{
    // The lookup starts from the last taken code, not the typed text. show() runs whether or not a
    // choice was made, so the entry always goes back to the taken code.
    callLookup(m_value, [this, then](bool chosen) {
        show();
        if (then)
            then(chosen);
    });
}

} // namespace orders
