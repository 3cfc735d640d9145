#pragma once

#include "serial_device.h"

#include <QString>

namespace tarvo {

// What the user reads when a device cannot be opened: which device, why,
// and what helps.

// The device file is refused: which group to join and how.
QString permissionDeniedText(const QString& path, const SerialDevice::OpenResult& result);

// A device the system reports as not found: the device and the cause in
// words where the file is missing ("Die Gerätedatei /dev/ttyUSB7 gibt es
// nicht. Ist der USB-Adapter eingesteckt?"), else the platform's words.
QString missingDeviceText(const QString& path, const QString& description);

// Another program has the device open: most likely a second Tarvo.
QString busyDeviceText(const QString& path);

// The file is no serial device (/dev/null, a folder, a plain file).
QString notSerialDeviceText(const QString& path);

// The sentence that says a device is tried again every `intervalMs`.
QString retryText(int intervalMs);

} // namespace tarvo
