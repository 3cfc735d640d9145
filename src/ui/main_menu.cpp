#include "main_menu.h"

#include <QAction>
#include <QHash>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <array>

namespace tarvo {

namespace {

// Menus that no parent names go into the menu bar, the hidden one nowhere.
const char* const kMenuBar = nullptr;
const char* const kHidden = "";

struct MenuEntry {
    const char* name;
    const char* title;
    const char* parent;
};

// A sub menu comes before its parent's entries, so it is listed first there.
const std::array kMenus = {
    MenuEntry{"mnu_tarvo", "T&arvo", kMenuBar},
    MenuEntry{"mnu_anlage", "&TK-Anlage", kMenuBar},
    MenuEntry{"mnu_anlage_direkt", "Direkt", "mnu_anlage"},
    MenuEntry{"mnu_fenster", "&Fenster", kMenuBar},
    MenuEntry{"mPopupSys", "&SysTray", kHidden},
};

struct ActionEntry {
    const char* name;
    const char* text;
    const char* menu;
    bool enabled;
};

const std::array kActions = {
    ActionEntry{"mnue_optionen", "&Optionen", "mnu_tarvo", true},
    ActionEntry{"mnue_info", "&Informationen", "mnu_tarvo", true},
    ActionEntry{"mnue_ende", "&Ende", "mnu_tarvo", true},

    ActionEntry{"mnue_konfig_anlage_read", "Anlagenkonfiguration einlesen", "mnu_anlage_direkt", true},
    ActionEntry{"mnue_konfig_anlage_write", "Anlagenkonfiguration schreiben", "mnu_anlage_direkt", true},
    ActionEntry{"mnue_konfig_eg_read", "Endgerätekonfiguration einlesen", "mnu_anlage_direkt", true},
    ActionEntry{"mnue_konfig_eg_write", "Endgerätekonfiguration schreiben", "mnu_anlage_direkt", true},
    ActionEntry{"mnue_kosten_read", "Gebührendaten einlesen", "mnu_anlage_direkt", true},
    ActionEntry{"mnue_eeprom", "EEPROM schreiben", "mnu_anlage_direkt", true},
    ActionEntry{"mnue_cli", "CLI", "mnu_anlage_direkt", true},

    ActionEntry{"mnue_konfig_anlage", "Konfiguration - &Anlage", "mnu_anlage", true},
    ActionEntry{"mnue_konfig_eg", "Konfiguration - &Endgeräte", "mnu_anlage", true},
    ActionEntry{"mnue_konfig_uml", "Konfiguration - &Umleitungen", "mnu_anlage", true},
    ActionEntry{"mnue_konfig_anklopfen", "Konfiguration - An&klopfen", "mnu_anlage", true},
    ActionEntry{"mnue_konfig_tagnacht", "Konfiguration - &Tag/Nacht", "mnu_anlage", true},
    ActionEntry{"mnue_kosten", "&Gebührenzähler", "mnu_anlage", true},

    ActionEntry{"mnue_debugraw", "&Debug (direkt)", "mnu_fenster", true},
    ActionEntry{"mnue_debugklar", "Debug (&Klartext)", "mnu_fenster", true},
    // Enabled once the PBX has shown it knows the service mode.
    ActionEntry{"mnue_service", "&Servicemode", "mnu_fenster", false},
    ActionEntry{"mnue_protokoll", "&Protokoll", "mnu_fenster", true},
    ActionEntry{"mnue_endgeraete", "End&geräte", "mnu_fenster", true},

    ActionEntry{"mPopRestore", "&Restore", "mPopupSys", true},
    ActionEntry{"mPopExit", "&Exit", "mPopupSys", true},
};

} // namespace

MainMenu buildMainMenu(QMainWindow& window)
{
    MainMenu result;
    QHash<QString, QMenu*> menus;
    for (const MenuEntry& entry : kMenus) {
        auto* menu = new QMenu(QString::fromUtf8(entry.title), &window);
        menu->setObjectName(QString::fromLatin1(entry.name));
        if (entry.parent == kMenuBar)
            window.menuBar()->addMenu(menu);
        else if (entry.parent != kHidden)
            menus.value(QString::fromLatin1(entry.parent))->addMenu(menu);
        menus.insert(menu->objectName(), menu);
    }
    result.sysTray = menus.value(QStringLiteral("mPopupSys"));

    for (const ActionEntry& entry : kActions) {
        QMenu* menu = menus.value(QString::fromLatin1(entry.menu));
        QAction* action = menu->addAction(QString::fromUtf8(entry.text));
        action->setObjectName(QString::fromLatin1(entry.name));
        action->setEnabled(entry.enabled);
        result.actions << action;
    }
    return result;
}

} // namespace tarvo
