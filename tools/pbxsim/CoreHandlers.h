#pragma once

namespace pbxsim {

class PbxSimulator;

// Registers the handlers every simulated PBX has: readiness, diagnostic
// mode, LED, and the commands that are only recorded so far.
void installCoreHandlers(PbxSimulator& sim);

} // namespace pbxsim
