#pragma once

namespace pbxsim {

class PbxSimulator;

// The configuration records: base and terminal records read and written
// in the firmware's lengths, and the command that stores them in EEPROM.
void installConfigHandlers(PbxSimulator& sim);

} // namespace pbxsim
