/*
 * A wait dialog: a larger centred "Bitte warten..." above a progress bar that starts at 0, with
 * setMaximum and setValue passed straight to the bar.
 */
#include "frm_warten.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace tarvo {

// No close-button hint among the flags, so the title bar offers no way to close it; whoever opened
// it has to close it.
frm_warten::frm_warten(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_bar(new QProgressBar(this))
{
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("Bitte warten..."), this);
    QFont font = label->font();
    font.setPointSize(12);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    m_bar->setObjectName(QStringLiteral("pbar"));
    m_bar->setMinimumWidth(260);
    m_bar->setValue(0);
    layout->addWidget(m_bar);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void frm_warten::setMaximum(int maximum)
{
    m_bar->setMaximum(maximum);
}

void frm_warten::setValue(int value)
{
    m_bar->setValue(value);
}

} // namespace tarvo
