#include "pbxsim/Caller.h"

#include <iterator>

namespace pbxsim {

Caller plausibleCaller(int callNumber)
{
    static const char* const kAreaCodes[] = {"030", "040", "089", "0221", "069", "0711", "0351", "0511"};
    constexpr int kAreaCount = static_cast<int>(std::size(kAreaCodes));
    const quint32 n = static_cast<quint32>(callNumber);
    // A multiplicative hash spreads consecutive calls over the whole range,
    // so neighbouring calls don't look alike.
    const quint32 subscriber = 2000000 + (n * 2654435761u) % 8000000;
    QByteArray digits(kAreaCodes[n % kAreaCount]);
    digits.append(QByteArray::number(subscriber));
    return Caller::withNumber(digits);
}

} // namespace pbxsim
