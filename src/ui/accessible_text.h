#pragma once

#include <QString>

class QLabel;

namespace tarvo {

// A label that shows a value (a grid cell) reads to a screen reader as its
// text alone, so 35 cells would all sound alike. This shows the value and
// names the label with what it is and what it shows: "Kanal 1, Gerät: 23".
void showValue(QLabel& label, const QString& what, const QString& value);

// "Wahl:" as a caption, "Wahl" inside a name.
QString withoutColon(const QString& caption);

} // namespace tarvo
