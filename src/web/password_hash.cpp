#include "password_hash.h"

#include <sodium.h>
#include <stdexcept>

namespace tarvo {

namespace {

// INTERACTIVE (2 passes over 64 MiB, a tenth of a second or so) rather
// than MODERATE (256 MiB, about a second): the monitor runs on small
// always-on machines, and each login that is being checked holds that
// memory; a few people trying at once must not push it into swap. A
// stored hash names its own limits, so raising them later only needs the
// users to set their passwords anew.
constexpr unsigned long long kOpsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr std::size_t kMemLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;

// The hash of a random password nobody knows, made with the limits above
// (test_web_users checks that they still agree).
constexpr char kUnknownUserHash[] =
    "$argon2id$v=19$m=65536,t=2,p=1$Uy9+bUnFTxp+WqB1c0TUEw$5XNURf2n5qP6kzmbTDJ+xb6GqukyTN8CWvzsajXlTBs";

// The password's bytes; an empty view may have no data at all, which
// libsodium must not be handed.
const char* bytesOf(QByteArrayView password)
{
    return password.data() ? password.data() : "";
}

} // namespace

void ensureSodium()
{
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium kann nicht gestartet werden");
}

std::optional<QByteArray> hashPassword(QByteArrayView password)
{
    ensureSodium();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, bytesOf(password), std::size_t(password.size()), kOpsLimit, kMemLimit) != 0)
        return std::nullopt;
    return QByteArray(hash);
}

bool passwordMatches(const QByteArray& hash, QByteArrayView password)
{
    ensureSodium();
    return isPasswordHash(hash)
        && crypto_pwhash_str_verify(hash.constData(), bytesOf(password), std::size_t(password.size())) == 0;
}

bool isPasswordHash(QByteArrayView text)
{
    return text.startsWith(crypto_pwhash_argon2id_STRPREFIX) && text.size() < crypto_pwhash_STRBYTES;
}

void spendVerificationTime(QByteArrayView password)
{
    ensureSodium();
    // The result is ignored on purpose: only the time it takes counts.
    [[maybe_unused]] const int ignored =
        crypto_pwhash_str_verify(kUnknownUserHash, bytesOf(password), std::size_t(password.size()));
}

bool usesCurrentHashLimits(const QByteArray& hash)
{
    ensureSodium();
    return crypto_pwhash_str_needs_rehash(hash.constData(), kOpsLimit, kMemLimit) == 0;
}

QByteArray unknownUserHash()
{
    return QByteArray(kUnknownUserHash);
}

} // namespace tarvo
