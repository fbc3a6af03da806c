// One procedure's data context: current error, tracked open tables, attachment to the halt.
#include "startup/data_context.h"

#include "startup/program_halt.h"

#include "platform/tables/table.h"

#include <algorithm>

namespace startup {

namespace tables = platform::tables;

DataContext::DataContext(tables::TableSet& tables, MessageSink& messages, ProgramHalt& halt)
    : m_tables(tables), m_messages(messages), m_halt(halt)
{
    setLayoutUpgrade({});
    m_halt.attach(*this);
}

DataContext::~DataContext()
{
    m_halt.detach(*this);
}

const tables::Status& DataContext::note(tables::Status status)
{
    m_lastError = std::move(status);
    return m_lastError;
}

void DataContext::setLayoutUpgrade(LayoutUpgradeHook hook)
{
    if (!hook)
        hook = [](const QString&, const QString&) { return LayoutUpgrade::NothingConverted; };
    m_layoutUpgrade = std::move(hook);
}

void DataContext::trackOpen(tables::TableInstance& table)
{
    if (std::find(m_open.begin(), m_open.end(), &table) == m_open.end())
        m_open.push_back(&table);
}

void DataContext::forgetOpen(tables::TableInstance& table)
{
    std::erase(m_open, &table);
}

void DataContext::closeAll()
{
    if (m_tables.inTransaction())
        m_tables.rollback();
    for (tables::TableInstance* table : m_open) {
        table->close();
        m_tables.useCounter(table->decl()) = 0;
    }
    m_open.clear();
}

} // namespace startup
