#pragma once

#include "lamp_frame.h"

#include <span>

namespace tarvo {

class LineLamps;
class Programm;

// The main window's lamps: the "Status:" frame and the "Amtsleitungen:" frame.
std::span<const LampRow> statusLampRows();
std::span<const LampRow> lineLampRows();

// Sets the status lamps from the state.
void refreshStatusLamps(const LampFrame& frame, const Programm& programm);

// Names the line lamps' blink timers (tim_anruf_a0, tim_anruf_a1).
void nameLineLampTimers(const LampFrame& frame);

// Sets the "Amt" lamps from the model: its colour, or blinking. A lamp that
// already blinks keeps its phase; one that stops shows the model's colour.
void refreshLineLamps(const LampFrame& frame, const LineLamps& lamps);

} // namespace tarvo
