#pragma once
// A transfer cancelled while it waits on the network: run on a thread of its own, cancelled once
// it is seen waiting, and judged by whether it came back within the wait bound, never by how
// long it took.

#include "tests/support/wait_bound.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <type_traits>

namespace test_support {

// Runs `transfer` on a thread of its own and sets `cancel` once `waiting()` says it waits on the
// network. Returns what the transfer returned, or nothing when it was never seen waiting or did
// not come back within the wait bound after the cancel; `letGo` then ends what it waits for, so
// that its thread ends all the same.
template <class Transfer>
std::optional<std::invoke_result_t<Transfer>> cancelWhileWaiting(
    const std::function<bool()>& waiting, std::atomic<bool>& cancel, Transfer transfer,
    const std::function<void()>& letGo)
{
    auto done = std::async(std::launch::async, std::move(transfer));
    const auto bound = std::chrono::milliseconds(WaitBoundMs);
    const auto seenBy = std::chrono::steady_clock::now() + bound;
    bool seen = false;
    while (!(seen = waiting()) && std::chrono::steady_clock::now() < seenBy
           && done.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) {
    }
    if (seen) {
        cancel = true;
        if (done.wait_for(bound) == std::future_status::ready)
            return done.get();
    }
    letGo();
    done.wait();
    return std::nullopt;
}

} // namespace test_support
