#pragma once

namespace pbxsim {

class PbxSimulator;

// Registers the handlers of the link itself: readiness, diagnostic mode
// and the LED.
void installCoreHandlers(PbxSimulator& sim);

} // namespace pbxsim
