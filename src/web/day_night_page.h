#pragma once

#include <QByteArray>

namespace tarvo {

// The "Tag/Nacht" page's contents: what is on and the button to switch;
// the question before switching (as the window asks it); what the PBX says
// afterwards.
QByteArray dayNightStateBody(bool night, const QByteArray& csrfToken);
QByteArray dayNightQuestionBody(bool night, const QByteArray& csrfToken);
QByteArray dayNightAnsweredBody(bool night);

} // namespace tarvo
