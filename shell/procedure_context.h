#pragma once
// One procedure's context: its tables and data context, the request, response and navigation
// codes, the procedure queue and saved positions. A procedure started from the frame has one of
// its own; the forms, lookups and windows it calls work through it too.

#include "startup/data_context.h"
#include "startup/table_mirrors.h"

#include "platform/tables/table.h"
#include "platform/tables/typed.h"

#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>

namespace shell {

struct AppState;

// GlobalRequest: what a caller asks of the procedure it calls next.
enum class Request : int { None = 0, Insert = 1, Change = 2, Delete = 3, Select = 4, View = 6 };

// GlobalResponse: what the procedure that just returned did.
enum class Response : int { None = 0, Completed = 1, Cancelled = 2 };

// NavigationRequest: 0, or the toolbar button that ended a form's save; the list then calls
// the form again for the record that button names.
enum class Navigation : int {
    None = 0,
    InsertAnother = 2000,
    Last = 2004,
    First = 2005,
    PageDown = 2006,
    PageUp = 2007,
    Next = 2008,       // insert another in insert mode
    Previous = 2009,
};

// True for 0 and for the toolbar codes a form may end with.
bool isNavigationCode(int code);

// FRGLO:ProcedureQueue: the names of the procedures open in a context, in call order; the last
// one is the procedure running now, and the audit trail stores it with every change.
class ProcedureQueue {
public:
    static constexpr int NameLength = 14;

    // Adds the name, cut to 14 characters.
    void push(const QString& name);
    // Removes the last name; nothing happens when the queue is empty.
    void pop();
    // The last name, empty when the queue is empty.
    QString last() const;
    int size() const { return static_cast<int>(m_names.size()); }
    const QStringList& names() const { return m_names; }

private:
    QStringList m_names;
};

// Who keeps a context: a context made for windows is held by a std::shared_ptr, and every
// window that works through it holds a share (its frame takes one as the window is made), so
// the context ends with its last user whatever order the windows are deleted in: a form that
// gives a table back as it goes never finds its caller's context freed under it. A context
// made in a scope (a tool, a test) is held by no share; the windows made in it end in that
// scope, and the main frame's area, which deletes its windows when it will, refuses them
// (ProcedureWindow::openInArea).
class ProcedureContext : public std::enable_shared_from_this<ProcedureContext> {
public:
    // A context over the program's data folder with the program's owner passwords, table hooks,
    // message sink and halt (all of which the program state must hold). Runs OnThreadStart
    // (the context's table mirrors) last.
    explicit ProcedureContext(AppState& app);
    // Runs OnThreadEnd first, then closes the tables still open (rolling back an open
    // transaction).
    ~ProcedureContext();
    ProcedureContext(const ProcedureContext&) = delete;
    ProcedureContext& operator=(const ProcedureContext&) = delete;

    // A share that keeps this context alive; empty for a context no std::shared_ptr holds.
    std::shared_ptr<ProcedureContext> share() { return weak_from_this().lock(); }

    AppState& app() const { return m_app; }
    platform::tables::TableSet& tables() { return m_tables; }
    startup::DataContext& data() { return m_data; }
    startup::TableMirrors& mirrors() { return m_mirrors; }
    ProcedureQueue& procedures() { return m_procedures; }
    const ProcedureQueue& procedures() const { return m_procedures; }

    Request globalRequest() const { return m_request; }
    void setGlobalRequest(Request request) { m_request = request; }
    Response globalResponse() const { return m_response; }
    void setGlobalResponse(Response response) { m_response = response; }
    int navigationRequest() const { return m_navigation; }
    void setNavigationRequest(int code) { m_navigation = code; }

    // Tables by the use-counter convention: the first use opens the table through
    // OpenTableChecked (which halts the program when the table cannot be used), the last
    // release closes it. Releasing a table whose counter is 0 does nothing.
    template <class R>
    platform::tables::Table<R>& useTable(const platform::tables::TableDef<R>& def)
    {
        auto& table = m_tables.table(def);
        useTable(static_cast<platform::tables::TableInstance&>(table));
        return table;
    }
    void useTable(platform::tables::TableInstance& table);
    void releaseTable(platform::tables::TableInstance& table);
    int useCount(const platform::tables::TableInstance& table);

    // Record positions a procedure keeps to come back to (a list's current row, say), by name.
    void savePosition(const QString& name, platform::tables::Position position);
    std::optional<platform::tables::Position> savedPosition(const QString& name) const;
    void forgetPosition(const QString& name) { m_positions.erase(name); }

    // The change hand-over pair FormCallerThread and FormCallerOrder, by the form's table: the
    // sort order a browse of this context leaves for the form it calls. The context is the
    // thread, so a form called from another context (the order form's pickers) finds none: 0.
    void setFormCallerOrder(const QString& table, int order) { m_formCallerOrders[table] = order; }
    int formCallerOrder(const QString& table) const
    {
        const auto it = m_formCallerOrders.find(table);
        return it == m_formCallerOrders.end() ? 0 : it->second;
    }

private:
    AppState& m_app;
    platform::tables::TableSet m_tables;
    startup::DataContext m_data;           // after the tables, so it goes first
    startup::TableMirrors m_mirrors;       // after both, disposed while their tables exist
    ProcedureQueue m_procedures;
    Request m_request = Request::None;
    Response m_response = Response::None;
    int m_navigation = 0;
    std::map<QString, platform::tables::Position> m_positions;
    std::map<QString, int> m_formCallerOrders;
};

// The live context whose tables are `tables`, or nullptr: how a table hook (the audit trail)
// finds the procedure queue of the context that made a change.
ProcedureContext* contextOfTables(const AppState& app, const platform::tables::TableSet& tables);

} // namespace shell
