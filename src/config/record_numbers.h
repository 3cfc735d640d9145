#pragma once

#include <QString>

namespace tarvo {

// Checks a number typed into a configuration dialog before it is taken over
// into a record: the writer would send a character other than 0-9, A-F (in
// either case) as digit 0 and drop what does not fit, so the PBX would get
// another number than the one on screen. `what` names the field for the
// user ("MSN 3", "PIN von Gerät 23"). Empty when the number fits.
QString numberProblem(const QString& what, const QString& number, int maxCharacters);

} // namespace tarvo
