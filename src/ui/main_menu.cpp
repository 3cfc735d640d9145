/*
 * Creates the main window's menus from a fixed table, then fills them with the actions of the menu
 * entries. Each menu goes into the menu bar, into its parent menu or nowhere; each action is
 * named, enabled unless the command line switches it on, and runs its entry when triggered. The
 * tray's menu is returned for the caller to use.
 */
#include "main_menu.h"

#include "frm_main.h"
#include "menu_entries.h"

#include <QAction>
#include <QHash>
#include <QMenu>
#include <QMenuBar>
#include <array>

namespace tarvo {

namespace {

// Menus that no parent names go into the menu bar, the hidden one nowhere.
const char* const kMenuBar = nullptr;
const char* const kHidden = "";

struct MenuRow {
    const char* name;
    const char* title;
    const char* parent;
};

// A sub menu comes before its parent's entries, so it is listed first there.
const std::array kMenus = {
    MenuRow{"mnu_tarvo", "T&arvo", kMenuBar},
    MenuRow{"mnu_anlage", "&TK-Anlage", kMenuBar},
    MenuRow{"mnu_anlage_direkt", "Direkt", "mnu_anlage"},
    MenuRow{"mnu_fenster", "&Fenster", kMenuBar},
    MenuRow{"mPopupSys", "&SysTray", kHidden},
};

} // namespace

QMenu* buildMainMenu(frm_main& window)
{
    QHash<QString, QMenu*> menus;
    for (const MenuRow& row : kMenus) {
        auto* menu = new QMenu(QString::fromUtf8(row.title), &window);
        menu->setObjectName(QString::fromLatin1(row.name));
        // The parent is compared by pointer, not by text, so a row takes these branches only by
        // naming kMenuBar or kHidden itself.
        if (row.parent == kMenuBar)
            window.menuBar()->addMenu(menu);
        else if (row.parent != kHidden)
            menus.value(QString::fromLatin1(row.parent))->addMenu(menu);
        menus.insert(menu->objectName(), menu);
    }

    for (const MenuEntry& entry : menuEntries()) {
        QMenu* menu = menus.value(QString::fromLatin1(entry.menu));
        QAction* action = menu->addAction(QString::fromUtf8(entry.caption));
        action->setObjectName(QString::fromLatin1(entry.name));
        action->setEnabled(entry.enabling != Enabling::ByCommandLine);
        // entry lies in the static table that menuEntries views, so capturing it by reference
        // holds for the program's run.
        QObject::connect(action, &QAction::triggered, &window, [&window, &entry] { runMenuEntry(window, entry); });
    }
    return menus.value(QStringLiteral("mPopupSys"));
}

} // namespace tarvo
