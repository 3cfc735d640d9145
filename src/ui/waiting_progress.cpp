/*
 * Drives Progress through a frm_warten window that begin makes on first use or reuses and shows;
 * setValue forwards to it, and end hides it and deletes it later.
 */
#include "waiting_progress.h"

#include "frm_warten.h"

namespace tarvo {

WaitingProgress::~WaitingProgress()
{
    // m_window is a QPointer, so a window already destroyed along with its owner reads as null
    // here.
    delete m_window;
}

void WaitingProgress::begin(int maximum, int value)
{
    m_maximum = maximum;
    m_value = value;
    if (!m_window) {
        m_window = new frm_warten(m_owner);
        m_window->setObjectName(QStringLiteral("frm_warten"));
    }
    m_window->setMaximum(maximum);
    m_window->setValue(value);
    m_window->show();
}

void WaitingProgress::setValue(int value)
{
    m_value = value;
    if (m_window)
        m_window->setValue(value);
}

void WaitingProgress::end()
{
    if (m_window) {
        m_window->hide();
        m_window->deleteLater();
        m_window = nullptr;
    }
}

} // namespace tarvo
