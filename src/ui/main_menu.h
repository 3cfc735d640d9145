#pragma once

#include <QList>

class QAction;
class QMainWindow;
class QMenu;

namespace tarvo {

struct MainMenu {
    QList<QAction*> actions; // every entry, each named by its objectName
    QMenu* sysTray = nullptr; // the tray's menu; not in the menu bar
};

// Builds the menu bar of the main window and the tray's menu. Nothing is
// connected: the entries' work is in menu_commands.
MainMenu buildMainMenu(QMainWindow& window);

} // namespace tarvo
