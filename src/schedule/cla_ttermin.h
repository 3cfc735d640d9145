#pragma once

#include <QDate>
#include <QTime>
#include <optional>

class QDateTime;

namespace tarvo {

// What an appointment does when it is due.
enum class TerminAktion { Tagkonfiguration, Nachtkonfiguration };

// One appointment: an action at a time of day, every day or on one weekday,
// carried out once on each day it falls on.
class cla_ttermin {
public:
    // Every day; otherwise the weekday as QDate::dayOfWeek (1 Monday .. 7 Sunday).
    static constexpr int kEveryDay = 0;

    QTime zeit;
    int wochentag = kEveryDay;
    TerminAktion aktion = TerminAktion::Tagkonfiguration;
    bool aktiv = true;
    bool erledigt = false;

    // Whether the appointment is due at `now`: from just under five seconds
    // before its time to a minute after it, on its weekday, not yet done on
    // that day. An occurrence on a day other than the one it was done on
    // clears `erledigt` first, so the appointment repeats.
    bool check(const QDateTime& now);
    // Marks the appointment done for the day the last check found it due on.
    void execute();
    // The due test once, marking the appointment done when it is due; true
    // then, and the caller carries out the action.
    bool checkexec(const QDateTime& now);

private:
    // The day whose occurrence lies around `now`, if one does.
    std::optional<QDate> occurrenceAround(const QDateTime& now) const;

    QDate m_dueDay;
    QDate m_doneDay;
};

} // namespace tarvo
