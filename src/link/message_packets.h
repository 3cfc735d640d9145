#pragma once

#include "link.h"
#include "packet.h"

#include <cstdint>
#include <span>
#include <vector>

namespace tarvo {

class PacketReader;

// The packets of one message: its payload (type byte, then data) three bytes
// to a packet; control byte 3 while more follow, 128 + n on the last with its
// n payload bytes, the unused places `unused` (the records take 255, the
// charge counters 0).
std::vector<Packet> messagePackets(std::span<const std::uint8_t> payload, std::uint8_t unused = 255);

// The packets as one message for Link::sendMessage, each followed by pauseMs.
std::vector<SendStep> sendSteps(const std::vector<Packet>& packets, int pauseMs);

// Appends bytes 1..3 of continuation packets to record until it has length
// bytes. Their control bytes are not trusted: the firmware says how many come.
// False when the PBX stopped before.
bool readContinuations(PacketReader& reader, std::vector<std::uint8_t>& record, std::size_t length);

// For a message whose length the program cannot know: reads its packets up
// to the one marked last (128 + n), so what follows it is handled as
// messages of their own. A message running longer than `longestPackets` has
// lost its framing, and the input is dropped instead.
void skipToLastPacket(const Packet& first, PacketReader& reader, int longestPackets);

} // namespace tarvo
