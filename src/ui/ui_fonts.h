#pragma once

#include <QFont>
#include <QFontDatabase>

namespace tarvo {

// The named font at the given size where the system has it, else the
// system's font of the given kind at that size, so a Windows font name
// does not leave Linux with whatever the matcher picks.
QFont fontOr(const QString& family, qreal pointSize, QFontDatabase::SystemFont fallback);

// The lists and headings whose columns must line up.
QFont fixedFont(qreal pointSize);

// Buttons drawn in the Windows dialog font.
QFont dialogFont();

} // namespace tarvo
