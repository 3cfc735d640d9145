/*
 * Reads and writes single field values in record bytes, following their FeldArt. The template
 * field routines call these for each field or array slot.
 */
#include "record_felder.h"

#include "msn_codec.h"

namespace tarvo {

namespace {

// Terminals are numbered 21..28 on the wire.
constexpr int kErsteNummer = 21;

} // namespace

void wert_lesen(FeldArt, std::span<const std::uint8_t> bytes, bool& wert)
{
    wert = bytes[0] != 0;
}

void wert_lesen(FeldArt art, std::span<const std::uint8_t> bytes, std::uint8_t& wert)
{
    const int b = bytes[0];
    // Endgeraet reads 25 as index 4. Values below 21 pass through as they are, and so does every
    // Byte field.
    wert = static_cast<std::uint8_t>(art == FeldArt::Endgeraet && b >= kErsteNummer ? b - kErsteNummer : b);
}

void wert_lesen(FeldArt art, std::span<const std::uint8_t> bytes, QString& wert)
{
    // Pin keeps the F fillers; other digit fields drop them.
    wert = decode_ziffern(bytes, art != FeldArt::Pin);
}

void wert_schreiben(FeldArt, bool wert, std::span<std::uint8_t> bytes)
{
    bytes[0] = wert ? 1 : 0;
}

void wert_schreiben(FeldArt art, std::uint8_t wert, std::span<std::uint8_t> bytes)
{
    // Index 4 is written as 25. A Byte field writes its value unchanged.
    bytes[0] = static_cast<std::uint8_t>(art == FeldArt::Endgeraet ? wert + kErsteNummer : wert);
}

void wert_schreiben(FeldArt art, const QString& wert, std::span<std::uint8_t> bytes)
{
    // A PIN leaves missing digits as nibble 0, while other digit fields pad with F.
    const auto ziffern = art == FeldArt::Pin ? encode_pin(wert, bytes.size()) : encode_ziffern(wert, bytes.size());
    std::copy(ziffern.begin(), ziffern.end(), bytes.begin());
}

} // namespace tarvo
