// The record form's shared steps: start, delete, completion and history.
#include "shell/frames/record_form.h"

#include "shell/app_state.h"
#include "shell/frames/number_reservation.h"
#include "startup/message_sink.h"
#include "startup/stock_messages.h"

namespace shell::frames {

namespace tables = platform::tables;
using startup::MessageButton;

std::optional<UnstorableText> unstorableText(const tables::TableInstance& table)
{
    // checkBuffer's status decides alone: a passing check, or a failing one that names no
    // characters, gives nullopt; only a failure listing unstorable characters becomes a result,
    // with the field the status names.
    const tables::Status fits = table.checkBuffer();
    if (fits || fits.unstorable.isEmpty())
        return std::nullopt;
    return UnstorableText{fits.field, fits.unstorable};
}

QString closeOpenWindowFirstText(const QString& openTitle, const QString& openedBy)
{
    return QStringLiteral("O registro não foi gravado: feche antes a janela \"%1\", aberta por "
                          "%2.")
        .arg(openTitle, openedBy);
}

RecordForm::RecordForm(ProcedureContext& context, tables::TableInstance& table,
                       FormSettings settings, Request request)
    : m_context(context), m_table(table), m_settings(std::move(settings)), m_request(request),
      m_entryRequest(request)
{
    // Only a form with an auto-number key gets a reservation; elsewhere m_numbers stays null, and
    // primeNew, complete and end each test it before use.
    if (!m_settings.autoNumberKey.isEmpty())
        m_numbers = std::make_unique<NumberReservation>(context.data(), table,
                                                         m_settings.autoNumberKey);
}

RecordForm::~RecordForm() = default;

QString RecordForm::title(Request request)
{
    switch (request) {
    case Request::View: return QStringLiteral("Visualiza Registro");
    case Request::Insert: return QStringLiteral("Registo será incluido");
    case Request::Change: return QStringLiteral("Registro será alterado");
    default: return {};
    }
}

bool RecordForm::start()
{
    (void)history();   // cleared the first time any form of the procedure runs
    if (m_settings.snapKeys)
        m_settings.snapKeys(m_context.data());
    // A failed priming ends the start before the snapshot, with the response set to Cancelled.
    if (m_request == Request::Insert && !primeNew()) {
        m_response = Response::Cancelled;
        return false;
    }
    // The copy is taken after priming, so the primed values and any reserved code count as
    // unchanged, and changed() reports only what the user typed.
    takeSnapshot();
    return true;
}

bool RecordForm::primeNew()
{
    // Priming runs before numbering: a refused priming returns before reserve() is called, so no
    // code is ever held for it.
    if (m_settings.prime && !m_settings.prime())
        return false;
    return !m_numbers || numberNew();
}

bool RecordForm::numberNew()
{
    startup::DataContext& data = m_context.data();
    // Refused tries repeat without limit; on every third one (3, 6, 9 …) the status is logged and
    // message 25 asks, and only Tentar goes on. For example, Tentar at try 3 gives tries 4 and 5
    // silently and asks again at 6. An unreadable last code ends at once.
    for (int tries = 1;; ++tries) {
        tables::Status status;
        switch (m_numbers->reserve(status)) {
        case NumberReservation::Outcome::Held:
            return true;
        case NumberReservation::Outcome::LastUnread:
            startup::SaveFileError(data, status);
            startup::ShowStockMessageFor(data, 35, m_table.decl().label);
            return false;
        case NumberReservation::Outcome::Refused:
            break;
        }
        if (tries % 3 == 0) {
            startup::SaveFileError(data, status);
            if (startup::ShowStockMessageOnly(data, 25) != static_cast<int>(MessageButton::Tentar))
                return false;
        }
    }
}

void RecordForm::end()
{
    // Safe to call after a successful addRecord: the reservation then holds nothing and release()
    // does nothing.
    if (m_numbers)
        m_numbers->release();
}

void RecordForm::takeSnapshot()
{
    m_snapshot = m_table.buffer();
}

bool RecordForm::changed() const
{
    return m_table.buffer() != m_snapshot;
}

Response RecordForm::deleteRecord()
{
    startup::DataContext& data = m_context.data();
    // Cancelled is set first, so declining message 32 or any failed loop returns it.
    m_response = Response::Cancelled;
    if (startup::ShowStockMessageOnly(data, 32) != static_cast<int>(MessageButton::Ok))
        return m_response;
    for (;;) {
        // Without a remove routine the result counts as 1 (not done), so the user is asked message
        // 18 and each retry gives 1 again.
        const int result = m_settings.remove ? m_settings.remove(data) : 1;
        if (result == 0) {
            m_response = Response::Completed;
            break;
        }
        // Result 3 leaves the loop without asking; 1 and 2 ask, and only Sim tries again.
        if (result == 3
            || startup::ShowStockMessageOnly(data, 18) != static_cast<int>(MessageButton::Sim))
            break;
    }
    return m_response;
}

bool RecordForm::duplicates(const QString& key)
{
    // get() reads by the key using the buffer's values and replaces the buffer; the typed record
    // is kept and put back so the form keeps the user's values whether a record was found or not.
    const tables::Record typed = m_table.buffer();
    const bool found = static_cast<bool>(m_table.get(key));
    m_table.setBuffer(typed);
    return found;
}

Completion RecordForm::complete()
{
    startup::DataContext& data = m_context.data();
    // The history record takes the buffer before any check, so even a record refused below can be
    // found there.
    remember();
    // Told at its field before any write, for an insert and a change alike: the change's write
    // would otherwise end in two stock messages that name neither the field nor the characters.
    if (m_request == Request::Insert || (m_request == Request::Change && changed())) {
        if (auto text = unstorableText(m_table)) {
            m_navigation = 0;
            return {.unstorable = std::move(text)};
        }
    }
    if (m_request == Request::Insert) {
        // The reservation's transactional add takes precedence, then the form's own add routine,
        // then a plain add of the buffer.
        const tables::Status added = m_numbers ? m_numbers->addRecord()
            : m_settings.add                      ? m_settings.add(data)
                                                  : m_table.add();
        if (added) {
            m_response = Response::Completed;
            return {.close = true};
        }
        // Told already by the add routine: the form closes without its response being set to
        // Completed.
        if (added.is(tables::Code::RecordChanged) || added.is(tables::Code::RecordNotFound)) {
            m_navigation = 0;
            return {.close = true};
        }
        startup::SaveFileError(data, added);
        bool told = false;
        if (added.is(tables::Code::DuplicateKey)) {
            // Keys are tried in their listed order; only the first one that finds a stored record
            // is named.
            for (const auto& check : m_settings.uniqueKeys) {
                if (duplicates(check.key)) {
                    startup::ShowStockMessage(data, 24, check.text, {});
                    told = true;
                    break;
                }
            }
        }
        // A duplicate that no checked key explains is still a refused insert: told as one.
        if (!told)
            startup::ShowStockMessageOnly(data, 14);
        m_navigation = 0;
        return {.focusFirst = true};
    }
    if (m_request != Request::Change)
        return {};
    for (;;) {
        // Reset each pass, so a retry that ends elsewhere never returns an earlier pass's
        // response.
        m_response = Response::Cancelled;
        int result = 0;
        // An unchanged record skips the write and goes on as result 0.
        const bool write = changed();
        if (write)
            result = m_settings.update ? m_settings.update(data, true) : 1;
        if (result == 0) {
            // With nothing written, Completed is given only when no navigation code is set;
            // otherwise the form closes Cancelled.
            if (write || m_navigation == 0)
                m_response = Response::Completed;
            return {.close = true};
        }
        if (result == 2) {
            // The update left the other station's record in the buffer; retaking the copy makes
            // that record the unchanged state.
            takeSnapshot();
            m_navigation = 0;
            return {.showRecord = true, .focusFirst = true};
        }
        if (result == 3) {
            m_navigation = 0;
            return {.close = true};
        }
        // Sim writes again, Nao closes Cancelled, any other answer keeps the form open at its
        // first field.
        const int answer = startup::ShowStockMessageOnly(data, 16);
        if (answer == static_cast<int>(MessageButton::Sim))
            continue;
        if (answer == static_cast<int>(MessageButton::Nao))
            return {.close = true};
        m_navigation = 0;
        return {.focusFirst = true};
    }
}

void RecordForm::remember()
{
    // One record per procedure name, replaced by each completion.
    m_context.app().formHistory[m_settings.procedure] = m_table.buffer();
}

const tables::Record& RecordForm::history() const
{
    auto& all = m_context.app().formHistory;
    auto it = all.find(m_settings.procedure);
    // A stored record whose field count differs from the table's declaration is replaced by a
    // cleared one, so every index fieldIndex gives is within the record.
    if (it == all.end() || it->second.size() != m_table.decl().fields.size())
        it = all.insert_or_assign(m_settings.procedure, tables::clearedRecord(m_table.decl()))
                 .first;
    return it->second;
}

tables::Value RecordForm::historyValue(const QString& field) const
{
    const int i = m_table.decl().fieldIndex(field);
    const auto& h = history();
    // An undeclared field gives an empty text instead of reading out of range.
    return i < 0 ? tables::Value(QString()) : h.at(static_cast<std::size_t>(i));
}

} // namespace shell::frames
