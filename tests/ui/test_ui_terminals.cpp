// The terminal windows "Endgeräte" and "egt-Status" over a real Program:
// what they show of the terminals, when, and the clearing of old calls.
#include "frm_eg.h"
#include "frm_egstatus.h"
#include "ui_fixture.h"

#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace tarvo;
using tarvo::test::Fixture;

using Prepare = void (*)(cla_teg&, const QDateTime& now);
// Registers the function-pointer type so QTest data columns and QFETCH can carry it; each data row
// converts a captureless lambda to Prepare, which sets fields on one terminal record before the
// window is opened.
Q_DECLARE_METATYPE(Prepare)

namespace {

// Top to bottom, as the window shows them.
const QStringList kPrefixes = {"a_", "w_", "sta_", "r_", "d_", "b_", "dau_", "k_"};
// Index r here names the row whose cells have prefix kPrefixes[r]; egLayout pairs the two lists by
// index, so they must keep the same order and length.
const QStringList kCaptions = {"Alias:", "Wahl:", "Status:", "Richtung:", "Datum:", "Beginn:", "Dauer:", "Kosten (€):"};

// Turns short Latin-1 text into a Currency through the lenient parser, so the rows can write
// factors such as ".06" or "-.12".
Currency money(const char* text)
{
    return Currency::fromLenientText(QString::fromLatin1(text));
}

// Collects one terminal's eight cell texts in kPrefixes order, looking each label up by prefix
// plus terminal index (terminal 3 gives "a_3" … "k_3"); a missing label gives a "<missing …>"
// entry, so the comparison fails with a readable list instead of dereferencing null.
QStringList column(QWidget& window, int terminal)
{
    QStringList texts;
    for (const QString& prefix : kPrefixes) {
        auto* cell = window.findChild<QLabel*>(prefix + QString::number(terminal));
        texts << (cell ? cell->text() : QStringLiteral("<missing %1>").arg(prefix));
    }
    return texts;
}

// QStringList(n) holds n empty strings: what all eight cells of an untouched terminal show.
const QStringList kEmpty(kPrefixes.size());

// Seconds, because the rows pass these values to QDateTime::addSecs and store them in dauer.
constexpr qint64 minute = 60;
constexpr qint64 hour = 60 * minute;

} // namespace

// Each test function and data row builds its own Fixture, so every terminal starts from its
// default state.
class TestTerminals : public QObject {
    Q_OBJECT
private slots:
    void egLayout();
    void egShowsTerminal_data();
    void egShowsTerminal();
    void egFollowsCall();
    void egClearsOldCalls_data();
    void egClearsOldCalls();
    void egCloses_data();
    void egCloses();
    void egStatusShowsNumbersFromFirstTick();
    void egCellsHoldTheWidestContent_data();
    void egCellsHoldTheWidestContent();
};

void TestTerminals::egLayout()
{
    Fixture fx;
    frm_eg* eg = fx.open<frm_eg>("frm_eg");
    // The first grid layout found under the window is taken as the terminal table.
    auto* grid = eg->findChild<QGridLayout*>();
    QVERIFY(grid);
    // Each caption sits on its cells' row and each heading over its terminal's cells.
    QHash<QString, QPoint> labels;
    // Each label's column and row are recorded. Named labels are keyed by object name and unnamed
    // ones by their text, so captions are found as "Alias:" and headings as "21", "22", ….
    for (int i = 0; i < grid->count(); ++i) {
        int row, col, rowSpan, colSpan;
        grid->getItemPosition(i, &row, &col, &rowSpan, &colSpan);
        if (auto* label = qobject_cast<QLabel*>(grid->itemAt(i)->widget()))
            labels.insert(label->objectName().isEmpty() ? label->text() : label->objectName(), QPoint(col, row));
    }
    for (int r = 0; r < kPrefixes.size(); ++r) {
        QVERIFY2(labels.contains(kCaptions[r]), qPrintable(kCaptions[r]));
        for (int t = 0; t < Monitor::kTerminals; ++t) {
            const QString name = kPrefixes[r] + QString::number(t);
            // Terminal t is headed by 21 + t, so index 0 sits under "21" and index 7 under "28".
            const QString heading = QString::number(21 + t);
            QVERIFY2(labels.contains(name), qPrintable(name));
            QVERIFY2(labels.contains(heading), qPrintable(heading));
            // The QPoint was built as (column, row), so y() compares rows and x() compares
            // columns.
            QCOMPARE(labels[name].y(), labels[kCaptions[r]].y());
            QCOMPARE(labels[name].x(), labels[heading].x());
        }
    }
}

