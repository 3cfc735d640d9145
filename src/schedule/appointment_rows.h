#pragma once

#include "cla_ttermin.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace tarvo {

// One row of the appointment dialog as the user sees it: the texts of its
// date list, time box and action list. The settings store these texts.
struct AppointmentRow {
    QString datum = QStringLiteral("Datum");
    QString uhrzeit;
    QString aktion = QStringLiteral("(deaktiviert)");

    friend bool operator==(const AppointmentRow&, const AppointmentRow&) = default;
};

// Two blocks of ten rows; the dialog shows one block at a time.
inline constexpr int kAppointmentBlocks = 2;
inline constexpr int kRowsPerBlock = 10;
inline constexpr int kAppointmentRows = kAppointmentBlocks * kRowsPerBlock;
using AppointmentRows = std::array<AppointmentRow, kAppointmentRows>;

// The number a row is shown and named with (the first row is 1).
inline int shownRowNumber(int index)
{
    return index + 1;
}

// The entries of the date list: "Datum" (every day), then Montag to Sonntag.
const QStringList& datumTexts();
// The entries of the action list, "(deaktiviert)" first.
const QStringList& aktionTexts();

// The entry of the action list that names `aktion`.
QString aktionText(TerminAktion aktion);

// The time of "hh:mm" or "hh:mm:ss" (the hour may have one digit).
std::optional<QTime> readUhrzeit(const QString& text);

// Whether the dialog can show the row: both lists hold its texts and its
// time is empty or readable.
bool canShow(const AppointmentRow& row);

// Why "OK" cannot take row `index`, naming it by its shown number; empty
// when it can.
QString rowProblem(const AppointmentRow& row, int index);

// The appointment the row makes: a readable time and an action the program
// can carry out. Rows without either are no appointment.
std::optional<cla_ttermin> appointmentOf(const AppointmentRow& row);

} // namespace tarvo
