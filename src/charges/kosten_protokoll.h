#pragma once

#include "packet.h"

#include <array>
#include <cstdint>
#include <vector>

namespace tarvo {

// One unit counter per terminal 21..28, in terminal order.
constexpr int kZaehler = 8;
using KostenZaehler = std::array<std::int32_t, kZaehler>;

// The PBX holds each counter as an unsigned 16-bit number.
constexpr std::int32_t kZaehlerMax = 65535;

// Packets of the long message: the progress bar's maximum for both kinds.
constexpr int kKostenPakete = 43;

// D0..D15 of the charge answer: counter k is D(2k) + 256 * D(2k+1).
using KostenDaten = std::array<std::uint8_t, 2 * kZaehler>;
KostenZaehler zaehler_aus_daten(const KostenDaten& d);

// True when every counter fits the PBX's 16 bits.
bool zaehler_gueltig(const KostenZaehler& zaehler);

// The write message for valid counters with `laenge` data bytes, as long as
// the firmware takes it: the counters, then zeros.
std::vector<Packet> kosten_pakete(const KostenZaehler& zaehler, std::size_t laenge);

} // namespace tarvo
