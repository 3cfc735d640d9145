#pragma once

class QMenu;

namespace tarvo {

class frm_main;

// Builds the main window's menu bar from the menu entries, each entry's
// action running its row. Returns the tray's menu, which is not in the bar.
QMenu* buildMainMenu(frm_main& window);

} // namespace tarvo