void TestTerminals::egShowsTerminal_data()
{
    QTest::addColumn<int>("terminal");
    QTest::addColumn<Prepare>("prepare");
    // Each row gives a terminal index, a function that prepares that terminal, and the eight texts
    // its column must show; all other columns must stay empty.
    QTest::addColumn<QStringList>("shown"); // a_, w_, sta_, r_, d_, b_, dau_, k_

    // An alias is shown without any call, and every other cell stays empty.
    QTest::newRow("never called") << 0 << Prepare([](cla_teg& t, const QDateTime&) { t.alias = "Büro"; })
                                  << QStringList{"Büro", "", "", "", "", "", "", ""};
    // The status cell lists each set flag followed by a space, hence the trailing blank in "I0 A0
    // ".
    QTest::newRow("on I0 and A0") << 1 << Prepare([](cla_teg& t, const QDateTime&) { t.ivb0 = t.amt0 = true; })
                                  << QStringList{"", "", "I0 A0 ", "", "", "", "", ""};
    // With status 1 the duration and cost cells stay empty even though a factor and counter values
    // are set; dir true shows "Out", and the begin is split into a dd.MM.yyyy date and an hh:mm:ss
    // time.
    QTest::newRow("outgoing, running")
        << 2 << Prepare([](cla_teg& t, const QDateTime&) {
               t.status = 1;
               t.dir = true;
               t.wahl = "0301234";
               t.beginn = QDateTime(QDate(2003, 3, 1), QTime(9, 4, 5));
               t.kfaktor = money(".06");
               t.kostensav = 130;
               t.kosten = 131;
           })
        << QStringList{"", "0301234", "", "Out", "01.03.2003", "09:04:05", "", ""};
    // With dir false the cell shows "In". 3723 s is 1 h 2 min 3 s, shown as "01:02:03"; the cost
    // is (136 − 130) = 6 units × 0.06 = 0,36, with a decimal comma.
    QTest::newRow("incoming, ended")
        << 7 << Prepare([](cla_teg& t, const QDateTime&) {
               t.status = 2;
               t.beginn = QDateTime(QDate(2003, 12, 24), QTime(17, 30, 0));
               t.dauer = 3723;
               t.kfaktor = money(".06");
               t.kostensav = 130;
               t.kosten = 136;
           })
        << QStringList{"", "", "", "In", "24.12.2003", "17:30:00", "01:02:03", "0,36"};
    // 45296 s shows as "12:34:56"; (300 − 100) = 200 units × 0.06 = 12,00, two digits after the
    // comma.
    QTest::newRow("long and dear")
        << 4 << Prepare([](cla_teg& t, const QDateTime&) {
               t.status = 2;
               t.dir = true;
               t.beginn = QDateTime(QDate(2003, 3, 1), QTime(0, 0, 0));
               t.dauer = 12 * 3600 + 34 * 60 + 56;
               t.kfaktor = money(".06");
               t.kostensav = 100;
               t.kosten = 300;
           })
        << QStringList{"", "", "", "Out", "01.03.2003", "00:00:00", "12:34:56", "12,00"};
    // kosten is below kostensav, so the unit count is taken modulo 65536: 2 + 65536 − 65533 = 5
    // units, and 5 × −0.12 = −0,60.
    QTest::newRow("counter wrapped, negative factor")
        << 5 << Prepare([](cla_teg& t, const QDateTime&) {
               t.status = 2;
               t.beginn = QDateTime(QDate(2003, 3, 1), QTime(14, 0, 0));
               t.dauer = 59;
               t.kfaktor = money("-.12");
               t.kostensav = 65533;
               t.kosten = 2;
           })
        << QStringList{"", "", "", "In", "01.03.2003", "14:00:00", "00:00:59", "-0,60"};
    // Status 0 and no begin leave date, begin, direction and duration empty, but the cost is still
    // shown: 2 units at the default kostensav give 2 × 0.06 = 0,12.
    QTest::newRow("duration without begin")
        << 6 << Prepare([](cla_teg& t, const QDateTime&) {
               t.dauer = 30;
               t.kfaktor = money(".06");
               t.kosten = 2;
           })
        << QStringList{"", "", "", "", "", "", "", "0,12"};
}

