#pragma once

#include <QByteArray>

#include <optional>

namespace pbxsim {

// A message's payload is its type byte followed by its data, spread over
// packets of three payload bytes each.

// The packets carrying payload (at least one byte); unused bytes of the
// last packet are 255.
QByteArray framePayload(const QByteArray& payload);

// The payload of a whole message from the host, or nothing if its packets
// aren't framed as above. Unused bytes are not checked: some commands pad
// with 0 instead of 255.
std::optional<QByteArray> messagePayload(const QByteArray& message);

} // namespace pbxsim
