/*
 * Builds the terminal grid: eight rows from kGridRows against eight terminal columns. Each row
 * gives a caption, an object-name prefix, a way to render one cla_teg and a widest sample text.
 * The constructor lays out the labels, gives every cell one width taken from the samples and shows
 * the aliases once. After that, one timer rewrites the other rows from the referenced terminals
 * every 500 ms, and another runs the injected clearing callback every minute. The terminal array
 * is held by reference, so it must outlive the dialog.
 */
#include "frm_eg.h"

#include "accessible_text.h"
#include "call_log.h"
#include "clock.h"
#include "content_width.h"
#include "text_routines.h"
#include "ui_fonts.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tarvo {

namespace {

// 500 ms gives two refreshes a second, and 60000 ms checks for old calls once a minute.
constexpr int kUpdateMs = 500;
constexpr int kClearMs = 60000;

QString two(qint64 value)
{
    // Values are narrowed to int16 for zwei_ziffern. The callers pass date parts, time parts and
    // the parts of a duration.
    return zwei_ziffern(static_cast<std::int16_t>(value));
}

QString direction(const cla_teg& t, QChar)
{
    // A terminal without a begin has no call to show, so its direction, date and begin cells stay
    // blank. A true dir means an outgoing call.
    if (!t.beginn)
        return QString();
    return t.dir ? QStringLiteral("Out") : QStringLiteral("In");
}

QString date(const cla_teg& t, QChar)
{
    if (!t.beginn)
        return QString();
    const QDate d = t.beginn->date();
    // The day and month go through two, and the year is written as QString::number gives it.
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
    // A duration needs both a begin and a duration, otherwise the cell is blank.
    if (!t.beginn || !t.dauer)
        return QString();
    const qint64 d = *t.dauer;
    // Seconds are split into hours, minutes and seconds. For example, 3725 gives 3725/3600 = 1,
    // (3725/60)%60 = 62%60 = 2 and 3725%60 = 5, so the parts are 1, 2 and 5.
    return two(d / 3600) + QLatin1Char(':') + two((d / 60) % 60) + QLatin1Char(':') + two(d % 60);
}

QString cost(const cla_teg& t, QChar decimalPoint)
{
    // Unlike the duration row, the cost cell needs only a duration, not a begin.
    if (!t.dauer)
        return QString();
    return callCost(t).format(2, decimalPoint, 1);
}

// These values index both kGridRows and the first dimension of m_cells, so their order must match
// the table below.
enum Row { Alias, Wahl, Status, Richtung, Datum, Beginn, Dauer, Kosten };

// What a row must have room for: its widest text in the cells' font.
struct Widest {
    // The terminals supply the aliases, metrics is the cells' font, and decimalPoint is the same
    // one the cost text uses, so the measured width fits the shown text.
    const frm_eg::Terminals& terminals;
    const QFontMetrics& metrics;
    QChar decimalPoint;
};

QString widestAlias(const Widest& w)
{
    // The alias width depends on the configured aliases and is measured once, when the dialog is
    // built.
    QStringList aliases;
    for (const cla_teg& t : w.terminals)
        aliases << t.alias;
    return widestText(w.metrics, aliases);
}

QString widestTime(const Widest& w)
{
    // Beginn and Dauer share this sample because both are written in the same hh:mm:ss form.
    return widestDigitsLike(w.metrics, QStringLiteral("00:00:00"));
}

// caption is the left-hand label and also feeds the accessible name. prefix plus the column index
// makes the object name, for example "dau_2" for Dauer in column 2. text renders a cell, and
// widest gives the sample used for sizing.
struct GridRow {
    const char* caption;
    const char* prefix;
    QString (*text)(const cla_teg&, QChar decimalPoint);
    QString (*widest)(const Widest&);
};

// In Row order, top to bottom.
const std::array<GridRow, frm_eg::kRows> kGridRows = {{
    {"Alias:", "a_", [](const cla_teg& t, QChar) { return t.alias; }, widestAlias},
    {"Wahl:", "w_", [](const cla_teg& t, QChar) { return t.wahl; },
     [](const Widest& w) { return widestDigits(w.metrics, kLongestNumber); }},
    {"Status:", "sta_", [](const cla_teg& t, QChar) { return t.returnstatus(); },
     // Every path at once, as returnstatus writes them.
     [](const Widest&) { return QStringLiteral("I0 I1 I2 A0 A1 "); }},
    {"Richtung:", "r_", direction, [](const Widest&) { return QStringLiteral("Out"); }},
    {"Datum:", "d_", date, [](const Widest& w) { return widestDigitsLike(w.metrics, QStringLiteral("00.00.0000")); }},
    {"Beginn:", "b_", begin, widestTime},
    {"Dauer:", "dau_", duration, widestTime},
    {"Kosten (€):", "k_", cost, [](const Widest& w) { return widestCallCost(w.decimalPoint, 1); }},
}};


} // namespace

