#pragma once

#include <QString>

namespace tarvo {

// The configuration dialogs keep the PBX's short captions ("Geb.Imp.:",
// "Kombid.:", "3 Rufz."); their tool tips say in full what they mean.
// Empty for a caption without an abbreviation.
QString abbreviationTip(const QString& caption);

} // namespace tarvo
