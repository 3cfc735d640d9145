#pragma once

#include "day_night_control.h"

namespace tarvo {

class Program;

// The web's day/night switch: the same commands as the Tag/Nacht dialog
// (ask, then switch), but the answer time is waited for by a timer, not
// a nested event loop, so no web request runs inside another.
class ProgramDayNight final : public DayNightControl {
public:
    explicit ProgramDayNight(Program& program) : m_program(program) {}

    bool available() const override;
    void ask(QObject* context, std::function<void(bool night)> answer) override;
    void switchTo(bool night, QObject* context, std::function<void(bool night)> answer) override;

private:
    Program& m_program;
};

} // namespace tarvo
