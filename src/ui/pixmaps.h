#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

namespace tarvo {

// The lamps are drawn here rather than loaded.
QPixmap lampPixmap(const QColor& colour);
QColor lampGreen();
QColor lampRed();
// The program's icon (a telephone) for the window caption, the task bar and the tray.
QIcon tarvoIcon();

} // namespace tarvo
