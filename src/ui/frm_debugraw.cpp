/*
 * Shows every packet the receiver reads: each packetRead becomes one line through debugRawLine and
 * is added to a DebugWindow.
 */
#include "frm_debugraw.h"

#include "debug_lines.h"
#include "receiver.h"

namespace tarvo {

namespace {
const DebugWindow::Look kLook{"frm_debugraw", "Anlagenmeldungen", "lis_debugraw", "Empfangene Pakete", true};
} // namespace

frm_debugraw::frm_debugraw(Receiver& receiver, QWidget* parent)
    : DebugWindow(kLook, parent)
{
    connect(&receiver, &Receiver::packetRead, this, [this](const Bytes8& bytes) { addLine(debugRawLine(bytes)); });
}

} // namespace tarvo
