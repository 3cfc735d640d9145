#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

namespace tarvo {

// Makes libsodium ready; safe to call again and from any thread. Throws
// std::runtime_error when the library cannot start.
void ensureSodium();

// The password as libsodium's Argon2id string ("$argon2id$v=19$m=...").
// A fresh salt every time, so the same password gives another string.
// Empty when the memory for the hash cannot be had.
std::optional<QByteArray> hashPassword(QByteArrayView password);

// Whether `password` is the one `hash` was made from; false for a hash
// that is no Argon2id string.
bool passwordMatches(const QByteArray& hash, QByteArrayView password);

// Whether `text` looks like a hash of ours (Argon2id): the users file
// holds nothing else in that column.
bool isPasswordHash(QByteArrayView text);

// Runs a whole Argon2id check that always fails, as long as a real one,
// for a user that does not exist: how long a login takes must not tell
// whether a name is known.
void spendVerificationTime(QByteArrayView password);

// Whether `hash` was made with the limits new hashes get. The stand-in
// hash for unknown users must be, or its check takes another time.
bool usesCurrentHashLimits(const QByteArray& hash);
// The stand-in hash spendVerificationTime checks against.
QByteArray unknownUserHash();

} // namespace tarvo
