#include "lamp_frame.h"

#include "accessible_text.h"
#include "lamp_pair.h"

#include <QGridLayout>
#include <QLabel>

namespace tarvo {

LampFrame::LampFrame(const QString& title, QWidget* parent) : QGroupBox(title, parent), m_grid(new QGridLayout(this))
{
}

LampPair* LampFrame::addLamp(const QString& caption, const QString& name)
{
    m_grid->addWidget(new QLabel(caption, this), m_rows, 0);
    auto* lamp = new LampPair(name, this);
    lamp->setAccessibleCaption(withoutColon(caption));
    m_grid->addWidget(lamp, m_rows, 1);
    // The rows stay together at the top; the empty row below takes the room.
    m_grid->setRowStretch(m_rows, 0);
    ++m_rows;
    m_grid->setRowStretch(m_rows, 1);
    return lamp;
}

} // namespace tarvo
