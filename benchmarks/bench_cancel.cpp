// Cancel benchmark: the real transfers of the version check and of the postal-code lookup,
// cancelled while they wait on a server of their own that accepts and never answers, and while
// the name server never answers (tests/support/hanging_resolver.h), timed from the cancel to the
// transfer's return. A window closed, or the frame closing, waits that long for its transfer:
// the slowest of the cancels of each case must be back within 1 s.

#include "benchmarks/summary.h"
#include "registers/postal_code.h"
#include "shell/version_check.h"
#include "tests/support/hanging_resolver.h"
#include "tests/support/loopback_server.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <future>
#include <string>
#include <vector>

namespace {

using test_support::LoopbackServer;
using Clock = std::chrono::steady_clock;

// Each case is run ten times, and the verdict judges only the slowest of those cancels.
constexpr int Cancels = 10;
constexpr double LimitSeconds = 1.0;
// This is used for both the connect time limit and the whole-transfer time limit, so a return
// within the 1 s limit can only come from the cancel.
constexpr int PatientSeconds = 600;   // the transfers' own time limits never come into it

// Starts the transfer, cancels it once `waiting()` says it waits, and returns the seconds from
// the cancel to its return.
double cancelAndTime(const std::function<bool()>& waiting, std::atomic<bool>& cancel,
                     std::function<void()> transfer)
{
    // The transfer runs on a thread of its own. The loop polls `waiting()` and also checks every 1
    // ms whether the transfer has already returned; if it has, there is nothing left to cancel and
    // the run dies.
    auto done = std::async(std::launch::async, std::move(transfer));
    while (!waiting()) {
        if (done.wait_for(std::chrono::milliseconds(1)) == std::future_status::ready)
            benchmarks::die("the transfer ended before it was seen waiting");
    }
    // The clock starts just before the flag is raised, so the time covers only how long the
    // transfer takes to notice the cancel and return; `done.wait()` blocks until that thread has
    // ended.
    const auto cancelled = Clock::now();
    cancel = true;
    done.wait();
    return std::chrono::duration<double>(Clock::now() - cancelled).count();
}

// The request carries a pointer to the caller's flag, so the flag must outlive the transfer. Each
// case keeps it local, and `cancelAndTime` returns only after the transfer has ended.
shell::FetchRequest versionRequest(const QString& url, const QString& destination,
                                   std::atomic<bool>& cancel)
{
    shell::FetchRequest request;
    request.url = url;
    request.protocols = QStringLiteral("ftps,https");
    request.destination = destination;
    request.connectTimeoutSeconds = request.timeoutSeconds = PatientSeconds;
    request.cancel = &cancel;
    return request;
}

// Allowing plain HTTP is what lets the http case be built. The run dies if `postalCodeRequest`
// gives back no request for the fixed code.
registers::PostalCodeRequest postalRequest(const QString& address)
{
    registers::PostalCodeService service;
    service.address = address;
    service.plainHttpAllowed = true;
    service.timeoutMs = PatientSeconds * 1000;
    const auto request = registers::postalCodeRequest(service, QStringLiteral("01001000"));
    if (!request.request)
        benchmarks::die("no postal-code request");
    return *request.request;
}

// Each case pairs a caption for the verdict with one cancel; `run` is called once per cancel.
struct Case {
    const char* caption;
    // One cancel: its seconds.
    std::function<double()> run;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QTemporaryDir work;
    const QString destination = work.filePath(QStringLiteral("VERSOES.INI"));
    // The silent server accepts connections and never answers; its `accepted()` count shows that a
    // transfer has connected and is now waiting.
    LoopbackServer silent(LoopbackServer::Scheme::Silent, {});
    if (!silent.listening())
        benchmarks::die("no loopback server");
    const QString silentAt = QStringLiteral("127.0.0.1:%1").arg(silent.port());
    const QString hanging = QString::fromLatin1(test_support::HangingHost);

    // The transfer counts as waiting once the server has accepted one more connection than before
    // the start. This relies on only one transfer running at a time.
    const auto onSilent = [&silent](std::atomic<bool>& cancel, std::function<void()> transfer) {
        const int before = silent.accepted();
        return cancelAndTime([&] { return silent.accepted() > before; }, cancel,
                             std::move(transfer));
    };
    // A fresh resolver is made for each cancel, and the transfer counts as waiting once it holds
    // at least one lookup. The resolver lives until `cancelAndTime` has returned.
    const auto onHanging = [](std::atomic<bool>& cancel, std::function<void()> transfer) {
        test_support::HangingResolver resolver;
        return cancelAndTime([&] { return resolver.holding() > 0; }, cancel,
                             std::move(transfer));
    };
    const std::vector<Case> cases = {
        {"version check, server silent (ftps)",
         [&] {
             std::atomic<bool> cancel{false};
             const auto request = versionRequest(QStringLiteral("ftps://%1/KTW/VERSOES.INI")
                                                     .arg(silentAt),
                                                 destination, cancel);
             // The request is copied into the transfer, but its cancel pointer still refers to
             // this case's `cancel`.
             return onSilent(cancel, [request] { (void)shell::fetchWithCurl(request); });
         }},
        {"version check, name server silent",
         [&] {
             std::atomic<bool> cancel{false};
             const auto request = versionRequest(
                 QStringLiteral("ftps://%1/KTW/VERSOES.INI").arg(hanging), destination, cancel);
             return onHanging(cancel, [request] { (void)shell::fetchWithCurl(request); });
         }},
        {"postal code, server silent (https)",
         [&] {
             std::atomic<bool> cancel{false};
             const auto request = postalRequest(QStringLiteral("https://%1").arg(silentAt));
             // Capturing `request` and `cancel` by reference holds up because `onSilent` waits for
             // the transfer before this lambda returns.
             return onSilent(cancel, [&request, &cancel] {
                 (void)registers::fetchPostalCode(request, &cancel);
             });
         }},
        {"postal code, server silent after the request (http)",
         [&] {
             std::atomic<bool> cancel{false};
             const auto request = postalRequest(QStringLiteral("http://%1").arg(silentAt));
             return onSilent(cancel, [&request, &cancel] {
                 (void)registers::fetchPostalCode(request, &cancel);
             });
         }},
        {"postal code, name server silent",
         [&] {
             std::atomic<bool> cancel{false};
             const auto request = postalRequest(QStringLiteral("https://%1").arg(hanging));
             return onHanging(cancel, [&request, &cancel] {
                 (void)registers::fetchPostalCode(request, &cancel);
             });
         }},
    };

    std::printf("cancel -> transfer back (%d cancels a case)\n", Cancels);
    benchmarks::Verdict verdict;
    for (const Case& c : cases) {
        std::vector<double> seconds;
        for (int i = 0; i < Cancels; ++i)
            seconds.push_back(c.run());
        // After sorting, the best time is at the front and the worst at the back; with 10 cancels
        // the median shown is index 5, the sixth value.
        std::sort(seconds.begin(), seconds.end());
        char figures[160];
        std::snprintf(figures, sizeof figures,
                      "median %.3f s, best %.3f s, worst %.3f s (target < %.1f s)",
                      seconds[seconds.size() / 2], seconds.front(), seconds.back(),
                      LimitSeconds);
        // Only the worst of the cancels decides the verdict, since a closing window waits as long
        // as its slowest transfer.
        verdict.expect(std::string(c.caption) + ": back within 1 s",
                       seconds.back() < LimitSeconds, figures);
    }
    verdict.print();
    return 0;
}
