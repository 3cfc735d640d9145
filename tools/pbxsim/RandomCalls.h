#pragma once

#include "pbxsim/Call.h"
#include "pbxsim/PbxState.h"

#include <QRandomGenerator>

#include <optional>

namespace pbxsim {

// Invents calls for the demo: arrivals at random with a given mean rate,
// mixed kinds, random free terminals, talk from a few seconds to a couple
// of minutes. The same seed gives the same calls for the same PBX states.
class RandomCalls
{
public:
    RandomCalls(double callsPerMinute, quint32 seed);

    // The first call comes soon, so a demo shows traffic within seconds.
    qint64 firstGapMs();
    // Between call starts: exponential, as independent callers would be.
    qint64 nextGapMs();
    // A call that fits what is free now, or nothing if no kind fits.
    std::optional<Call> next(const PbxState& state);

private:
    int between(int low, int high); // inclusive
    QList<int> pickDistinct(QList<int> from, int count);
    int talkMs();
    QByteArray externalNumber();

    QRandomGenerator m_random;
    double m_meanGapMs;
};

} // namespace pbxsim