void TestTerminals::egShowsTerminal()
{
    QFETCH(int, terminal);
    QFETCH(Prepare, prepare);
    QFETCH(QStringList, shown);
    Fixture fx;
    // The terminal is prepared before the window exists, so the check below proves the window
    // fills its cells on construction rather than on its first timer tick.
    prepare(fx.program.monitor().teg()[static_cast<std::size_t>(terminal)], fx.clock.now());
    frm_eg* eg = fx.open<frm_eg>("frm_eg");
    // Shown on opening, before the first tick.
    for (int t = 0; t < Monitor::kTerminals; ++t)
        QCOMPARE(column(*eg, t), t == terminal ? shown : kEmpty);
}

void TestTerminals::egFollowsCall()
{
    Fixture fx;
    // The context hands the fixture's clock to the terminal, so start() and ende() read the fake
    // time; the other three members stay default.
    const TerminalContext kontext{&fx.clock, {}, {}, {}};
    cla_teg& t = fx.program.monitor().teg()[3];
    t.bind(kontext);
    t.kfaktor = money(".06");
    t.kosten = 130;
    QPointer<frm_eg> eg = fx.open<frm_eg>("frm_eg");
    // A counter value alone shows nothing while no call has started.
    QCOMPARE(column(*eg, 3), kEmpty);

    t.ivb0 = true;
    t.dir = true;
    t.wahl = QStringLiteral("0301");
    // start() stamps the begin from the clock; QTRY_COMPARE polls until the window's refresh picks
    // up the change. The expected 0,36 later is 6 units × 0.06, so the count of 130 in place at
    // start() is what the cost is measured from.
    t.start();
    QTRY_COMPARE(column(*eg, 3), (QStringList{"", "0301", "I0 ", "Out", "01.03.2003", "14:05:09", "", ""}));

    t.kosten = 136;
    t.ivb0 = false;
    // 5 × 60 + 23 = 323 s pass before ende(), which shows as "00:05:23"; clearing ivb0 removes "I0
    // " from the status cell.
    fx.clock.advanceSeconds(5 * 60 + 23);
    t.ende();
    QTRY_COMPARE(column(*eg, 3), (QStringList{"", "0301", "", "Out", "01.03.2003", "14:05:09", "00:05:23", "0,36"}));
}

void TestTerminals::egClearsOldCalls_data()
{
    QTest::addColumn<Prepare>("prepare");
    QTest::addColumn<bool>("cleared");

    // The rows place the call's end (begin plus duration) around the 24-hour mark before now; the
    // third row shows that the end decides, not the begin, and the fourth that a held line keeps a
    // call however old it is.
    QTest::newRow("ended 23 h 59 min ago") << Prepare([](cla_teg& t, const QDateTime& now) {
        t.status = 2;
        t.dauer = 2 * minute;
        // now − 23 h 59 min − 2 min as the begin, plus the 2-minute duration, puts the end 23 h 59
        // min before now.
        t.beginn = now.addSecs(-(23 * hour + 59 * minute) - *t.dauer);
    }) << false;
    QTest::newRow("ended 24 h 1 min ago") << Prepare([](cla_teg& t, const QDateTime& now) {
        t.status = 2;
        t.dauer = 2 * minute;
        t.beginn = now.addSecs(-(24 * hour + minute) - *t.dauer);
    }) << true;
    QTest::newRow("began 24 h 30 min ago, ended 23 h 45 min ago") << Prepare([](cla_teg& t, const QDateTime& now) {
        t.status = 2;
        t.beginn = now.addSecs(-(24 * hour + 30 * minute));
        t.dauer = 45 * minute;
    }) << false;
    QTest::newRow("ended days ago, line still held") << Prepare([](cla_teg& t, const QDateTime& now) {
        t.status = 2;
        t.amt1 = true;
        t.beginn = now.addDays(-3);
        t.dauer = minute;
    }) << false;
    // An idle terminal counts as cleared: status 0, no begin, no duration and no dialled number
    // already hold.
    QTest::newRow("idle") << Prepare([](cla_teg&, const QDateTime&) {}) << true;
}

