#pragma once
// The controlled halt: the one way the program ends on a file error it cannot work around.

#include <QString>

#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace startup {

class DataContext;
class MessageSink;

// What the throwing ending raises: the halt code and the text the halt was asked with.
class ProgramHalted : public std::exception {
public:
    ProgramHalted(int code, QString text);
    int code() const { return m_code; }
    const QString& text() const { return m_text; }
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    int m_code;
    QString m_text;
    std::string m_what;
};

// Ends the program: optionally shows the halt text once more (the halt hook), rolls back the open
// transaction and closes the open tables of every context attached to it, then hands over to the
// ending. One per process; every DataContext attaches itself while it lives.
//
// The ending decides how the process stops:
// - exitProcess (the default, used by the program once its event loop runs): std::exit(code).
//   Nothing after the halt runs; the tables were closed just before, and the operating system
//   drops whatever locks are left.
// - throwHalted: throws ProgramHalted. For tests, and for start-up code that runs before the
//   event loop and catches it in main(); it must never cross a Qt slot.
// An ending that returns is followed by std::exit, so halt() never returns to its caller.
class ProgramHalt {
public:
    using Ending = std::function<void(int code, const QString& text)>;

    explicit ProgramHalt(MessageSink& messages, Ending ending = &ProgramHalt::exitProcess);
    ProgramHalt(const ProgramHalt&) = delete;
    ProgramHalt& operator=(const ProgramHalt&) = delete;

    // The halt hook ("HaltHook" of the preferences): when installed, a halt with a text shows it
    // in a box captioned "Suspender" and uninstalls the hook.
    void setHookInstalled(bool installed) { m_hookInstalled = installed; }
    bool hookInstalled() const { return m_hookInstalled; }
    void setEnding(Ending ending) { m_ending = std::move(ending); }

    [[noreturn]] void halt(int code, const QString& text);

    // Contexts whose tables a halt closes; DataContext calls these itself.
    void attach(DataContext& context);
    void detach(DataContext& context);
    // Rolls back the open transaction and closes the open tables of every attached context, as
    // a halt does before the process ends (also for an end that is no halt, run in place).
    void closeTables();

    [[noreturn]] static void exitProcess(int code, const QString& text);
    static void throwHalted(int code, const QString& text);

private:
    MessageSink& m_messages;
    Ending m_ending;
    bool m_hookInstalled = false;
    bool m_halting = false;
    std::vector<DataContext*> m_contexts;
};

} // namespace startup
