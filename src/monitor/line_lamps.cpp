/*
 * Sets one lamp's colour or blinking and emits changed only when the value really differs; line
 * must be 0 or 1, or std::array::at throws std::out_of_range.
 */
#include "line_lamps.h"

namespace tarvo {

void LineLamps::setColour(int line, Colour colour)
{
    Lamp& l = m_lamps.at(static_cast<std::size_t>(line));
    if (l.colour == colour)
        return;
    l.colour = colour;
    emit changed();
}

void LineLamps::setBlinking(int line, bool blinking)
{
    Lamp& l = m_lamps.at(static_cast<std::size_t>(line));
    if (l.blinking == blinking)
        return;
    l.blinking = blinking;
    emit changed();
}

} // namespace tarvo
