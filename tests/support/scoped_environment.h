#pragma once
// An environment variable set for the length of a scope (a test, or the run of a program's main
// function inside it), and put back as it was when the scope ends, also when a check failed
// midway: unset again when it was not set.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace test_support {

class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const QByteArray& value)
        : m_name(name), m_wasSet(qEnvironmentVariableIsSet(name)), m_was(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnvironment()
    {
        if (m_wasSet)
            qputenv(m_name, m_was);
        else
            qunsetenv(m_name);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* m_name;
    bool m_wasSet;
    QByteArray m_was;
};

} // namespace test_support
