#include "charge_codec.h"

#include "message_packets.h"

#include <algorithm>

namespace tarvo {

namespace {

constexpr std::uint8_t kWriteType = 5;

std::uint8_t lo(std::int32_t v)
{
    return static_cast<std::uint8_t>(v & 0xff);
}

std::uint8_t hi(std::int32_t v)
{
    return static_cast<std::uint8_t>((v >> 8) & 0xff);
}

} // namespace

UnitCounters countersFromBytes(const ChargeBytes& d)
{
    UnitCounters z{};
    for (std::size_t k = 0; k < z.size(); ++k)
        z[k] = d[2 * k] + 256 * d[2 * k + 1];
    return z;
}

bool countersValid(const UnitCounters& zaehler)
{
    return std::all_of(zaehler.begin(), zaehler.end(),
                       [](std::int32_t v) { return v >= 0 && v <= kCounterMax; });
}

std::vector<Packet> chargePackets(const UnitCounters& z, std::size_t laenge)
{
    // Low and high byte of each counter, running on across packet borders.
    std::vector<std::uint8_t> payload{kWriteType};
    for (std::int32_t v : z) {
        payload.push_back(lo(v));
        payload.push_back(hi(v));
    }
    // Older firmware expects the full-length record; the rest is padding.
    payload.resize(1 + laenge, 0);

    // Unlike the configuration records, unused places go out as 0.
    return messagePackets(payload, 0);
}

} // namespace tarvo
