// The process-wide set-up of OpenSSL and libcurl.
#include "platform/tls/tls_setup.h"

#include <curl/curl.h>
#include <openssl/crypto.h>

#include <mutex>

namespace platform::tls {

void initialise()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // The state left at exit is the system's to free.
        OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
        curl_global_init(CURL_GLOBAL_DEFAULT);
    });
}

void endThreadState()
{
    OPENSSL_thread_stop();
}

} // namespace platform::tls
