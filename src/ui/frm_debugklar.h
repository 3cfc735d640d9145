#pragma once

#include "debug_window.h"

namespace tarvo {

class DiagnosticHandlers;

// "Anlagenmeldungen - Klartext": the diagnostic events as plain text.
class frm_debugklar : public DebugWindow {
    Q_OBJECT
public:
    explicit frm_debugklar(DiagnosticHandlers& diagnose, QWidget* parent = nullptr);
};

} // namespace tarvo
