#include "pbxsim/RecordLengths.h"

namespace pbxsim {

namespace {

constexpr int kCounterBytes = 16;
// Older firmware pads the counters to a fixed block of zeros.
constexpr int kOldChargeBlock = 128;

int baseLength(Firmware fw)
{
    if (fw <= Firmware {1, 92})
        return 93;
    if (fw <= Firmware {1, 96})
        return 106;
    return 116;
}

int terminalAnswerLength(Firmware fw)
{
    if (fw <= Firmware {1, 92})
        return 16;
    if (fw == Firmware {1, 94} || fw >= Firmware {1, 97})
        return 25;
    return 22;
}

int terminalWriteLength(Firmware fw)
{
    if (fw <= Firmware {1, 92})
        return 16;
    if (fw == Firmware {1, 93})
        return 20;
    return 25;
}

} // namespace

RecordLengths recordLengths(Firmware fw)
{
    const bool compactCharges = fw >= Firmware {2, 0};
    return {
        .base = baseLength(fw),
        .terminalAnswer = terminalAnswerLength(fw),
        .terminalWrite = terminalWriteLength(fw),
        // The compact answer has one unused byte after the counters.
        .chargeAnswer = compactCharges ? kCounterBytes + 1 : kOldChargeBlock,
        .chargeWrite = compactCharges ? kCounterBytes : kOldChargeBlock,
    };
}

} // namespace pbxsim
