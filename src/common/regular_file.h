#pragma once

#include <QByteArray>
#include <QString>

namespace tarvo {

// Appends bytes to the file at path, creating it, without ever waiting: a
// FIFO, a device, a socket or a folder there is refused before anything is
// written, so no reader or device can hold the caller. The bytes go in
// whole or not at all. Empty when they are written, else why not, as a
// German text for a message.
QString appendToRegularFile(const QString& path, const QByteArray& bytes);

} // namespace tarvo
