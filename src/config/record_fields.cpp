/*
 * Converts single field values to and from record bytes by FieldKind. readFields and writeFields
 * call these for each field, and for each slot of an array member.
 */
#include "record_fields.h"

#include "msn_codec.h"

namespace tarvo {

namespace {

// Terminals are numbered 21..28 on the wire.
constexpr int kFirstNumber = 21;

} // namespace

void readValue(FieldKind, std::span<const std::uint8_t> bytes, bool& wert)
{
    wert = bytes[0] != 0;
}

void readValue(FieldKind art, std::span<const std::uint8_t> bytes, std::uint8_t& wert)
{
    const int b = bytes[0];
    // An Endgeraet byte of 27 reads as index 6. Bytes below 21 are taken as an index already.
    wert = static_cast<std::uint8_t>(art == FieldKind::Endgeraet && b >= kFirstNumber ? b - kFirstNumber : b);
}

void readValue(FieldKind art, std::span<const std::uint8_t> bytes, QString& wert)
{
    // Only a Pin keeps its F fillers; Ziffern fields lose them.
    wert = decodeDigits(bytes, art != FieldKind::Pin);
}

void writeValue(FieldKind, bool wert, std::span<std::uint8_t> bytes)
{
    bytes[0] = wert ? 1 : 0;
}

void writeValue(FieldKind art, std::uint8_t wert, std::span<std::uint8_t> bytes)
{
    // An Endgeraet index of 6 goes out as 27. A Byte field writes its value unchanged.
    bytes[0] = static_cast<std::uint8_t>(art == FieldKind::Endgeraet ? wert + kFirstNumber : wert);
}

void writeValue(FieldKind art, const QString& wert, std::span<std::uint8_t> bytes)
{
    // Short PINs get 0 nibbles, while other digit fields get F fillers up to the span's length.
    const auto ziffern = art == FieldKind::Pin ? encodePin(wert, bytes.size()) : encodeDigits(wert, bytes.size());
    std::copy(ziffern.begin(), ziffern.end(), bytes.begin());
}

} // namespace tarvo
