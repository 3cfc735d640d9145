#include "frm_egstatus.h"

#include <QGridLayout>
#include <QLabel>
#include <QTimer>

namespace tarvo {

namespace {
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
    setFixedSize(kWindowSize);

    auto* grid = new QGridLayout(this);
    for (int i = 0; i < kTerminals; ++i) {
        grid->addWidget(new QLabel(QString::number(21 + i) + QLatin1Char(':'), this), i, 0);
        auto* status = new QLabel(this);
        status->setObjectName(QStringLiteral("sta_%1").arg(i));
        grid->addWidget(status, i, 1);
        m_status[static_cast<std::size_t>(i)] = status;
    }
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
        m_status[static_cast<std::size_t>(i)]->setText(
            QString::number(m_terminals[static_cast<std::size_t>(i)].status));
}

} // namespace tarvo
