#pragma once

class QMenu;

namespace tarvo {

class FrmMain;

// Builds the main window's menu bar from the menu entries, each entry's
// action running its row. Returns the tray's menu, which is not in the bar.
QMenu* buildMainMenu(FrmMain& window);

} // namespace tarvo
