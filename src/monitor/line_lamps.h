#pragma once

#include <QObject>
#include <array>

namespace tarvo {

// The "Amt 1" and "Amt 2" lamps as model state: the colour they show, and
// whether they blink (the window alternates the colours while it does).
class LineLamps : public QObject {
    Q_OBJECT
public:
    enum class Colour { Green, Red };
    struct Lamp {
        Colour colour = Colour::Green;
        bool blinking = false;
    };

    using QObject::QObject;

    const Lamp& lamp(int line) const { return m_lamps.at(static_cast<std::size_t>(line)); }
    void setColour(int line, Colour colour);
    void setBlinking(int line, bool blinking);

signals:
    void changed();

private:
    std::array<Lamp, 2> m_lamps;
};

} // namespace tarvo
