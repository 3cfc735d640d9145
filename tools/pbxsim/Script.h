#pragma once

#include "pbxsim/Call.h"
#include "pbxsim/DiagnosticEvent.h"

#include <QList>
#include <QString>

#include <optional>
#include <variant>

namespace pbxsim {

// Call scripts: timed PBX traffic written by hand.
//
//   # a comment; blank lines are ignored
//   TIME ACTION ...
//
// TIME is seconds since the script started (decimals allowed: 2.5); a
// line's time may equal but not precede the line before it. T is a
// terminal 21..28, L an exchange line 1 (Amt 1) or 2 (Amt 2), S seconds.
//
// Whole calls. The PBX picks a free internal path and, unless given, a free
// line; a call whose terminals or line are busy, or that finds no free path
// or line, is skipped.
//   out T [via L] dial DIGITS [pulse|tone] talk S
//   in [L] ring T[,T...] [after S] [answer T talk S] [from CALLER]
//       rings for S seconds (default 4); without "answer" nobody picks up.
//       CALLER is what the ISDN card reports: a number as dialled, with
//       its leading 0 (1..20 digits), "hidden" or "unknown"; without
//       "from" the simulator makes up a number.
//   internal T to T [pulse|tone] [after S] talk S
// Dialling is pulse unless "tone" is given.
//
// Single events, sent as they are; they don't change what the PBX holds:
//   matrix COLUMN T on|off     COLUMN 0..7: 0/1 Amt 1/2, 2..4 Kanal 1..3,
//                              5 FTon, 6 ITon, 7 door intercom
//   ring T on|off
//   loop T on|off              off hook / on hook
//   pulse T DIGIT
//   tone PATH DIGIT            PATH 0..2 (Kanal 1..3)
//   led V | door V | opener V | switch V      V 0..255
//   event CODE B3 B5 B6        any diagnostic message, bytes 0..255
struct ScriptEntry
{
    qint64 atMs = 0;
    int lineNumber = 0;
    std::variant<DiagnosticEvent, Call> action;
};

struct ScriptError
{
    int lineNumber = 0;
    QString message; // German, for the user
};

struct ParsedScript
{
    QList<ScriptEntry> entries;
    std::optional<ScriptError> error; // the first one; entries are then empty
};

ParsedScript parseScript(const QString& text);

} // namespace pbxsim
