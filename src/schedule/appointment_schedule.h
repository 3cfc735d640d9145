#pragma once

#include "appointment_rows.h"

#include <functional>

class QDateTime;

namespace tarvo {

// The appointments the program keeps: the rows as the user wrote them and,
// made from them, the appointment objects (`termine`) the timer walks.
class AppointmentSchedule {
public:
    // Carries out a due appointment's action.
    using CarryOut = std::function<void(TerminAktion)>;

    explicit AppointmentSchedule(CarryOut carryOut) : m_carryOut(std::move(carryOut)) {}

    const AppointmentRows& rows() const { return m_rows; }
    // New rows; a row left as it was keeps its appointment, so one carried
    // out today is not carried out again.
    void setRows(const AppointmentRows& rows);

    // The appointment of row `index`, if the row makes one.
    const std::optional<cla_ttermin>& termin(int index) const { return m_termine[static_cast<std::size_t>(index)]; }

    // tim_termin_call: the due test of every appointment in row order,
    // carrying out those that are due.
    void tick(const QDateTime& now);

private:
    CarryOut m_carryOut;
    AppointmentRows m_rows;
    std::array<std::optional<cla_ttermin>, kAppointmentRows> m_termine;
};

} // namespace tarvo
