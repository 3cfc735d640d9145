#pragma once

#include <QString>

namespace tarvo {

class FrmMain;

// The text shown where an entry's window is not part of this version.
QString windowNotYetText();

// Runs the menu entry named `name`: its reads or questions first, then its
// window. False for a name without a command.
bool runMenuCommand(FrmMain& main, const QString& name);

} // namespace tarvo
