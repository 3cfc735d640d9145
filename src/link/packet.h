#pragma once

#include <QByteArray>
#include <array>
#include <cstdint>

namespace tarvo {

// One 4-byte unit of the serial protocol: control byte, then three payload bytes.
using Packet = std::array<std::uint8_t, 4>;

// The eight bytes a receive produced: the first packet and, for a
// diagnostic message, the second (all zero otherwise).
using Bytes8 = std::array<std::uint8_t, 8>;

inline QByteArray toByteArray(const Packet& p)
{
    return QByteArray(reinterpret_cast<const char*>(p.data()), static_cast<int>(p.size()));
}

} // namespace tarvo
