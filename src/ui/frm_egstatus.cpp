/*
 * Shows one label per terminal 21..28 with its status number. A timer owned by the dialog re-reads
 * the status from the referenced array every 500 ms. The array is held by reference, so it must
 * outlive the dialog.
 */
#include "frm_egstatus.h"

#include "accessible_text.h"

#include <QGridLayout>
#include <QLabel>
#include <QTimer>

namespace tarvo {

namespace {

QString statusName(int terminal)
{
    // Index 0 gives "Status Endgerät 21" and index 7 gives "Status Endgerät 28".
    return QStringLiteral("Status Endgerät %1").arg(21 + terminal);
}

constexpr QSize kWindowSize(168, 243);
constexpr int kUpdateMs = 500;

} // namespace

frm_egstatus::frm_egstatus(const Terminals& terminals, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_terminals(terminals)
{
    setObjectName(QStringLiteral("frm_egstatus"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("egt-Status"));
    // The window has one fixed size and cannot be resized.
    setFixedSize(kWindowSize);

    auto* grid = new QGridLayout(this);
    for (int i = 0; i < kTerminals; ++i) {
        grid->addWidget(new QLabel(QString::number(21 + i) + QLatin1Char(':'), this), i, 0);
        auto* status = new QLabel(this);
        status->setObjectName(QStringLiteral("sta_%1").arg(i));
        // Empty until the first tick, as the window has always opened.
        showValue(*status, statusName(i), QString());
        grid->addWidget(status, i, 1);
        m_status[static_cast<std::size_t>(i)] = status;
    }
    // Only the status column stretches, so the terminal numbers keep their narrow column.
    grid->setColumnStretch(1, 1);

    auto* timer = new QTimer(this);
    timer->setObjectName(QStringLiteral("Timer1"));
    timer->setInterval(kUpdateMs);
    connect(timer, &QTimer::timeout, this, &frm_egstatus::refresh);
    timer->start();
}

void frm_egstatus::refresh()
{
    for (int i = 0; i < kTerminals; ++i)
        showValue(*m_status[static_cast<std::size_t>(i)], statusName(i),
                  QString::number(m_terminals[static_cast<std::size_t>(i)].status));
}

} // namespace tarvo
