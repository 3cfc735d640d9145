#pragma once

#include "pbxsim/Firmware.h"

namespace pbxsim {

// How many record bytes the PBX sends and expects, by firmware. Newer
// firmware added fields at the ends of the records.
struct RecordLengths
{
    int base = 0;
    int terminalAnswer = 0;
    // Not always the answer's length: 1.93 takes fewer bytes than it
    // sends, 1.95 and 1.96 take more.
    int terminalWrite = 0;
    int chargeAnswer = 0; // data bytes after the type byte
    int chargeWrite = 0;
};

RecordLengths recordLengths(Firmware firmware);

} // namespace pbxsim