// The decimal point is taken once from callLogLocale, so the cost text and its width sample use
// the same character.
frm_eg::frm_eg(const Terminals& terminals, std::function<void()> clearOldCalls, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_terminals(terminals)
    , m_clearOldCalls(std::move(clearOldCalls))
    , m_decimalPoint(callLogLocale().decimalPoint().at(0))
{
    setObjectName(QStringLiteral("frm_eg"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Endgeräte"));

    auto* layout = new QVBoxLayout(this);
    auto* frame = new QGroupBox(this);
    auto* grid = new QGridLayout(frame);
    for (int c = 0; c < kColumns; ++c) {
        // Column c shows terminal 21 + c: column 0 is 21 and column 7 is 28.
        auto* header = new QLabel(QString::number(21 + c), frame);
        header->setAlignment(Qt::AlignCenter);
        grid->addWidget(header, 0, c + 1);
    }
    for (int r = 0; r < kRows; ++r) {
        grid->addWidget(new QLabel(QString::fromUtf8(kGridRows[r].caption), frame), r + 1, 0);
        for (int c = 0; c < kColumns; ++c) {
            auto* cell = new QLabel(frame);
            cell->setObjectName(QString::fromLatin1(kGridRows[r].prefix) + QString::number(c));
            cell->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            grid->addWidget(cell, r + 1, c + 1);
            m_cells[r][c] = cell;
        }
    }
    // One width for every cell: the columns stay even and each holds the
    // widest thing any row can show.
    const QLabel& anyCell = *m_cells[0][0];
    // All cells are made the same way, so the first cell's font metrics stand for every cell.
    const Widest widest{m_terminals, anyCell.fontMetrics(), m_decimalPoint};
    QStringList samples;
    for (const GridRow& row : kGridRows)
        samples << row.widest(widest);
    // The one width fits the widest of all eight row samples.
    const int cellWidth = labelWidthFor(anyCell, samples);
    for (const auto& row : m_cells)
        for (QLabel* cell : row)
            cell->setFixedWidth(cellWidth);
    layout->addWidget(frame);

    m_cancel = new QPushButton(QStringLiteral("Schließen"), this);
    m_cancel->setObjectName(QStringLiteral("but_cancel"));
    m_cancel->setFont(dialogFont());
    // As the default button, Schließen is pressed by Enter.
    m_cancel->setDefault(true);
    connect(m_cancel, &QPushButton::clicked, this, &QWidget::close);
    layout->addWidget(m_cancel, 0, Qt::AlignHCenter);

    // The aliases change only in the configuration, not while this is open.
    for (int c = 0; c < kColumns; ++c)
        showCell(Alias, c);
    // The other rows are filled at once, so the dialog does not open blank for the first half
    // second.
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
    // With a fixed size constraint the dialog takes its layout's size and cannot be resized by the
    // user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void frm_eg::showCell(int row, int column)
{
    // The column indexes the terminal array directly, so column 0 is terminal 21.
    const cla_teg& t = m_terminals[static_cast<std::size_t>(column)];
    // The accessible name combines the terminal number 21 + column with the row caption passed
    // through withoutColon. The shown text comes from the row's text function.
    showValue(*m_cells[row][column],
              QStringLiteral("Endgerät %1, %2").arg(21 + column).arg(withoutColon(QString::fromUtf8(kGridRows[row].caption))),
              kGridRows[row].text(t, m_decimalPoint));
}

void frm_eg::refresh()
{
    // Each tick rewrites every cell except the Alias row, whether or not its value changed.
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
    // The dialog clears nothing itself; it only runs the callback it was given.
    m_clearOldCalls();
}

void frm_eg::keyPressEvent(QKeyEvent* event)
{
    // Escape clicks Schließen, so it takes the same close path as a mouse click, and closing
    // deletes the dialog.
    if (event->matches(QKeySequence::Cancel)) {
        m_cancel->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace tarvo
