#pragma once

#include "live_feed.h"

#include <QByteArray>

namespace tarvo {

// The "Live" page's content as the server draws it first: the grid of the
// connection paths, the lamps and the event list. The page's script keeps
// it current from the stream.
QByteArray liveBody(const LiveSnapshot& snapshot);

// The snapshot as one JSON object, for the stream.
QByteArray liveJson(const LiveSnapshot& snapshot);

} // namespace tarvo
