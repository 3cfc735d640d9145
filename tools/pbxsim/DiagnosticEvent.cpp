/*
 * Builds the four-byte DiagnosticEvent for each kind of switching event and encodes it as the two
 * packets the PBX sends for it.
 */
#include "pbxsim/DiagnosticEvent.h"

#include "pbxsim/Bytes.h"

namespace pbxsim {

namespace {

// 16 in the first packet, not the 3 of the host's multi-packet commands:
// that is what the real PBX sends.
constexpr int kControlDiagnosticFirst = 16;
constexpr int kTypeService = 221;
constexpr int kControlDiagnosticLast = 129;

// Each int is cast to quint8, so only its low 8 bits survive; for example, 256 becomes 0.
DiagnosticEvent make(EventCode code, int first, int second, int third)
{
    return {static_cast<quint8>(code), static_cast<quint8>(first), static_cast<quint8>(second),
        static_cast<quint8>(third)};
}

} // namespace

int digitCode(char digit)
{
    // '0' gives 10 and '7' gives 7. No check is made that digit really is a digit.
    return digit == '0' ? 10 : digit - '0';
}

DiagnosticEvent DiagnosticEvent::matrix(int column, int terminal, bool on)
{
    return make(EventCode::Matrix, column, terminal, on ? 1 : 0);
}

DiagnosticEvent DiagnosticEvent::ringing(int terminal, bool on)
{
    return make(EventCode::Ringing, terminal, 0, on ? 1 : 0);
}

DiagnosticEvent DiagnosticEvent::loop(int terminal, bool offHook)
{
    return make(EventCode::Loop, terminal, 0, offHook ? 1 : 0);
}

DiagnosticEvent DiagnosticEvent::pulseDigit(int terminal, char digit)
{
    return make(EventCode::PulseDigit, terminal, 0, digitCode(digit));
}

DiagnosticEvent DiagnosticEvent::toneDigit(int path, char digit)
{
    return make(EventCode::ToneDigit, path, 0, digitCode(digit));
}

DiagnosticEvent DiagnosticEvent::value(EventCode code, int value)
{
    return make(code, 0, 0, value);
}

QByteArray DiagnosticEvent::encode() const
{
    // First packet: 16, 221, code, first. Second packet: 129, second, third, 0. For example,
    // ringing(4, true) encodes as 16 221 3 4 129 0 1 0.
    return bytes({kControlDiagnosticFirst, kTypeService, code, first, kControlDiagnosticLast, second, third, 0});
}

} // namespace pbxsim
