#pragma once

#include "lamp_frame.h"

#include <span>

namespace tarvo {

struct ProgramState;

// The main window's lamps: the "Status:" frame and the "Amtsleitungen:" frame.
std::span<const LampRow> statusLampRows();
std::span<const LampRow> lineLampRows();

// Sets the status lamps from the state; the line lamps are driven elsewhere.
void refreshStatusLamps(const LampFrame& frame, const ProgramState& state);

} // namespace tarvo
