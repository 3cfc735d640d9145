#pragma once

#include "cla_teg.h"

#include <QList>
#include <QString>
#include <array>

namespace tarvo {

// The short text that announces an incoming exchange-line call, for
// example "Anruf auf Amt 1 für 22, 23 Büro von 0301234567": the line, the
// terminals it rang at (number, and alias when set), and the caller when
// one is known. `terminals` are indexes 0..7.
QString anrufmeldungText(int line, const QList<int>& terminals, const std::array<cla_teg, 8>& teg,
                         const QString& caller);

// The headline of that announcement: "Anruf auf Amt 1". `line` is 0 or 1.
QString anrufmeldungSummary(int line);

} // namespace tarvo
