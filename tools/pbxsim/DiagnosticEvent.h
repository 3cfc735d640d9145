#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace pbxsim {

// Event codes of the PBX's diagnostic messages.
enum class EventCode : quint8 {
    Matrix = 2,
    Ringing = 3,
    Loop = 4,
    PulseDigit = 5,
    ToneDigit = 6,
    Led = 7,
    DoorAmplifier = 9,
    DoorOpener = 10,
    Switch = 13,
};

// Columns of the switching matrix.
inline constexpr int kColumnFirstLine = 0; // Amt 1, then Amt 2
inline constexpr int kColumnFirstPath = 2; // Kanal 1..3
inline constexpr int kColumnFTon = 5;
inline constexpr int kColumnITon = 6;
inline constexpr int kColumnDoor = 7;
inline constexpr int kColumnCount = 8;

inline constexpr int lineColumn(int line) { return kColumnFirstLine + line; }
inline constexpr int pathColumn(int path) { return kColumnFirstPath + path; }

// One switching event as the PBX reports it while diagnostic mode is on.
// Terminals, lines and paths are 0-based indexes (terminal 21 is 0).
struct DiagnosticEvent
{
    quint8 code = 0;
    quint8 first = 0; // byte 3
    quint8 second = 0; // byte 5
    quint8 third = 0; // byte 6

    static DiagnosticEvent matrix(int column, int terminal, bool on);
    static DiagnosticEvent ringing(int terminal, bool on);
    static DiagnosticEvent loop(int terminal, bool offHook);
    // digit is '0'..'9'.
    static DiagnosticEvent pulseDigit(int terminal, char digit);
    static DiagnosticEvent toneDigit(int path, char digit);
    static DiagnosticEvent value(EventCode code, int value);

    // The two packets on the wire.
    QByteArray encode() const;

    friend bool operator==(const DiagnosticEvent&, const DiagnosticEvent&) = default;
};

// The digit code the PBX reports: 1..9 as they are, 10 for '0'.
int digitCode(char digit);

} // namespace pbxsim
