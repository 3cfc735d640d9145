/*
 * Shows the call log as a fixed-size list in a fixed-width font, with one row per call. A row is
 * added, and the list scrolled down, whenever the CallLog emits callLogged. The list starts empty,
 * so only calls logged while the window exists appear. Column widths are set once at construction
 * from a synthetic call built to give the widest text in every column, and the list's size is then
 * fixed to fit them. The window deletes itself when closed.
 */
#include "frm_protokoll.h"

#include "call_log.h"
#include "charge_codec.h"
#include "charge_numbers.h"
#include "cla_teg.h"
#include "content_width.h"
#include "ui_fonts.h"

#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tarvo {

namespace {

constexpr int kListHeight = 459;
constexpr qreal kListPointSize = 8.25;

// A heading plus a function that turns a call's fields into that column's cell text. The order of
// kColumns is both the heading order and the cell order.
struct Column {
    const char* heading;
    QString (*text)(const CallLogFields&);
};

const std::array kColumns = {
    Column{"Datum", [](const CallLogFields& f) { return f.date; }},
    Column{"Start", [](const CallLogFields& f) { return f.time; }},
    Column{"Gerät", [](const CallLogFields& f) { return f.terminal + QStringLiteral(": ") + f.alias; }},
    Column{"Dauer", [](const CallLogFields& f) { return f.duration; }},
    Column{"Richtung", [](const CallLogFields& f) { return f.direction; }},
    Column{"Kosten", [](const CallLogFields& f) { return f.cost; }},
    Column{"Wahl", [](const CallLogFields& f) { return f.wahl; }},
};

// A call with the widest text every column can get; the font is of fixed
// width, so the count of characters is what matters.
cla_teg widestCall()
{
    cla_teg call;
    call.nr = 7;
    call.alias = QString(15, QLatin1Char('W'));
    call.beginn = QDateTime(QDate(2026, 12, 28), QTime(23, 58, 58));
    // 99 * 3600 + 59 * 60 + 59 = 359999 seconds, one second short of 100 hours.
    call.dauer = 99 * 3600 + 59 * 60 + 59;
    call.dir = true;
    // The most units a call can count, at the dearest factor, negative.
    call.kostensav = 0;
    call.kosten = kCounterMax;
    call.kfaktor = Currency() - kMaxCostFactor;
    call.wahl = QString(kLongestNumber, QLatin1Char('0'));
    return call;
}

QStringList columnTexts(const CallLogFields& call)
{
    QStringList texts;
    for (const Column& column : kColumns)
        texts << column.text(call);
    return texts;
}

} // namespace

frm_protokoll::frm_protokoll(CallLog& callLog, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_list(new QTreeWidget(this))
{
    setObjectName(QStringLiteral("frm_protokoll"));
    // Closing, by Schließen or by the title bar, deletes the window, and Qt drops the callLogged
    // connection along with it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Protokoll"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(7, 7, 7, 7);
    m_list->setObjectName(QStringLiteral("lis_protokoll"));
    m_list->setAccessibleName(QStringLiteral("Anrufprotokoll"));
    m_list->setFont(fixedFont(kListPointSize));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    QStringList headings;
    for (const Column& column : kColumns)
        headings << QString::fromUtf8(column.heading);
    m_list->setHeaderLabels(headings);
    m_list->header()->setSectionsMovable(false);
    fitColumns();
    layout->addWidget(m_list);

    auto* close = new QPushButton(QStringLiteral("Schließen"), this);
    close->setObjectName(QStringLiteral("but_close"));
    close->setFont(dialogFont());
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    layout->addWidget(close, 0, Qt::AlignHCenter);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(&callLog, &CallLog::callLogged, this, &frm_protokoll::addCall);
}

// The temporary row exists only while resizeColumnToContents measures; the widths stay after it is
// deleted.
void frm_protokoll::fitColumns()
{
    // The view measures the widest row as it would draw it, heading included.
    auto* widest = new QTreeWidgetItem(m_list, columnTexts(callLogFields(widestCall(), callLogLocale())));
    for (int c = 0; c < m_list->columnCount(); ++c)
        m_list->resizeColumnToContents(c);
    delete widest;
    // The width is the header length plus the vertical scroll bar width plus the frame on both
    // sides, so the columns fit without horizontal scrolling even once the scroll bar appears. The
    // height is fixed at kListHeight.
    const int frame = 2 * m_list->frameWidth();
    m_list->setFixedSize(m_list->header()->length() + m_list->verticalScrollBar()->sizeHint().width() + frame,
                         kListHeight);
}

// Rows are never removed. scrollToBottom keeps the newest call in view.
void frm_protokoll::addCall(const CallLogFields& call)
{
    new QTreeWidgetItem(m_list, columnTexts(call));
    m_list->scrollToBottom();
}

} // namespace tarvo
