/*
 * Converts between the PBX's charge bytes and eight 16-bit unit counters: zaehler_aus_daten
 * decodes a received answer, zaehler_gueltig gates a write, and kosten_pakete lays out the write
 * message, each packet led by a continuation byte except the last, which carries an end marker.
 */
#include "kosten_protokoll.h"

#include <algorithm>

namespace tarvo {

namespace {

constexpr std::uint8_t kFolge = 3;
constexpr std::uint8_t kEndeKurz = 130;
constexpr std::uint8_t kEndeLang = 131;
constexpr std::uint8_t kTypSchreiben = 5;

// Only the low 16 bits of a counter reach the wire, so callers check with zaehler_gueltig first.
std::uint8_t lo(std::int32_t v)
{
    return static_cast<std::uint8_t>(v & 0xff);
}

std::uint8_t hi(std::int32_t v)
{
    return static_cast<std::uint8_t>((v >> 8) & 0xff);
}

} // namespace

KostenZaehler zaehler_aus_daten(const KostenDaten& d)
{
    KostenZaehler z{};
    for (std::size_t k = 0; k < z.size(); ++k)
        z[k] = d[2 * k] + 256 * d[2 * k + 1];
    return z;
}

bool zaehler_gueltig(const KostenZaehler& zaehler)
{
    return std::all_of(zaehler.begin(), zaehler.end(),
                       [](std::int32_t v) { return v >= 0 && v <= kZaehlerMax; });
}

std::vector<Packet> kosten_pakete(const KostenZaehler& z, bool kurz)
{
    // Low and high bytes of counters 0..6 run on across packet borders.
    std::vector<Packet> out{
        {kFolge, kTypSchreiben, lo(z[0]), hi(z[0])},
        {kFolge, lo(z[1]), hi(z[1]), lo(z[2])},
        {kFolge, hi(z[2]), lo(z[3]), hi(z[3])},
        {kFolge, lo(z[4]), hi(z[4]), lo(z[5])},
        {kFolge, hi(z[5]), lo(z[6]), hi(z[6])},
    };
    if (kurz) {
        out.push_back({kEndeKurz, lo(z[7]), hi(z[7]), 0});
        return out;
    }
    // Older firmware expects the full-length record; the rest is padding.
    out.push_back({kFolge, lo(z[7]), hi(z[7]), 0});
    // Six packets so far; padding brings them to kKostenPakete - 1, and the end marker makes
    // kKostenPakete.
    while (static_cast<int>(out.size()) < kKostenPakete - 1)
        out.push_back({kFolge, 0, 0, 0});
    out.push_back({kEndeLang, 0, 0, 0});
    return out;
}

} // namespace tarvo
