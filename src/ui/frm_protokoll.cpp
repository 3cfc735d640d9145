#include "frm_protokoll.h"

#include "call_log.h"
#include "ui_fonts.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvo {

namespace {
constexpr QSize kWindowSize(375, 547);
constexpr QSize kListSize(361, 459);
// The blanks put each heading over its column of the call-log line.
constexpr char kHeading[] = "  Datum      Start     Gerät  Dauer    Wahl";
constexpr qreal kListPointSize = 8.25;
} // namespace

frm_protokoll::frm_protokoll(CallLog& callLog, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_list(new QListWidget(this))
{
    setObjectName(QStringLiteral("frm_protokoll"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Protokoll"));
    setFixedSize(kWindowSize);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(7, 7, 7, 7);
    auto* heading = new QLabel(QString::fromUtf8(kHeading), this);
    heading->setObjectName(QStringLiteral("lab_kopf"));
    heading->setFont(fixedFont(kListPointSize));
    heading->setTextFormat(Qt::PlainText);
    layout->addWidget(heading);

    m_list->setObjectName(QStringLiteral("lis_protokoll"));
    m_list->setAccessibleName(QStringLiteral("Anrufprotokoll"));
    m_list->setFont(fixedFont(kListPointSize));
    m_list->setFixedSize(kListSize);
    layout->addWidget(m_list);
    layout->addStretch(1);

    auto* close = new QPushButton(QStringLiteral("Schließen"), this);
    close->setObjectName(QStringLiteral("but_close"));
    close->setFont(dialogFont());
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    layout->addWidget(close, 0, Qt::AlignHCenter);

    connect(&callLog, &CallLog::callLogLine, this, &frm_protokoll::addLine);
}

void frm_protokoll::addLine(const QString& line)
{
    m_list->addItem(line);
    m_list->scrollToBottom();
}

} // namespace tarvo
