#pragma once

#include "firmware_ranges.h"

#include <cstdint>
#include <iterator>

namespace tarvo::fuzz {

// Which decoder a decoder input exercises, and under which firmware: both
// picked by the input's first byte.
enum class Decoder : std::uint8_t { BaseRecord, TerminalRecord, ChargeAnswer };
constexpr std::uint8_t kDecoderCount = 3;
constexpr std::uint8_t kRangeCount = std::size(kFirmwareRanges);

struct DecoderChoice {
    Decoder decoder;
    const FirmwareRange& range;
    // A version of the range as the PBX reports it; the first row also
    // stands for the old versions, which start at 1.92.
    int firmware() const { return range.from == 0 ? 192 : range.from; }
};

constexpr DecoderChoice decoderChoice(std::uint8_t first)
{
    return {static_cast<Decoder>(first / kRangeCount % kDecoderCount), kFirmwareRanges[first % kRangeCount]};
}

// The first byte that picks this decoder and range.
constexpr std::uint8_t decoderChoiceByte(Decoder decoder, std::uint8_t range)
{
    return static_cast<std::uint8_t>(static_cast<std::uint8_t>(decoder) * kRangeCount + range);
}

} // namespace tarvo::fuzz
