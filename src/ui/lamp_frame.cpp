#include "lamp_frame.h"

#include "lamp_pair.h"

#include <QGridLayout>
#include <QLabel>

namespace tarvo {

LampFrame::LampFrame(const QString& title, std::span<const LampRow> rows, QWidget* parent)
    : QGroupBox(title, parent)
{
    auto* grid = new QGridLayout(this);
    int r = 0;
    for (const LampRow& row : rows) {
        grid->addWidget(new QLabel(QString::fromUtf8(row.caption), this), r, 0);
        const QString name = QString::fromLatin1(row.name);
        auto* lamp = new LampPair(name, this);
        lamp->setGreen(row.green);
        grid->addWidget(lamp, r, 1);
        m_lamps.insert(name, lamp);
        ++r;
    }
    grid->setRowStretch(r, 1);
}

} // namespace tarvo
