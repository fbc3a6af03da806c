// The controlled halt: hook box, closing of the attached contexts' tables, then the ending.
#include "startup/program_halt.h"

#include "startup/data_context.h"
#include "startup/message_sink.h"

#include <QDebug>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace startup {

ProgramHalted::ProgramHalted(int code, QString text)
    : m_code(code), m_text(std::move(text)),
      m_what("program halted (" + std::to_string(code) + "): " + m_text.toStdString())
{
}

ProgramHalt::ProgramHalt(MessageSink& messages, Ending ending)
    : m_messages(messages), m_ending(std::move(ending))
{
}

void ProgramHalt::attach(DataContext& context)
{
    if (std::find(m_contexts.begin(), m_contexts.end(), &context) == m_contexts.end())
        m_contexts.push_back(&context);
}

void ProgramHalt::detach(DataContext& context)
{
    std::erase(m_contexts, &context);
}

void ProgramHalt::halt(int code, const QString& text)
{
    // A halt asked while halting (from the box, or from closing a table) goes straight out.
    const bool nested = m_halting;
    m_halting = true;
    struct Reset {
        bool& flag;
        bool value;
        ~Reset() { flag = value; }
    } reset{m_halting, nested};

    if (!nested) {
        if (m_hookInstalled && !text.isEmpty()) {
            m_hookInstalled = false; // the hook runs once, then the plain halt follows
            m_messages.show({text, QStringLiteral("Suspender"), MessageIcon::Stop,
                             {MessageButton::Ok}, MessageButton::Ok});
        }
        closeTables();
    }
    qWarning().noquote() << "programa encerrado:" << code << text;
    if (m_ending)
        m_ending(code, text);
    exitProcess(code, text);
}

void ProgramHalt::closeTables()
{
    for (DataContext* context : std::vector<DataContext*>(m_contexts))
        context->closeAll();
}

void ProgramHalt::exitProcess(int code, const QString& /*text*/)
{
    std::fflush(nullptr);
    std::exit(code);
}

void ProgramHalt::throwHalted(int code, const QString& text)
{
    throw ProgramHalted(code, text);
}

} // namespace startup
