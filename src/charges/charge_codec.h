#pragma once

#include "packet.h"

#include <array>
#include <cstdint>
#include <vector>

namespace tarvo {

// One unit counter per terminal 21..28, in terminal order.
constexpr int kCounterCount = 8;
using UnitCounters = std::array<std::int32_t, kCounterCount>;

// The PBX holds each counter as an unsigned 16-bit number.
constexpr std::int32_t kCounterMax = 65535;

// Packets of the long message: the progress bar's maximum for both kinds.
constexpr int kChargePackets = 43;

// D0..D15 of the charge answer: counter k is D(2k) + 256 * D(2k+1).
using ChargeBytes = std::array<std::uint8_t, 2 * kCounterCount>;
UnitCounters countersFromBytes(const ChargeBytes& d);

// True when every counter fits the PBX's 16 bits.
bool countersValid(const UnitCounters& zaehler);

// The write message for valid counters with `laenge` data bytes, as long as
// the firmware takes it: the counters, then zeros.
std::vector<Packet> chargePackets(const UnitCounters& zaehler, std::size_t laenge);

} // namespace tarvo
