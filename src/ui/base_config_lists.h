#pragma once

#include "base_record_codec.h"

#include <QStringList>
#include <cstdint>

namespace tarvo {

// The two drop-down lists of the base configuration dialog: their entries,
// the entry a record shows, and the fields a chosen entry gives.
//
// The PBX may send a door intercom or music-on-hold terminal that no entry
// stands for. Such a value gets an entry of its own at the end of the list
// ("29 (unbekannt)"), so the user sees it; leaving it chosen keeps the value,
// picking a terminal replaces it.
struct ListChoice {
    QStringList entries;
    int position = 0;
};

// "21" to "28"; position tfe_eg.
ListChoice tfeChoice(std::uint8_t tfe_eg);
// The terminal index of the position; `before` for the kept entry.
std::uint8_t tfeAt(int position, std::uint8_t before);

// "Aus", "Intern", "21" to "28". "Intern" wins over a port.
ListChoice mohChoice(bool moh_intern, std::uint8_t moh_port);
// Sets moh_intern and moh_port from the position; the kept entry changes neither.
void takeMohAt(int position, BaseRecord& record);

} // namespace tarvo