void TestTerminals::egClearsOldCalls()
{
    QFETCH(Prepare, prepare);
    QFETCH(bool, cleared);
    Fixture fx;
    fx.clock.set(QDateTime(QDate(2003, 3, 2), QTime(8, 0, 0)));
    cla_teg& t = fx.program.monitor().teg()[6];
    t.alias = QStringLiteral("Flur");
    prepare(t, fx.clock.now());
    // Only rows with a begin get a dialled number, so a cleared row must also have had its wahl
    // emptied.
    if (t.beginn)
        t.wahl = QStringLiteral("0301");
    // A copy of the record taken before clearing, for comparing field by field.
    const cla_teg before = t;

    // clearOldCalls is called directly instead of waiting for the window to do it.
    fx.open<frm_eg>("frm_eg")->clearOldCalls();

    // The alias survives clearing in every row.
    QCOMPARE(t.alias, before.alias);
    if (cleared) {
        QCOMPARE(t.status, 0);
        QVERIFY(!t.beginn);
        QVERIFY(!t.dauer);
        QVERIFY(t.wahl.isEmpty());
    } else {
        QCOMPARE(t.status, before.status);
        QCOMPARE(t.beginn, before.beginn);
        QCOMPARE(t.dauer, before.dauer);
        QCOMPARE(t.wahl, before.wahl);
    }
}

void TestTerminals::egCloses_data()
{
    QTest::addColumn<int>("key"); // 0: a mouse click on the button
    QTest::newRow("click") << 0;
    QTest::newRow("Escape") << int(Qt::Key_Escape);
    QTest::newRow("Enter") << int(Qt::Key_Enter);
    QTest::newRow("Return") << int(Qt::Key_Return);
}

void TestTerminals::egCloses()
{
    QFETCH(int, key);
    Fixture fx;
    fx.window.show();
    QPointer<frm_eg> eg = fx.open<frm_eg>("frm_eg");
    // Escape, Enter and Return must all act through this button: each row expects exactly one
    // clicked signal.
    auto* button = eg->findChild<QPushButton*>(QStringLiteral("but_cancel"));
    QVERIFY(button);
    QCOMPARE(button->text(), QStringLiteral("Schließen"));
    QSignalSpy pressed(button, &QPushButton::clicked);
    if (key)
        QTest::keyClick(eg.data(), Qt::Key(key));
    else
        QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(pressed.count(), 1);
    // The window is destroyed after it closes; QPointer turns null then, and QTRY_VERIFY waits for
    // it.
    QTRY_VERIFY(eg.isNull());
}

