#pragma once

#include <QStringList>

namespace tarvo {

// Programs that show the system's hardware and software, tried in order
// where there is no msinfo32.
QStringList defaultSystemInfoPrograms();

// Starts the system information program and returns at once; false when
// there is none or it did not start. On Windows this is msinfo32 and the
// candidates are not used.
bool startSystemInfo(const QStringList& candidates);

} // namespace tarvo
