#pragma once

#include <QtGlobal>

namespace tarvo {

// What one browser may ask of the web interface before it is cut off.
struct ConnectionLimits {
    int maxConnections = 64;               // the setting WebVerbindungen
    qint64 maxRequestBytes = 64 * 1024;    // request line, headers and body together
    int requestTimeoutMs = 10'000;         // a begun request must be complete by then
    int idleTimeoutMs = 60'000;            // a kept-alive connection with nothing asked
    qint64 maxUnsentBytes = 1024 * 1024;   // a reader further behind is dropped
    int stalledWriteTimeoutMs = 60'000;    // a reader that takes nothing for this long is dropped
};

} // namespace tarvo
