#pragma once

#include <QString>

namespace tarvo {

// True when the system refuses this user read and write access to the file
// (EACCES), as opposed to a device that is busy or gone.
bool deviceAccessDenied(const QString& path);

// The name of the group that owns the file; empty if it cannot be found.
QString deviceFileGroup(const QString& path);

// False when the file is certainly no serial device: a folder, a plain
// file, /dev/null. True for a terminal, and when it cannot be told.
bool mayBeSerialDevice(const QString& path);

} // namespace tarvo
