// Argon2id password hashes through libsodium.
#include "platform/access/password_hash.h"

#include <sodium.h>

#include <cstring>
#include <stdexcept>

namespace platform::access {

namespace {

void ensureSodium()
{
    // sodium_init() is idempotent and thread-safe; it fails only without a random source.
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium could not start");
}

// The password's UTF-8 bytes, wiped when the holder goes away.
class Secret {
public:
    explicit Secret(const QString& text) : m_bytes(text.toUtf8()) {}
    ~Secret() { sodium_memzero(m_bytes.data(), static_cast<std::size_t>(m_bytes.size())); }
    Secret(const Secret&) = delete;
    Secret& operator=(const Secret&) = delete;
    const char* data() const { return m_bytes.constData(); }
    unsigned long long size() const { return static_cast<unsigned long long>(m_bytes.size()); }

private:
    QByteArray m_bytes;
};

// A hash string as libsodium wants it: NUL-terminated inside a buffer of STRBYTES.
bool asHashBuffer(const QByteArray& hash, char (&out)[crypto_pwhash_STRBYTES])
{
    if (hash.isEmpty() || hash.size() >= crypto_pwhash_STRBYTES)
        return false;
    std::memcpy(out, hash.constData(), static_cast<std::size_t>(hash.size()));
    out[hash.size()] = '\0';
    return true;
}

} // namespace

static_assert(HashCost::interactive().operations == crypto_pwhash_argon2id_OPSLIMIT_INTERACTIVE);
static_assert(HashCost::interactive().memoryBytes == crypto_pwhash_argon2id_MEMLIMIT_INTERACTIVE);
static_assert(HashCost::minimum().operations == crypto_pwhash_argon2id_OPSLIMIT_MIN);
static_assert(HashCost::minimum().memoryBytes == crypto_pwhash_argon2id_MEMLIMIT_MIN);

std::optional<QByteArray> hashPassword(const QString& password, const HashCost& cost)
{
    ensureSodium();
    const Secret secret(password);
    char out[crypto_pwhash_STRBYTES] = {};
    if (crypto_pwhash_str_alg(out, secret.data(), secret.size(), cost.operations,
                              cost.memoryBytes, crypto_pwhash_ALG_ARGON2ID13)
        != 0)
        return std::nullopt;
    return QByteArray(out);
}

bool passwordMatches(const QString& password, const QByteArray& hash)
{
    ensureSodium();
    char stored[crypto_pwhash_STRBYTES] = {};
    if (!asHashBuffer(hash, stored))
        return false;
    const Secret secret(password);
    return crypto_pwhash_str_verify(stored, secret.data(), secret.size()) == 0;
}

bool hashNeedsRenewal(const QByteArray& hash, const HashCost& cost)
{
    ensureSodium();
    char stored[crypto_pwhash_STRBYTES] = {};
    if (!asHashBuffer(hash, stored))
        return true;
    // Not 0 means another cost (1) or not an Argon2id string at all (-1).
    return crypto_pwhash_argon2id_str_needs_rehash(stored, cost.operations, cost.memoryBytes) != 0;
}

} // namespace platform::access
