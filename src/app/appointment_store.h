#pragma once

#include "appointment_rows.h"

#include <QList>

namespace tarvo {

class SettingsBackend;

struct LoadedAppointments {
    AppointmentRows rows;
    // Rows (by index) the store held in a form the dialog cannot show; they
    // were left empty.
    QList<int> dropped;
};

// The appointment rows in the settings, group "Termine": Datum<n>,
// Uhrzeit<n> and Aktion<n> for row n, 0 to 19, each the text the dialog
// shows. A missing value is the row's empty entry.
LoadedAppointments loadAppointmentRows(SettingsBackend& store);
// All rows in one write; false when the store failed.
bool saveAppointmentRows(SettingsBackend& store, const AppointmentRows& rows);

// What the user is told about the rows loading dropped.
QString droppedAppointmentsText(const QList<int>& dropped);

} // namespace tarvo
