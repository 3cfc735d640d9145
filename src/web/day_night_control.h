#pragma once

#include <QObject>
#include <functional>

namespace tarvo {

// The PBX's day/night service as the web interface may use it: ask which
// is on, and switch. Answers come later, on the program's thread, and
// never once `context` is gone.
class DayNightControl {
public:
    virtual ~DayNightControl() = default;
    // False when this PBX's firmware has no day/night service.
    virtual bool available() const = 0;
    // What the PBX says is on now (true: night).
    virtual void ask(QObject* context, std::function<void(bool night)> answer) = 0;
    // Switches, then asks the PBX what is on now.
    virtual void switchTo(bool night, QObject* context, std::function<void(bool night)> answer) = 0;
};

} // namespace tarvo
