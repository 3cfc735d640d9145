/*
 * Answers the web's day/night questions by sending the read command, waiting a fixed time, then
 * reporting whatever the configuration holds as night.
 */
#include "program_day_night.h"

#include "firmware_ranges.h"
#include "program.h"

#include <QTimer>

namespace tarvo {

bool ProgramDayNight::available() const
{
    const BaseConfig& base = m_program.config().baseConfig;
    return m_program.state.readiness.bereit && base.zeit_konf_anlage.isValid() &&
           firmwareRange(base.firmware_version()).has(Feature::DayNight);
}

void ProgramDayNight::ask(QObject* context, std::function<void(bool night)> answer)
{
    m_program.befehle().lies_tagnacht();
    // The value is read when the timer fires, so it reflects any reply received meanwhile; if
    // context is destroyed first, answer is never called.
    QTimer::singleShot(m_program.timings().dayNightAnswerMs, context,
                       [this, answer = std::move(answer)] { answer(m_program.config().dayNight.nacht); });
}

void ProgramDayNight::switchTo(bool night, QObject* context, std::function<void(bool night)> answer)
{
    m_program.config().dayNight.switchTo(night);
    ask(context, std::move(answer));
}

} // namespace tarvo
