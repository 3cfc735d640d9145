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

// Firmware from this version on sends and takes the short charge message.
constexpr int kKurzeKostenAb = 200;
// Packets of the long message: the progress bar's maximum for both kinds.
constexpr int kKostenPakete = 43;
// Continuation packets the short answer has after its first packet.
constexpr int kKurzeFolgepakete = 5;

// D0..D15 of the charge answer: counter k is D(2k) + 256 * D(2k+1).
using KostenDaten = std::array<std::uint8_t, 2 * kZaehler>;
KostenZaehler zaehler_aus_daten(const KostenDaten& d);

// True when every counter fits the PBX's 16 bits.
bool zaehler_gueltig(const KostenZaehler& zaehler);

// The write message for valid counters: 6 packets for the short form,
// 43 for the long one.
std::vector<Packet> kosten_pakete(const KostenZaehler& zaehler, bool kurz);

} // namespace tarvo
