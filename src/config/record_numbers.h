#pragma once

#include <QString>

namespace tarvo {

// How a field's digits come back from the PBX. A number (an MSN, a call
// forwarding number) loses every F when it is read, as F fills its unused
// places, so an F typed into it would vanish; a PIN keeps its four places,
// F included.
enum class DigitField { Number, Pin };

// Checks a number typed into a configuration dialog before it is taken over
// into a record: the writer would send a character other than a hexadecimal
// digit as digit 0 and drop what does not fit, and the reader drops a
// number's F, so the PBX would hold another number than the one on screen.
// `what` names the field for the user ("MSN 3", "PIN von Gerät 23"). Empty
// when the number fits.
QString numberProblem(const QString& what, const QString& number, int maxCharacters,
                      DigitField field = DigitField::Number);

} // namespace tarvo
