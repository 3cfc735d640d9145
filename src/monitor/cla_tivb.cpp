#include "cla_tivb.h"

#include "clock.h"

namespace tarvo {

cla_tivb::cla_tivb(const Clock& clock, QObject* parent)
    : QObject(parent)
    , m_clock(clock)
{
}

void cla_tivb::setText(TivbRow row, const QString& text)
{
    QString& slot = m_texts[static_cast<int>(row)];
    if (slot == text)
        return;
    slot = text;
    emit textsChanged();
}

void cla_tivb::reset()
{
    status = Frei;
    eg = 8;
    wahl.clear();
    richtung = 2;
    startzeit = QDateTime();
    endzeit = QDateTime();
    dauer = 0;
    if (nummer < 0 || nummer > 4)
        return; // a path outside the grid has no column to clear
    for (int row = 0; row < kTivbRows; ++row)
        setText(static_cast<TivbRow>(row), QString());
}

} // namespace tarvo
