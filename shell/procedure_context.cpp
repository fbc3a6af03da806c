// One procedure's context: tables, codes, procedure queue, saved positions.
#include "shell/procedure_context.h"

#include "shell/app_state.h"
#include "startup/table_opening.h"
#include "startup/table_registry.h"
#include "startup/thread_hooks.h"

#include <algorithm>
#include <stdexcept>

namespace shell {

namespace tables = platform::tables;

namespace {

// Gives the data context the program's message sink, throwing std::logic_error before it is built
// when the program state has none.
startup::MessageSink& requiredMessages(const AppState& app)
{
    if (!app.messages)
        throw std::logic_error("ProcedureContext needs the program's message sink");
    return *app.messages;
}

// The same check for the program's halt, so a null halt throws instead of being dereferenced.
startup::ProgramHalt& requiredHalt(const AppState& app)
{
    if (!app.halt)
        throw std::logic_error("ProcedureContext needs the program's halt");
    return *app.halt;
}

} // namespace

bool isNavigationCode(int code)
{
    // Any int that matches no listed enumerator (1, or 2001 to 2003) leaves the switch and returns
    // false.
    switch (static_cast<Navigation>(code)) {
    case Navigation::None:
    case Navigation::InsertAnother:
    case Navigation::Last:
    case Navigation::First:
    case Navigation::PageDown:
    case Navigation::PageUp:
    case Navigation::Next:
    case Navigation::Previous:
        return true;
    }
    return false;
}

void ProcedureQueue::push(const QString& name)
{
    // A longer name is stored cut to 14 characters, so last() may return the shortened name.
    m_names.push_back(name.left(NameLength));
}

void ProcedureQueue::pop()
{
    if (!m_names.isEmpty())
        m_names.removeLast();
}

QString ProcedureQueue::last() const
{
    return m_names.isEmpty() ? QString() : m_names.last();
}

ProcedureContext::ProcedureContext(AppState& app)
    : m_app(app),
      m_tables(app.folders.data, app.tableHooks, app.ownerPasswords),
      m_data(m_tables, requiredMessages(app), requiredHalt(app))
{
    // A data folder that cannot be made leaves the set on it as given; the table opening then
    // reports the missing files.
    (void)startup::ApplyDataPath(m_tables, app.folders.data,
                                 {app.folders.program, app.folders.work, app.folders.commonData});
    m_tables.setStatementWait(app.tableWaitMs);
    m_data.setLayoutUpgrade(app.services.layoutUpgrade);
    m_data.setLockedFile(app.services.lockedFile);
    // Registering here lets contextOfTables find this context by its table set; the destructor
    // removes it.
    app.liveContexts.push_back(this);
    // Runs last, once the tables and data context are set up.
    startup::OnThreadStart(app.threadHooks, m_mirrors, m_data);
}

ProcedureContext::~ProcedureContext()
{
    // OnThreadEnd runs before closeAll, so the mirrors are disposed while their tables are still
    // open.
    startup::OnThreadEnd(m_app.threadHooks, m_mirrors);
    m_data.closeAll();
    // Removes every entry equal to this, so contextOfTables never returns this context once it is
    // gone.
    std::erase(m_app.liveContexts, this);
}

void ProcedureContext::useTable(tables::TableInstance& table)
{
    startup::openTableCounted(m_data, table);
}

void ProcedureContext::releaseTable(tables::TableInstance& table)
{
    startup::closeTableCounted(m_data, table);
}

int ProcedureContext::useCount(const tables::TableInstance& table)
{
    return m_tables.useCounter(table.decl());
}

void ProcedureContext::savePosition(const QString& name, tables::Position position)
{
    // Saving under a name already used replaces the earlier position.
    m_positions[name] = std::move(position);
}

std::optional<tables::Position> ProcedureContext::savedPosition(const QString& name) const
{
    const auto it = m_positions.find(name);
    return it == m_positions.end() ? std::nullopt : std::optional(it->second);
}

ProcedureContext* contextOfTables(const AppState& app, const tables::TableSet& set)
{
    // Matches by the set's address; the first match in liveContexts is returned.
    const auto it = std::find_if(app.liveContexts.begin(), app.liveContexts.end(),
                                 [&](ProcedureContext* c) { return &c->tables() == &set; });
    return it == app.liveContexts.end() ? nullptr : *it;
}

} // namespace shell
