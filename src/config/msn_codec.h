#pragma once

#include <QString>
#include <cstdint>
#include <span>
#include <vector>

namespace tarvo {

// Digits as the PBX stores them: two per byte, the low nibble first, nibble F
// filling unused places. MSNs, call-forwarding numbers and PINs use it.

// Each byte as its two hex digits, low nibble first; without the fillers
// when removeFiller is set (a PIN keeps them, as it always has four places).
QString decodeDigits(std::span<const std::uint8_t> bytes, bool removeFiller);

// The digits padded with F to two per byte; what does not fit is dropped.
std::vector<std::uint8_t> encodeDigits(const QString& digits, std::size_t byteCount);

// A PIN's digits, two per byte, without fillers: a missing digit adds
// nothing to its byte, so a short PIN leaves nibbles 0.
std::vector<std::uint8_t> encodePin(const QString& digits, std::size_t byteCount);

} // namespace tarvo
