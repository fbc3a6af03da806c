#pragma once
// The TLS library (OpenSSL) and libcurl for the whole process, and what every transfer shares.
//
// OpenSSL frees its shared state at exit unless told otherwise, assuming by then no other thread
// runs; a worker thread still ending (Qt's pool threads and QThreads count as finished before
// their thread-specific data is freed) would then free or lock what the clean-up freed. So the
// state is kept until the process ends, and each worker that used TLS ends its own state while
// it still runs.

#include <atomic>

namespace platform::tls {

// Initialises OpenSSL without its clean-up at exit, then libcurl over it. The first
// initialisation of OpenSSL decides, so each program's main calls this first, before anything
// else may use TLS; the transfers call it again (later calls do nothing).
void initialise();

// How often a running transfer looks at its cancel flag while it waits on the network.
inline constexpr int CancelCheckMs = 50;

// Runs the libcurl transfer `curl` (its CURL handle, set up by the caller) on the calling
// thread and returns its CURLcode. Once `cancel` is set the transfer ends within about
// CancelCheckMs, whatever it waits for: a server that accepts and never answers, or a name
// server that never answers (the resolver's thread is then left to end by itself instead of
// being waited for). A cancelled transfer returns CURLE_ABORTED_BY_CALLBACK; a null `cancel`
// never ends it early.
int performCancellable(void* curl, const std::atomic<bool>* cancel);

// Frees the calling thread's OpenSSL state. A worker thread that made a transfer calls it as
// the last thing it does, before it counts as finished; a later transfer on the same thread
// starts a new state.
void endThreadState();

} // namespace platform::tls
