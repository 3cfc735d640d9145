/*
 * Splits a payload into the protocol's four-byte packets and pairs them with pauses for sending;
 * on receipt, it reads continuation bytes up to a known length or skips packets up to the one
 * marked last. Both readers take packets from the PacketReader in order.
 */
#include "message_packets.h"

#include "receiver.h"

#include <algorithm>

namespace tarvo {

namespace {
constexpr std::size_t kPayloadPerPacket = 3;
constexpr std::uint8_t kMoreFollow = 3;
constexpr std::uint8_t kLastPacket = 128;
} // namespace

std::vector<Packet> messagePackets(std::span<const std::uint8_t> payload, std::uint8_t unused)
{
    std::vector<Packet> packets;
    for (std::size_t at = 0; at < payload.size(); at += kPayloadPerPacket) {
        const std::size_t n = std::min(kPayloadPerPacket, payload.size() - at);
        const bool last = at + n == payload.size();
        // A 7-byte payload gives control bytes 3, 3 and then 128 + 1 = 129, whose two unused
        // places keep `unused`.
        Packet p{last ? static_cast<std::uint8_t>(kLastPacket + n) : kMoreFollow, unused, unused, unused};
        std::copy_n(payload.begin() + static_cast<std::ptrdiff_t>(at), n, p.begin() + 1);
        packets.push_back(p);
    }
    return packets;
}

std::vector<SendStep> sendSteps(const std::vector<Packet>& packets, int pauseMs)
{
    std::vector<SendStep> steps;
    steps.reserve(packets.size());
    for (const Packet& p : packets)
        steps.push_back(SendStep{p, pauseMs});
    return steps;
}

bool readContinuations(PacketReader& reader, std::vector<std::uint8_t>& record, std::size_t length)
{
    while (record.size() < length) {
        Packet p;
        if (!reader.next(p))
            return false;
        for (std::size_t i = 1; i < p.size() && record.size() < length; ++i)
            record.push_back(p[i]);
    }
    return true;
}

void skipToLastPacket(const Packet& first, PacketReader& reader, int longestPackets)
{
    Packet p = first;
    // A control byte of 128 or more marks the last packet; the first packet already counts as one
    // toward longestPackets.
    for (int packets = 1; p[0] < kLastPacket; ++packets) {
        if (packets == longestPackets) {
            reader.discardRest();
            return;
        }
        if (!reader.next(p))
            return;
    }
}

} // namespace tarvo
