#pragma once
// PostalCodeLookup: the client form's postal-code requests, each run on a worker thread with its
// own libcurl handle while the form stays in use. Replies come back to the GUI thread by queued
// call; only the reply to the latest request is given to the form, an older one is dropped.
//
// States: idle → pending (start() sent a request; a later start() sends another, and the one
// before it no longer counts) → idle when the latest request's reply arrived (found, notFound
// or unreachable), or when cancel() ended every request sent so far. A cancelled request's
// transfer stops within a moment and its reply is never read; so are those of a destroyed
// lookup.

#include "registers/postal_code.h"

#include <QObject>

#include <atomic>
#include <cstdint>
#include <memory>

namespace registers {

class PostalCodeLookup final : public QObject {
    Q_OBJECT
public:
    explicit PostalCodeLookup(QObject* parent = nullptr);
    ~PostalCodeLookup() override;

    // Sends the request; returns at once.
    void start(const PostalCodeRequest& request);
    bool pending() const { return m_pending; }
    // Ends every request sent so far: their transfers stop and no signal tells of them. A later
    // start() sends anew.
    void cancel();

signals:
    // The latest request's reply gave an address.
    void found(const registers::PostalAddress& address);
    // The service answered the latest request without an address (a result other than 1, a
    // reply that is not the service's XML); `reason` tells the log why.
    void notFound(const QString& reason);
    // The latest request got no answer from the service (no connection, no such host, time
    // limit, an error page); `reason` tells the log why.
    void unreachable(const QString& reason);
    // A reply to an older request arrived after a newer request and was not used.
    void dropped();

private:
    struct Shared;
    void deliver(std::uint64_t id, const PostalCodeFetch& fetch);

    std::shared_ptr<Shared> m_shared;
    std::shared_ptr<std::atomic<bool>> m_cancel;   // watched by the requests sent since the
                                                   // last cancel()
    std::uint64_t m_latest = 0;
    std::uint64_t m_cancelledUpTo = 0;             // requests up to this one were cancelled
    bool m_pending = false;
};

} // namespace registers