void TestTerminals::egStatusShowsNumbersFromFirstTick()
{
    Fixture fx;
    // Eight statuses, one per terminal, in terminal order.
    const std::array statuses = {0, 1, 2, 1, 0, 2, 0, 1};
    for (std::size_t i = 0; i < statuses.size(); ++i)
        fx.program.monitor().teg()[i].status = statuses[i];
    frm_egstatus* window = fx.open<frm_egstatus>("frm_egstatus");
    auto shown = [window] {
        QStringList texts;
        for (int i = 0; i < Monitor::kTerminals; ++i) {
            auto* label = window->findChild<QLabel*>(QStringLiteral("sta_%1").arg(i));
            texts << (label ? label->text() : QStringLiteral("<missing>"));
        }
        return texts;
    };
    // Before the first tick every number label is empty: QStringList(n) is n empty strings.
    QCOMPARE(shown(), QStringList(Monitor::kTerminals));

    // The spy waits up to 2 s for the window's timer; the numbers appear only once that timer has
    // fired.
    QSignalSpy ticks(window->findChild<QTimer*>(QStringLiteral("Timer1")), &QTimer::timeout);
    QVERIFY(ticks.isValid());
    QVERIFY(ticks.wait(2000));
    QCOMPARE(shown(), (QStringList{"0", "1", "2", "1", "0", "2", "0", "1"}));

    // A change to a status is expected on screen only after the next tick.
    fx.program.monitor().teg()[2].status = 0;
    QVERIFY(ticks.wait(2000));
    QCOMPARE(shown(), (QStringList{"0", "1", "0", "1", "0", "2", "0", "1"}));

    // Each terminal's number follows its caption.
    for (int i = 0; i < Monitor::kTerminals; ++i) {
        auto* grid = window->findChild<QGridLayout*>();
        QVERIFY(grid);
        const int at = grid->indexOf(window->findChild<QLabel*>(QStringLiteral("sta_%1").arg(i)));
        int row, col, rs, cs;
        grid->getItemPosition(at, &row, &col, &rs, &cs);
        // Each number's caption sits one grid column to its left and reads "21:" for terminal 0,
        // "22:" for terminal 1, and so on.
        auto* caption = qobject_cast<QLabel*>(grid->itemAtPosition(row, col - 1)->widget());
        QVERIFY(caption);
        QCOMPARE(caption->text(), QStringLiteral("%1:").arg(21 + i));
    }
}

void TestTerminals::egCellsHoldTheWidestContent_data()
{
    QTest::addColumn<qreal>("fontScale");
    QTest::newRow("100 %") << 1.0;
    QTest::newRow("200 %") << 2.0;
}

void TestTerminals::egCellsHoldTheWidestContent()
{
    QFETCH(qreal, fontScale);
    // The scaled font is created before the Fixture, so the window opened below is built under it.
    const test::ScaledFont font(fontScale);
    Fixture fx;
    auto& teg = fx.program.monitor().teg();
    teg[0].alias = QStringLiteral("Geschäftsführung Zimmer"); // 23 characters
    teg[1].wahl = QStringLiteral("01234567890");               // 11 digits, cut before
    teg[2].wahl = QStringLiteral("09876543210987654321");      // the longest number
    teg[3].ivb0 = teg[3].ivb1 = teg[3].amt0 = teg[3].amt1 = true;
    // The dearest call: every unit the counter holds at the highest factor, negative.
    teg[4].beginn = QDateTime(QDate(2026, 12, 28), QTime(23, 58, 58));
    teg[4].dauer = 23 * hour + 59 * minute + 59;
    teg[4].kfaktor = money("-1000");
    teg[4].kostensav = 0;
    teg[4].kosten = 65535;
    frm_eg* eg = fx.open<frm_eg>("frm_eg");
    QCOMPARE(eg->findChild<QLabel*>(QStringLiteral("k_4"))->text(), QStringLiteral("-65535000,00"));

    QStringList cut;
    for (const QString& prefix : kPrefixes) {
        for (int t = 0; t < Monitor::kTerminals; ++t) {
            const auto* cell = eg->findChild<QLabel*>(prefix + QString::number(t));
            // Every cut-off cell is collected, so one failure reports all of them with their
            // texts.
            if (!test::showsWholeText(*cell))
                cut << QStringLiteral("%1 \"%2\"").arg(cell->objectName(), cell->text());
        }
    }
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(", "))));
    // The window grows with its cells instead of cutting them off.
    QCOMPARE(eg->size(), eg->sizeHint());
    QCOMPARE(eg->minimumSize(), eg->maximumSize());
}

QTEST_MAIN(TestTerminals)
#include "test_ui_terminals.moc"
