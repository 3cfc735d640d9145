/*
 * Keeps the rows and each row's appointment. setRows rebuilds only the rows that changed, so
 * unchanged ones keep their done state, and tick hands each due action to the callback in row
 * order.
 */
#include "appointment_schedule.h"

#include <QDateTime>

namespace tarvo {

void AppointmentSchedule::setRows(const AppointmentRows& rows)
{
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i] == m_rows[i])
            continue;
        m_rows[i] = rows[i];
        m_termine[i] = appointmentOf(rows[i]);
    }
}

void AppointmentSchedule::tick(const QDateTime& now)
{
    for (std::optional<cla_ttermin>& termin : m_termine) {
        if (termin && termin->checkexec(now) && m_carryOut)
            m_carryOut(termin->aktion);
    }
}

} // namespace tarvo
