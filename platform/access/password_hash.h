#pragma once
// Password hashes: Argon2id strings made and checked by libsodium. A password is never stored,
// shown or logged; only its hash string reaches the operators table.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <optional>

namespace platform::access {

// The work one hash costs. New hashes take the store's cost; a stored hash made with another
// cost is made again at the next good login.
struct HashCost {
    unsigned long long operations = 2;     // passes over memory (libsodium's opslimit)
    std::size_t memoryBytes = 64u << 20;   // memory used (libsodium's memlimit)

    // The cost for a counter terminal: about a tenth of a second on an ordinary computer
    // (libsodium's interactive limits).
    static constexpr HashCost interactive() { return {2, 64u << 20}; }
    // The cheapest cost libsodium accepts: for tests only.
    static constexpr HashCost minimum() { return {1, 8192}; }
};

// The Argon2id hash string of the password ("$argon2id$v=19$m=…"), or nothing when libsodium
// could not make it (out of memory).
std::optional<QByteArray> hashPassword(const QString& password, const HashCost& cost);

// Whether the password matches the hash string. A malformed hash matches nothing.
bool passwordMatches(const QString& password, const QByteArray& hash);

// Whether the hash was made with another cost or algorithm and should be made again.
bool hashNeedsRenewal(const QByteArray& hash, const HashCost& cost);

} // namespace platform::access
