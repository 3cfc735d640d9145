#pragma once

class QWidget;

namespace tarvo {

// Centres a window on its screen the first time it is shown; `placed`
// remembers that it was, so a window the user moved stays where it is.
void centreOnScreenOnce(QWidget& window, bool& placed);

} // namespace tarvo
