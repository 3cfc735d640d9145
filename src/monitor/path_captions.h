#pragma once

#include "cla_tivb.h"

#include <array>

namespace tarvo {

// How the connection paths and their seven texts are named wherever they
// are shown (the main window's grid, the web's live page).
// In TivbRow order.
constexpr std::array<const char*, kTivbRows> kTivbRowCaptions = {"Gerät:", "Richtung:", "Wahl:", "Datum:",
                                                                  "Beginn:", "Ende:", "Dauer:"};
// In path order (the paths' nummer).
constexpr std::array<const char*, 5> kPathCaptions = {"Kanal 1", "Kanal 2", "Kanal 3", "Amt 1", "Amt 2"};

} // namespace tarvo
