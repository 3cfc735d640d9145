#pragma once

#include "main_lamps.h"
#include "tivb_grid.h"

namespace tarvo {

class Program;
class WindowRegistry;

// The one place among the windows that knows the whole program: it hands
// each window the model objects it shows.

// Every window the program opens by name.
void addProgramWindows(WindowRegistry& windows, Program& program);

// What the main window's grid and lamps show.
TivbGrid::Paths shownPaths(Program& program);
LampSources lampSources(Program& program);

} // namespace tarvo
