#pragma once

#include <QFlags>
#include <algorithm>
#include <cstddef>

namespace tarvo {

// What a firmware has beyond the oldest one the program knows.
enum class Feature : unsigned {
    MohPort = 1u << 0,        // the base record carries the music-on-hold port
    TerminalSpa = 1u << 1,          // the terminal record carries spa and ankl_eg
    TerminalAnklMsn = 1u << 2,      // the terminal record carries ankl_msn and ankl_msn_tfe
    TerminalForwardingConditions = 1u << 3, // the terminal record carries forwarding on busy and after rings
    CallWaiting = 1u << 4,      // call-waiting tones can be set up
    DayNight = 1u << 5,       // day/night switching
};
Q_DECLARE_FLAGS(Features, Feature)
Q_DECLARE_OPERATORS_FOR_FLAGS(Features)

// One range of firmware versions: how long the messages are whose length
// depends on the firmware, and what it has. Lengths count the data bytes
// after the message's type or command byte.
struct FirmwareRange {
    int from;                             // first version of the range, major * 100 + minor
    std::size_t baseRecordBytes;              // base record, answer and write alike
    std::size_t terminalAnswerBytes;       // terminal record in an answer
    std::size_t terminalWriteBytes;     // terminal record in a write
    std::size_t chargeAnswerBytes;   // charge answer
    std::size_t chargeWriteBytes; // charge write
    Features features;

    // True when this firmware has every one of `needed` (none needed: always).
    constexpr bool has(Features needed) const { return (features & needed) == needed; }
};

// One row per range; a range reaches up to the next row's first version.
// The first row also stands for a version not yet known (0).
inline constexpr FirmwareRange kFirmwareRanges[] = {
    // from   base  terminal      charges     features
    //            answer write  answer write
    {0,     93,   16,    16,    128,   128, {}},
    {193,   106,  22,    20,    128,   128, Feature::MohPort | Feature::TerminalSpa},
    {194,   106,  25,    25,    128,   128, Feature::MohPort | Feature::TerminalSpa | Feature::TerminalAnklMsn},
    {195,   106,  22,    25,    128,   128, Feature::MohPort | Feature::TerminalSpa | Feature::TerminalAnklMsn},
    {197,   116,  25,    25,    128,   128,
     Feature::MohPort | Feature::TerminalSpa | Feature::TerminalAnklMsn | Feature::TerminalForwardingConditions},
    // The short charge messages: D0..D16 come back, the eight counters go out.
    {200,   116,  25,    25,    17,    16,
     Feature::MohPort | Feature::TerminalSpa | Feature::TerminalAnklMsn | Feature::TerminalForwardingConditions | Feature::CallWaiting
         | Feature::DayNight},
};

static_assert(kFirmwareRanges[0].from == 0, "every version needs a row");
static_assert(std::ranges::is_sorted(kFirmwareRanges, std::ranges::less{}, &FirmwareRange::from),
              "rows in ascending order of their first version");

// The row of a version.
constexpr const FirmwareRange& firmwareRange(int version)
{
    const FirmwareRange* stand = &kFirmwareRanges[0];
    for (const FirmwareRange& s : kFirmwareRanges) {
        if (s.from <= version)
            stand = &s;
    }
    return *stand;
}

// The largest value of one length column: what a record buffer must hold.
constexpr std::size_t largestInAnyRange(std::size_t FirmwareRange::*spalte)
{
    return std::ranges::max(kFirmwareRanges, std::ranges::less{}, spalte).*spalte;
}

} // namespace tarvo
