#pragma once

namespace pbxsim {

class PbxSimulator;

// The charge counters, the same ones outgoing calls count up: read and
// set by the program in the firmware's block length.
void installChargeHandlers(PbxSimulator& sim);

} // namespace pbxsim
