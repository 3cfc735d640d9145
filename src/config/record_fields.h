#pragma once

#include "firmware_ranges.h"

#include <QString>
#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <variant>

namespace tarvo {

// The regular part of a record as a table: each field at its offset, read and
// written by its kind. What does not fit this shape stays in the codec's code.

// How a field's bytes read.
enum class FieldKind {
    Flag,      // non-zero is true; written as 1 or 0
    Byte,      // the byte itself
    Endgeraet, // terminal number 21..28 as index 0..7; smaller values are an index already
    Ziffern,   // digits, two per byte, low nibble first; the F fillers dropped
    Pin,       // digits as Ziffern, F kept; a missing digit is written as nibble 0
};

// One field. A member holding an array fills consecutive places of `breite`
// bytes each; a field that needs firmware features is read only from a
// firmware that has them, and written always.
template <typename Record, typename... Werte>
struct Field {
    std::size_t at;
    FieldKind art;
    std::variant<Werte Record::*...> member;
    std::size_t breite = 1;
    Features needs = {};
};

void readValue(FieldKind art, std::span<const std::uint8_t> bytes, bool& wert);
void readValue(FieldKind art, std::span<const std::uint8_t> bytes, std::uint8_t& wert);
void readValue(FieldKind art, std::span<const std::uint8_t> bytes, QString& wert);
void writeValue(FieldKind art, bool wert, std::span<std::uint8_t> bytes);
void writeValue(FieldKind art, std::uint8_t wert, std::span<std::uint8_t> bytes);
void writeValue(FieldKind art, const QString& wert, std::span<std::uint8_t> bytes);

template <typename T>
constexpr std::size_t kSlots = 1;
template <typename T, std::size_t N>
constexpr std::size_t kSlots<std::array<T, N>> = N;

template <typename Record, typename T>
constexpr std::size_t slotCount(T Record::*)
{
    return kSlots<T>;
}

template <typename T, std::size_t N>
void readValue(FieldKind art, std::span<const std::uint8_t> bytes, std::array<T, N>& werte)
{
    const std::size_t breite = bytes.size() / N;
    for (std::size_t j = 0; j < N; ++j)
        readValue(art, bytes.subspan(j * breite, breite), werte[j]);
}

template <typename T, std::size_t N>
void writeValue(FieldKind art, const std::array<T, N>& werte, std::span<std::uint8_t> bytes)
{
    const std::size_t breite = bytes.size() / N;
    for (std::size_t j = 0; j < N; ++j)
        writeValue(art, werte[j], bytes.subspan(j * breite, breite));
}

// The record bytes the field takes.
template <typename F>
constexpr std::size_t fieldBytes(const F& f)
{
    return f.breite * std::visit([](auto member) { return slotCount(member); }, f.member);
}

// True when every field lies within a record of `laenge` bytes.
template <typename Fields>
constexpr bool fieldsFit(const Fields& felder, std::size_t laenge)
{
    return std::ranges::all_of(felder, [&](const auto& f) { return f.at + fieldBytes(f) <= laenge; });
}

// Reads the fields this firmware has; the others keep their value.
template <typename Fields, typename Record>
void readFields(const Fields& felder, std::span<const std::uint8_t> record, const FirmwareRange& stand,
                  Record& into)
{
    for (const auto& f : felder) {
        if (!stand.has(f.needs))
            continue;
        std::visit([&](auto member) { readValue(f.art, record.subspan(f.at, fieldBytes(f)), into.*member); },
                   f.member);
    }
}

// Writes every field over the record.
template <typename Fields, typename Record>
void writeFields(const Fields& felder, const Record& from, std::span<std::uint8_t> record)
{
    for (const auto& f : felder)
        std::visit([&](auto member) { writeValue(f.art, from.*member, record.subspan(f.at, fieldBytes(f))); },
                   f.member);
}

} // namespace tarvo
