// The client form's postal-code requests on worker threads.
#include "registers/ui/postal_code_lookup.h"

#include <QLoggingCategory>

#include <atomic>
#include <mutex>

namespace registers {

namespace {

Q_LOGGING_CATEGORY(lookupLog, "vestrina.cep")

} // namespace

// What the lookup and its workers share: whom to post replies to, cleared when the lookup goes.
struct PostalCodeLookup::Shared {
    std::mutex mutex;
    PostalCodeLookup* receiver = nullptr;
};

PostalCodeLookup::PostalCodeLookup(QObject* parent)
    : QObject(parent),
      m_shared(std::make_shared<Shared>()),
      m_cancel(std::make_shared<std::atomic<bool>>(false))
{
    m_shared->receiver = this;
}

PostalCodeLookup::~PostalCodeLookup()
{
    // After this no worker posts here; a reply posted before is dropped with this object.
    const std::lock_guard lock(m_shared->mutex);
    m_shared->receiver = nullptr;
    *m_cancel = true;
}

void PostalCodeLookup::start(const PostalCodeRequest& request)
{
    const std::uint64_t id = ++m_latest;
    m_pending = true;
    std::shared_ptr<Shared> shared = m_shared;
    startPostalCodeFetch(request, m_cancel, [shared, id](const PostalCodeFetch& fetch) {
        const std::lock_guard lock(shared->mutex);
        if (PostalCodeLookup* receiver = shared->receiver)
            QMetaObject::invokeMethod(
                receiver, [receiver, id, fetch] { receiver->deliver(id, fetch); },
                Qt::QueuedConnection);
    });
}

void PostalCodeLookup::cancel()
{
    *m_cancel = true;
    m_cancel = std::make_shared<std::atomic<bool>>(false);
    m_cancelledUpTo = m_latest;
    m_pending = false;
}

void PostalCodeLookup::deliver(std::uint64_t id, const PostalCodeFetch& fetch)
{
    if (id <= m_cancelledUpTo)
        return;
    if (id != m_latest) {
        emit dropped();
        return;
    }
    m_pending = false;
    if (!fetch.ok) {
        qCInfo(lookupLog) << "CEP: no reply:" << fetch.error;
        emit unreachable(fetch.error);
        return;
    }
    if (const auto address = parsePostalCodeReply(fetch.body)) {
        emit found(*address);
        return;
    }
    qCInfo(lookupLog) << "CEP: the reply gives no address";
    emit notFound(QStringLiteral("a resposta não traz um endereço"));
}

} // namespace registers
