#pragma once
// A desktop session's manager of the test's own (the X Session Management Protocol, on libSM):
// the programs of the session connect to it as they start (SESSION_MANAGER names it), and it
// ends the session as a desktop does when the user logs out: it asks each program to save
// itself for a shutdown, nobody there to answer, then tells it to die. Its connections are
// served on a thread of its own.

#include <QString>

#include <memory>

namespace test_support {

class TestSessionManager {
public:
    // Listens at once; listening() is false when it could not.
    TestSessionManager();
    ~TestSessionManager();
    TestSessionManager(const TestSessionManager&) = delete;
    TestSessionManager& operator=(const TestSessionManager&) = delete;

    bool listening() const;
    // What SESSION_MANAGER holds for a program to connect to it.
    QString address() const;
    // Waits (at most `ms`) until a program has registered with the session.
    bool waitForClient(int ms);
    // Ends the session: "save yourself" for a shutdown, no interaction allowed, to every program
    // registered; once each has said it is done, "die". Returns once "die" was sent (false when
    // no program answered within `ms`).
    bool endSession(int ms);

private:
    struct Server;
    std::unique_ptr<Server> m_server;
};

} // namespace test_support
