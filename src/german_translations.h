#pragma once

class QCoreApplication;

namespace tarvo {

// The user interface is German whatever the user's locale: Qt's own texts
// (message-box buttons, the command-line help) are loaded in German too.
void installGermanTranslations(QCoreApplication& app);

} // namespace tarvo
