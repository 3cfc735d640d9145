#pragma once

#include <QtGlobal>

namespace tarvo {

// Takes the open device for this descriptor alone. The toolkit's lock file
// is named after the name the device was opened by, so two programs that
// reach one device by different names (a link in /dev/serial/by-id, the
// device file itself) would both get it. This lock is on the device behind
// the descriptor, whatever name led there. False when another open file
// holds it.
bool lockDevice(qintptr handle);

} // namespace tarvo
