#include "frm_eg.h"

#include "accessible_text.h"
#include "call_log.h"
#include "clock.h"
#include "text_routines.h"
#include "ui_fonts.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tarvo {

namespace {

constexpr QSize kWindowSize(753, 360);
constexpr int kCellWidth = 76;
constexpr int kUpdateMs = 500;
constexpr int kClearMs = 60000;

QString two(qint64 value)
{
    return zwei_ziffern(static_cast<std::int16_t>(value));
}

QString direction(const cla_teg& t, QChar)
{
    if (!t.beginn)
        return QString();
    return t.dir ? QStringLiteral("Out") : QStringLiteral("In");
}

QString date(const cla_teg& t, QChar)
{
    if (!t.beginn)
        return QString();
    const QDate d = t.beginn->date();
    return two(d.day()) + QLatin1Char('.') + two(d.month()) + QLatin1Char('.') + QString::number(d.year());
}

QString begin(const cla_teg& t, QChar)
{
    if (!t.beginn)
        return QString();
    const QTime time = t.beginn->time();
    return two(time.hour()) + QLatin1Char(':') + two(time.minute()) + QLatin1Char(':') + two(time.second());
}

QString duration(const cla_teg& t, QChar)
{
    if (!t.beginn || !t.dauer)
        return QString();
    const qint64 d = *t.dauer;
    return two(d / 3600) + QLatin1Char(':') + two((d / 60) % 60) + QLatin1Char(':') + two(d % 60);
}

QString cost(const cla_teg& t, QChar decimalPoint)
{
    if (!t.dauer)
        return QString();
    return callCost(t).format(2, decimalPoint, 1);
}

enum Row { Alias, Wahl, Status, Richtung, Datum, Beginn, Dauer, Kosten };

struct GridRow {
    const char* caption;
    const char* prefix;
    QString (*text)(const cla_teg&, QChar decimalPoint);
};

// In Row order, top to bottom.
const std::array<GridRow, frm_eg::kRows> kGridRows = {{
    {"Alias:", "a_", [](const cla_teg& t, QChar) { return t.alias; }},
    {"Wahl:", "w_", [](const cla_teg& t, QChar) { return t.wahl; }},
    {"Status:", "sta_", [](const cla_teg& t, QChar) { return t.returnstatus(); }},
    {"Richtung:", "r_", direction},
    {"Datum:", "d_", date},
    {"Beginn:", "b_", begin},
    {"Dauer:", "dau_", duration},
    {"Kosten (€):", "k_", cost},
}};


} // namespace

frm_eg::frm_eg(const Terminals& terminals, std::function<void()> clearOldCalls, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_terminals(terminals)
    , m_clearOldCalls(std::move(clearOldCalls))
    , m_decimalPoint(callLogLocale().decimalPoint().at(0))
{
    setObjectName(QStringLiteral("frm_eg"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Endgeräte"));
    setFixedSize(kWindowSize);

    auto* layout = new QVBoxLayout(this);
    auto* frame = new QGroupBox(this);
    auto* grid = new QGridLayout(frame);
    for (int c = 0; c < kColumns; ++c) {
        auto* header = new QLabel(QString::number(21 + c), frame);
        header->setAlignment(Qt::AlignCenter);
        grid->addWidget(header, 0, c + 1);
    }
    for (int r = 0; r < kRows; ++r) {
        grid->addWidget(new QLabel(QString::fromUtf8(kGridRows[r].caption), frame), r + 1, 0);
        for (int c = 0; c < kColumns; ++c) {
            auto* cell = new QLabel(frame);
            cell->setObjectName(QString::fromLatin1(kGridRows[r].prefix) + QString::number(c));
            cell->setFixedWidth(kCellWidth);
            cell->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            grid->addWidget(cell, r + 1, c + 1);
            m_cells[r][c] = cell;
        }
    }
    layout->addWidget(frame);

    m_cancel = new QPushButton(QStringLiteral("Schließen"), this);
    m_cancel->setObjectName(QStringLiteral("but_cancel"));
    m_cancel->setFont(dialogFont());
    m_cancel->setDefault(true);
    connect(m_cancel, &QPushButton::clicked, this, &QWidget::close);
    layout->addWidget(m_cancel, 0, Qt::AlignHCenter);

    // The aliases change only in the configuration, not while this is open.
    for (int c = 0; c < kColumns; ++c)
        showCell(Alias, c);
    refresh();

    m_update = new QTimer(this);
    m_update->setObjectName(QStringLiteral("tim_update"));
    m_update->setInterval(kUpdateMs);
    connect(m_update, &QTimer::timeout, this, &frm_eg::refresh);
    m_update->start();

    m_clear = new QTimer(this);
    m_clear->setObjectName(QStringLiteral("tim_clear"));
    m_clear->setInterval(kClearMs);
    connect(m_clear, &QTimer::timeout, this, &frm_eg::clearOldCalls);
    m_clear->start();
}

void frm_eg::showCell(int row, int column)
{
    const cla_teg& t = m_terminals[static_cast<std::size_t>(column)];
    showValue(*m_cells[row][column],
              QStringLiteral("Endgerät %1, %2").arg(21 + column).arg(withoutColon(QString::fromUtf8(kGridRows[row].caption))),
              kGridRows[row].text(t, m_decimalPoint));
}

void frm_eg::refresh()
{
    for (int row : {Wahl, Status, Richtung})
        for (int c = 0; c < kColumns; ++c)
            showCell(row, c);
    for (int c = 0; c < kColumns; ++c)
        for (int row : {Datum, Beginn, Dauer})
            showCell(row, c);
    for (int c = 0; c < kColumns; ++c)
        showCell(Kosten, c);
}

void frm_eg::clearOldCalls()
{
    m_clearOldCalls();
}

void frm_eg::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Cancel)) {
        m_cancel->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace tarvo
