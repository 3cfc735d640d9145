#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

namespace tarvo {

// Drawn here rather than loaded, so the program ships no image files.
QPixmap lampPixmap(const QColor& colour);
QColor lampGreen();
QColor lampRed();
// A small telephone for the window caption and the task bar.
QIcon tarvoIcon();

} // namespace tarvo
