#pragma once

namespace pbxsim {

class PbxSimulator;

// Day or night service: asked for and switched by the program.
void installDayNightHandlers(PbxSimulator& sim);

} // namespace pbxsim
