#pragma once

#include "packet.h"

#include <QString>

namespace tarvo {

// The debug log's name of a received message (first packet, and for a
// diagnostic message the second), read from the message and event tables;
// empty for a message the log does not name.
QString debugLogName(const Bytes8& message);

} // namespace tarvo
