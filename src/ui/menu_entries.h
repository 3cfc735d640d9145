#pragma once

#include "firmware_ranges.h"

#include <QList>
#include <QString>
#include <span>

namespace tarvo {

class frm_main;

// When an entry can be chosen.
enum class Enabling {
    Always,
    ByCommandLine, // off at start; the command line switches it on
};

// What an entry does after its reads or question: open a window by its name
// in the registry, run an action, or neither, when its window comes in a
// later version (the entry then says so).
struct MenuTarget {
    const char* window = nullptr;
    void (*action)(frm_main&) = nullptr;
};

// One entry of the main window's menus, and everything about it.
struct MenuEntry {
    const char* name;    // the action's objectName
    const char* caption;
    const char* menu;    // objectName of the menu it sits in
    Enabling enabling;
    bool (*before)(frm_main&); // reads or a question; false when the user declined; null for none
    MenuTarget target;
    // Features the PBX's firmware must have: such an entry is on at start,
    // then as each base configuration's firmware allows.
    Features firmware = {};
};

// In menu order.
std::span<const MenuEntry> menuEntries();

void runMenuEntry(frm_main& main, const MenuEntry& entry);

} // namespace tarvo
