/*
 * Converts between a message payload and the packets that carry it. framePayload builds packets
 * for sending, and messagePayload checks and unpacks a complete message received from the host.
 */
#include "pbxsim/Framing.h"

#include "pbxsim/Bytes.h"
#include "pbxsim/PacketAssembler.h"

namespace pbxsim {

namespace {

constexpr char kUnused = static_cast<char>(255);

} // namespace

QByteArray framePayload(const QByteArray& payload)
{
    QByteArray out;
    // A four-byte payload becomes control 3 followed by bytes 0 to 2, then control 129 followed by
    // byte 3 and two 255s. An empty payload gives no packets.
    for (qsizetype at = 0; at < payload.size(); at += kMaxPayloadPerPacket) {
        const qsizetype left = payload.size() - at;
        const bool last = left <= kMaxPayloadPerPacket;
        const qsizetype carried = last ? left : kMaxPayloadPerPacket;
        out.append(static_cast<char>(last ? kControlLast + carried : kControlMore));
        out.append(payload.sliced(at, carried));
        // Appends nothing unless this is a short last packet.
        out.append(kMaxPayloadPerPacket - carried, kUnused);
    }
    return out;
}

std::optional<QByteArray> messagePayload(const QByteArray& message)
{
    // Whole packets are required. An empty message, or a size that is not a multiple of 4, is
    // rejected.
    if (message.isEmpty() || message.size() % kPacketSize != 0)
        return std::nullopt;
    QByteArray payload;
    for (qsizetype at = 0; at < message.size(); at += kPacketSize) {
        const quint8 control = byteAt(message, at);
        const bool last = at + kPacketSize == message.size();
        if (!last && control == kControlMore) {
            payload.append(message.sliced(at + 1, kMaxPayloadPerPacket));
            continue;
        }
        // Rejected: a non-last packet whose control is not "more", or a last packet whose control
        // lies outside 129 to 131. Control 128 would mean a last packet with no payload.
        if (!last || !PacketAssembler::isLastPacketControl(control) || control == kControlLast)
            return std::nullopt;
        payload.append(message.sliced(at + 1, control - kControlLast));
    }
    return payload;
}

} // namespace pbxsim
