/*
 * Centres a window's frame, decorations included, on its screen's available area, once only.
 */
#include "window_placement.h"

#include <QScreen>
#include <QWidget>

namespace tarvo {

void centreOnScreenOnce(QWidget& window, bool& placed)
{
    if (placed)
        return;
    // Set first, so a window without a screen is not tried again.
    placed = true;
    if (const QScreen* s = window.screen()) {
        QRect frame = window.frameGeometry();
        frame.moveCenter(s->availableGeometry().center());
        window.move(frame.topLeft());
    }
}

} // namespace tarvo
