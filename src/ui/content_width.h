#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

class QFontMetrics;
class QLabel;
class QLineEdit;

namespace tarvo {

// Fields are as wide as the widest text they must hold, measured in their
// own font, so they hold it at any scaling of the screen.

// The longest number a call shows or the PBX keeps (a forwarding target).
inline constexpr int kLongestNumber = 20;

// `count` times the digit the font draws widest.
QString widestDigits(const QFontMetrics& metrics, int count);

// `pattern` with each "0" replaced by the widest digit: "00.00.0000".
QString widestDigitsLike(const QFontMetrics& metrics, const QString& pattern);

// The amount with the most characters one call can cost (every unit the
// counter holds at the dearest factor, negative), as "##0.00" or, with three
// integer digits, "#00.00" would show it.
QString widestCallCost(QChar decimalPoint, int minIntegerDigits);

// The text of `texts` that is widest in `metrics`.
QString widestText(const QFontMetrics& metrics, const QStringList& texts);

// The width `label` needs to show each of `texts` whole: its frame, margin
// and indent and the text.
int labelWidthFor(const QLabel& label, const QStringList& texts);

// The width a line edit needs to show `text` whole, frame and margins included.
int lineEditWidthFor(const QLineEdit& box, const QString& text);

} // namespace tarvo
