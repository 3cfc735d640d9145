#pragma once

#include "debug_window.h"

namespace tarvo {

class Receiver;

// "Anlagenmeldungen": every packet read from the PBX in hex, a message's
// second packet in a column of its own.
class frm_debugraw : public DebugWindow {
    Q_OBJECT
public:
    explicit frm_debugraw(Receiver& receiver, QWidget* parent = nullptr);
};

} // namespace tarvo
