/*
 * Shows the diagnostic handlers' plain-text events: each debug_klar line is added to a DebugWindow
 * that kLook names and captions.
 */
#include "frm_debugklar.h"

#include "diagnostic_handlers.h"

namespace tarvo {

namespace {
const DebugWindow::Look kLook{"frm_debugklar", "Anlagenmeldungen - Klartext", "lis_debugklar", "Ereignisse im Klartext",
                              false};
} // namespace

frm_debugklar::frm_debugklar(DiagnosticHandlers& diagnose, QWidget* parent)
    : DebugWindow(kLook, parent)
{
    connect(&diagnose, &DiagnosticHandlers::debug_klar, this, &DebugWindow::addLine);
}

} // namespace tarvo
