// The stand-in getaddrinfo() of the hanging name server.
#include "tests/support/hanging_resolver.h"

#include "tests/support/wait_bound.h"

#include <dlfcn.h>
#include <netdb.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

namespace {

// The mutex guards both fields; `changed` is notified on each change of either, waking held
// lookups and the destructor alike.
struct Held {
    std::mutex mutex;
    std::condition_variable changed;
    bool hanging = false;   // a HangingResolver lives
    int holding = 0;        // lookups held now
};

// Never freed: a resolver thread libcurl left to end by itself may still be here at exit.
Held& held()
{
    static Held* const state = new Held;
    return *state;
}

constexpr auto Bound = std::chrono::milliseconds(test_support::WaitBoundMs);

} // namespace

extern "C" int getaddrinfo(const char* node, const char* service, const addrinfo* hints,
                           addrinfo** result)
{
    // Only that exact name is held; a null node goes to the system's resolver.
    if (node && std::strcmp(node, test_support::HangingHost) == 0) {
        Held& state = held();
        std::unique_lock lock(state.mutex);
        ++state.holding;
        state.changed.notify_all();
        // Waits until no resolver lives or Bound passes; either way it answers EAI_AGAIN, a
        // temporary failure, never an address.
        state.changed.wait_for(lock, Bound, [&state] { return !state.hanging; });
        --state.holding;
        state.changed.notify_all();
        return EAI_AGAIN;
    }
    using Resolve = int (*)(const char*, const char*, const addrinfo*, addrinfo**);
    // RTLD_NEXT finds the next getaddrinfo after this one in load order; it is looked up once, on
    // first use.
    static const auto system = reinterpret_cast<Resolve>(::dlsym(RTLD_NEXT, "getaddrinfo"));
    return system(node, service, hints, result);
}

namespace test_support {

HangingResolver::HangingResolver()
{
    const std::lock_guard lock(held().mutex);
    held().hanging = true;
}

HangingResolver::~HangingResolver()
{
    Held& state = held();
    std::unique_lock lock(state.mutex);
    state.hanging = false;
    state.changed.notify_all();
    // Waits at most Bound for held lookups to leave, so the destructor never blocks longer than
    // that.
    state.changed.wait_for(lock, Bound, [&state] { return state.holding == 0; });
}

int HangingResolver::holding() const
{
    const std::lock_guard lock(held().mutex);
    return held().holding;
}

} // namespace test_support
