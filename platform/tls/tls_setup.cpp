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

int performCancellable(void* handle, const std::atomic<bool>* cancel)
{
    CURL* curl = static_cast<CURL*>(handle);
    // An ended transfer still resolving its host name lets the resolver's thread go on alone:
    // libcurl otherwise waits for it, as long as the name server takes to give up.
    curl_easy_setopt(curl, CURLOPT_QUICK_EXIT, 1L);
    // Inside libcurl's own steps (a long reply read in one go) the progress callback ends it.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &checkCancel);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, cancel);
    // The transfer runs through a multi handle of its own, so that the wait on the network
    // comes back at least every CancelCheckMs (curl_easy_perform waits up to a second).
    CURLM* multi = curl_multi_init();
    if (!multi)
        return CURLE_OUT_OF_MEMORY;
    if (curl_multi_add_handle(multi, curl) != CURLM_OK) {
        curl_multi_cleanup(multi);
        return CURLE_FAILED_INIT;
    }
    CURLcode result = CURLE_OK;
    for (;;) {
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        bool done = false;
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == curl) {
                result = message->data.result;
                done = true;
            }
        }
        if (done)
            break;
        if (cancel && cancel->load()) {
            result = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        if (curl_multi_poll(multi, nullptr, 0, CancelCheckMs, nullptr) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
    }
    curl_multi_remove_handle(multi, curl);
    curl_multi_cleanup(multi);
    return result;
}

void endThreadState()
{
    OPENSSL_thread_stop();
}

} // namespace platform::tls
