/*
 * Implements Progress with a FrmWarten window made on the first begin and reused until end, which
 * hides it, schedules its deletion and forgets it, so the next begin makes a new one.
 */
#include "warten_progress.h"

#include "frm_warten.h"

namespace tarvo {

WartenProgress::~WartenProgress()
{
    delete m_window;
}

void WartenProgress::begin(int maximum, int value)
{
    m_maximum = maximum;
    m_value = value;
    if (!m_window) {
        m_window = new FrmWarten(m_owner);
        m_window->setObjectName(QStringLiteral("frm_warten"));
    }
    m_window->setMaximum(maximum);
    m_window->setValue(value);
    m_window->show();
}

void WartenProgress::setValue(int value)
{
    m_value = value;
    if (m_window)
        m_window->setValue(value);
}

void WartenProgress::end()
{
    if (m_window) {
        m_window->hide();
        m_window->deleteLater();
        m_window = nullptr;
    }
}

} // namespace tarvo
