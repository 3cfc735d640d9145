#pragma once

#include <QTimer>
#include <QWidget>

class QLabel;
class QStackedLayout;

namespace tarvo {

// A green and a red lamp image at the same spot, exactly one of them shown.
// The labels are named <base>_g and <base>_r. A line lamp is green when the
// line is free, red when busy and alternates while it blinks: each tick shows
// the image that was hidden. Asking to blink while blinking keeps the phase.
class LampPair : public QWidget {
    Q_OBJECT
public:
    enum class State { Green, Red, Blinking };

    explicit LampPair(const QString& baseName, QWidget* parent = nullptr);

    void setGreen(bool green) { setState(green ? State::Green : State::Red); }
    void setState(State state);
    State state() const { return m_state; }
    // The blink pace; a child of the pair, so a window may name it.
    QTimer& blinkTimer() { return *m_blink; }
    // Names both images for a screen reader: "<what> grün", "<what> rot".
    void setAccessibleCaption(const QString& what);

private:
    void showGreen(bool green);

    QLabel* m_green;
    QLabel* m_red;
    QStackedLayout* m_stack;
    State m_state = State::Red;
    QTimer* m_blink;
};

} // namespace tarvo
