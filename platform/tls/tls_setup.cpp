// The process-wide set-up of OpenSSL and libcurl.
#include "platform/tls/tls_setup.h"

#include <curl/curl.h>
#include <openssl/crypto.h>

#include <mutex>

namespace platform::tls {

namespace {

// Non-zero ends the transfer: whoever asked for it has gone.
int checkCancel(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto* cancel = static_cast<const std::atomic<bool>*>(user);
    return cancel && cancel->load() ? 1 : 0;
}

} // namespace

void initialise()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // The state left at exit is the system's to free.
        OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
        curl_global_init(CURL_GLOBAL_DEFAULT);
    });
}

void endWhenCancelled(void* curl, const std::atomic<bool>* cancel)
{
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &checkCancel);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, cancel);
}

void endThreadState()
{
    OPENSSL_thread_stop();
}

} // namespace platform::tls
