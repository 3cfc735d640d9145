/*
 * Draws the demo's calls from one seeded generator. next() checks which terminals, lines and paths
 * are free, weighs the call kinds that fit, and fills in terminals, digits and durations.
 * firstGapMs() and nextGapMs() give the delays between call starts. Every value comes from
 * m_random in a fixed order of draws, so changing that order or the number of draws changes the
 * calls a seed produces.
 */
#include "pbxsim/RandomCalls.h"

#include <algorithm>
#include <cmath>

namespace pbxsim {

namespace {

// The first gap is uniform between half a second and three seconds.
constexpr int kFirstGapMinMs = 500;
constexpr int kFirstGapMaxMs = 3000;

// Relative frequency of the kinds, when all fit.
constexpr int kWeightOutgoing = 5;
constexpr int kWeightIncoming = 3;
constexpr int kWeightInternal = 2;

template <std::size_t N>
int countFree(const std::array<bool, N>& busy)
{
    return static_cast<int>(std::count(busy.begin(), busy.end(), false));
}

} // namespace

RandomCalls::RandomCalls(double callsPerMinute, quint32 seed)
    : m_random(seed)
    , m_meanGapMs(60000.0 / callsPerMinute)
{
}

int RandomCalls::between(int low, int high)
{
    // bounded(n) yields 0 to n-1, so the +1 makes high inclusive: between(0, 9) asks for
    // bounded(10) and returns 0 to 9.
    return low + static_cast<int>(m_random.bounded(static_cast<quint32>(high - low + 1)));
}

qint64 RandomCalls::firstGapMs()
{
    return between(kFirstGapMinMs, kFirstGapMaxMs);
}

qint64 RandomCalls::nextGapMs()
{
    const double u = m_random.generateDouble(); // [0, 1)
    // Inverse-transform sampling of an exponential: u in [0, 1) keeps log1p(-u) finite. At 2 calls
    // per minute the mean is 30000 ms, and u = 0.5 gives ln 2 · 30000 ≈ 20794 ms; the result is at
    // least 1 ms.
    return std::max<qint64>(1, std::llround(-std::log1p(-u) * m_meanGapMs));
}

QList<int> RandomCalls::pickDistinct(QList<int> from, int count)
{
    QList<int> picked;
    // Taking from the copy means no entry is picked twice; if from runs out, fewer than count come
    // back.
    while (picked.size() < count && !from.isEmpty())
        picked.append(from.takeAt(between(0, static_cast<int>(from.size()) - 1)));
    return picked;
}

int RandomCalls::talkMs()
{
    // Mostly short calls, some long ones.
    return between(0, 9) < 7 ? between(4000, 30000) : between(30000, 150000);
}

QByteArray RandomCalls::externalNumber()
{
    // "0" for the exchange line, then a number that doesn't start with 0.
    QByteArray digits("0");
    // The number is 2 digits plus 3 to 9 more, so 5 to 11 digits in all.
    digits.append(static_cast<char>('1' + between(0, 8)));
    const int rest = between(3, 9);
    for (int i = 0; i < rest; ++i)
        digits.append(static_cast<char>('0' + between(0, 9)));
    return digits;
}

std::optional<Call> RandomCalls::next(const PbxState& state)
{
    QList<int> freeTerminals;
    for (int t = 0; t < kTerminalCount; ++t) {
        if (!state.terminalBusy[t])
            freeTerminals.append(t);
    }
    const int terminals = static_cast<int>(freeTerminals.size());
    const bool line = countFree(state.lineBusy) > 0;
    const bool path = countFree(state.pathBusy) > 0;

    const int outgoing = terminals >= 1 && line && path ? kWeightOutgoing : 0;
    const int incoming = terminals >= 1 && line ? kWeightIncoming : 0;
    const int internal = terminals >= 2 && path ? kWeightInternal : 0;
    if (outgoing + incoming + internal == 0)
        return std::nullopt;

    // These are drawn before the kind is chosen, so both draws happen for every call, including
    // incoming ones that ignore them.
    const Dialling dialling = between(0, 1) == 0 ? Dialling::Pulse : Dialling::Tone;
    const int digitGapMs = between(150, 300);
    // With everything free the weights sum to 10: roll 0 to 4 gives outgoing, 5 to 7 incoming, 8
    // to 9 internal. A kind that doesn't fit has weight 0 and is never chosen.
    int roll = between(0, outgoing + incoming + internal - 1);
    if ((roll -= outgoing) < 0) {
        OutgoingCall c;
        c.terminal = pickDistinct(freeTerminals, 1).first();
        c.digits = externalNumber();
        c.dialling = dialling;
        c.digitGapMs = digitGapMs;
        c.talkMs = talkMs();
        return c;
    }
    if ((roll -= incoming) < 0) {
        IncomingCall c;
        c.ringing = pickDistinct(freeTerminals, between(1, std::min(3, terminals)));
        c.ringMs = between(2000, 12000);
        // 85 of the 100 values are answered; the other 15 ring out with no answer.
        if (between(0, 99) >= 15) { // some callers give up
            c.answeredBy = c.ringing.at(between(0, static_cast<int>(c.ringing.size()) - 1));
            c.talkMs = talkMs();
        }
        return c;
    }
    const QList<int> pair = pickDistinct(freeTerminals, 2);
    InternalCall c;
    c.from = pair[0];
    c.to = pair[1];
    c.dialling = dialling;
    c.digitGapMs = digitGapMs;
    c.ringMs = between(2000, 8000);
    c.talkMs = talkMs();
    return c;
}

} // namespace pbxsim
