#pragma once
// RecordForm: the steps every record form shares, without widgets: the request and its title,
// the copy that tells whether the record changed, priming, the write of a completed form with
// its messages, the delete without a window, the history record and the toolbar set-up.

#include "shell/frames/toolbar_setup.h"
#include "shell/procedure_context.h"

#include "platform/tables/table.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace shell::frames {

class NumberReservation;

// A unique key checked after an insert refused as a duplicate, with the text that names it.
struct UniqueKeyCheck {
    QString key;
    QString text;
};

// The table routines and options of one record form.
struct FormSettings {
    QString procedure;
    std::vector<UniqueKeyCheck> uniqueKeys;
    // The table's transactional write and delete (TxUpdate<table>, TxDelete<table>):
    // 0 done, 1 not done (told), 2 changed by another station (buffer re-read; update only),
    // 3 not done because another station changed or deleted the record this one belongs to
    // (told; the form ends, as there is nothing left to try again).
    std::function<int(startup::DataContext&, bool askToShow)> update;
    std::function<int(startup::DataContext&)> remove;
    // An insert's own add, for a record that takes its number in the same transaction, or one
    // written with the record it belongs to; without it the buffer is added as it stands.
    // Returns the add's status (nothing written on failure); 89 (changed by another station)
    // and 35 (gone, deleted by another station) stand for the record it belongs to, told
    // already: the form ends.
    std::function<platform::tables::Status(startup::DataContext&)> add;
    // The table's key snapshot, taken when the form loads a record (SnapKeys<table>).
    std::function<void(startup::DataContext&)> snapKeys;
    // Fills a new record in the buffer; false ends the form at once with response 2.
    std::function<bool()> prime;
    // The auto-number option: the key whose field is a counter (a code). After the priming a
    // new record gets the highest code stored or held plus 1, held for this form until the
    // record is saved or the insert abandoned; no other station lists anything meanwhile.
    QString autoNumberKey;
};

// A text of a record that its file cannot store as typed: the field's declared name and the
// characters the file's code page (850 or 1252) lacks, each once.
struct UnstorableText {
    QString field;
    QString characters;
};

// The record's first text, in the buffer of `table`, that its file cannot store; nullopt when
// every text fits (a value refused for another reason, as a text too long, is left to the write).
std::optional<UnstorableText> unstorableText(const platform::tables::TableInstance& table);

// "Sim" to the frame's closing question about a form's typing while the form has a window of its
// own open over it (a lookup, a picker): the form stores nothing until that window is closed.
// The words name the window (`openTitle`) and what opened it (`openedBy`: "este recebimento",
// "esta peça" …).
QString closeOpenWindowFirstText(const QString& openTitle, const QString& openedBy);

// What the window does after a completion.
struct Completion {
    bool close = false;       // the form ends with response()
    bool showRecord = false;  // the buffer now holds another station's record: show it
    bool focusFirst = false;  // back to the first field, the form stays open
    // Nothing was written: the record holds a text its file cannot store. The window tells it
    // at that field's control, with the focus there; the form stays open as typed.
    std::optional<UnstorableText> unstorable = {};
};

// The states of one form call: started (request taken, copy made, new record primed) →
// open, or deleting without a window → completed (written, or refused and open again) →
// ended with a response (Completed only after a successful write or delete).
class RecordForm {
public:
    RecordForm(ProcedureContext& context, platform::tables::TableInstance& table,
               FormSettings settings, Request request);
    ~RecordForm();
    RecordForm(const RecordForm&) = delete;
    RecordForm& operator=(const RecordForm&) = delete;

    // The window title of a request: "Registo será incluido", "Registro será alterado",
    // "Visualiza Registro"; empty for any other.
    static QString title(Request request);

    ProcedureContext& context() const { return m_context; }
    platform::tables::TableInstance& table() const { return m_table; }
    const FormSettings& settings() const { return m_settings; }
    Request request() const { return m_request; }
    void setRequest(Request request) { m_request = request; }
    // The request the browse gave; an insert confirmed through the navigation bar makes it 1.
    Request entryRequest() const { return m_entryRequest; }
    void setEntryRequest(Request request) { m_entryRequest = request; }
    Response response() const { return m_response; }
    void setResponse(Response response) { m_response = response; }
    int navigation() const { return m_navigation; }
    void setNavigation(int code) { m_navigation = code; }

    // Takes the key snapshot and the copy of the record; an insert runs the priming first.
    // Returns false when the priming failed (the form then ends with response 2).
    bool start();
    // Primes a new record in the buffer and, with the auto-number option, gives it its code:
    // three tries, then stock message 25 offers three more or giving up; a failed read of the
    // last code is stock message 35 with the table's label. False when the new record could
    // not be made (the form then ends with response 2).
    bool primeNew();
    // The form ends: a code held for a new record that was not saved is given up.
    void end();
    // The copy the record is compared with: taken at the start and after every move.
    void takeSnapshot();
    // True when the buffer differs from the copy in any field.
    bool changed() const;

    // The delete without a window: stock message 32 asks; a failed delete asks with message
    // 18 whether to try again, unless what the record belongs to was changed by another
    // station (told). Returns Completed only when the record was deleted.
    Response deleteRecord();

    // The completion of an insert or a change (the history record receives the buffer first).
    // A record to be written that holds a text its file cannot store is not written: the
    // completion names the field and its characters (nothing asked, nothing shown here).
    // Insert: the record is added (with the auto-number option, in the same transaction that
    // gives up its held code, which stays held when the add fails); a duplicate names the
    // first checked key it repeats (message 24), any other refusal is message 14; the form
    // stays open. Change: written only when changed; a write error asks (message 16) to try
    // again, give up (the form ends cancelled) or stay; a record another station changed is
    // shown as stored (the copy is taken again, so the user's values are found in the history
    // record). A write refused because another station changed the record this one belongs to
    // (told by the write) ends the form cancelled. Leaves the data as it was whenever it does
    // not report success.
    Completion complete();

    // The history record: the last record a form of this procedure completed, shared by the
    // whole program; cleared the first time it is used.
    void remember();
    const platform::tables::Record& history() const;
    platform::tables::Value historyValue(const QString& field) const;

    ToolbarSetup toolbar() const { return formToolbar(m_entryRequest); }

private:
    bool duplicates(const QString& key);
    bool numberNew();

    ProcedureContext& m_context;
    platform::tables::TableInstance& m_table;
    FormSettings m_settings;
    Request m_request = Request::None;
    Request m_entryRequest = Request::None;
    Response m_response = Response::Cancelled;
    int m_navigation = 0;
    platform::tables::Record m_snapshot;
    std::unique_ptr<NumberReservation> m_numbers;   // with the auto-number option
};

} // namespace shell::frames
