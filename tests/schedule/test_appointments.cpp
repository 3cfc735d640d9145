// Appointments: when one is due, what a row of the dialog makes of it, and
// the schedule the program's ten-second timer walks.
#include "appointment_rows.h"
#include "appointment_schedule.h"
#include "cla_ttermin.h"

#include <QDateTime>
#include <QTest>

Q_DECLARE_METATYPE(tarvo::AppointmentRow)

using namespace tarvo;

namespace {

// A Monday.
const QDate kMonday(2026, 12, 14);

// In UTC: the due test reads only the wall clock's date and time, and
// three days of ticks stay quick without local time zone lookups.
QDateTime at(int dayOffset, int h, int m, int s, int ms = 0)
{
    return QDateTime(kMonday.addDays(dayOffset), QTime(h, m, s, ms), Qt::UTC);
}

cla_ttermin termin(QTime zeit, int wochentag = cla_ttermin::kEveryDay)
{
    cla_ttermin t;
    t.zeit = zeit;
    t.wochentag = wochentag;
    return t;
}

AppointmentRow row(const char* datum, const char* uhrzeit, const QString& aktion)
{
    return AppointmentRow{QString::fromUtf8(datum), QString::fromUtf8(uhrzeit), aktion};
}

} // namespace

class TestAppointments : public QObject {
    Q_OBJECT

private slots:
    void dueTest_data()
    {
        QTest::addColumn<QTime>("zeit");
        QTest::addColumn<int>("wochentag");
        QTest::addColumn<bool>("aktiv");
        QTest::addColumn<QDateTime>("doneAt"); // invalid: not done before
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<bool>("due");
        const QTime t1430(14, 30, 20);
        const QTime late(23, 59, 58);
        const int every = cla_ttermin::kEveryDay;
        const QDateTime never;
        QTest::newRow("three before") << t1430 << every << true << never << at(0, 14, 30, 17) << true;
        QTest::newRow("five before") << t1430 << every << true << never << at(0, 14, 30, 15) << false;
        QTest::newRow("six after, no tick took it") << t1430 << every << true << never << at(0, 14, 30, 26) << true;
        QTest::newRow("done three before, tick at :27")
            << t1430 << every << true << at(0, 14, 30, 17) << at(0, 14, 30, 27) << false;
        QTest::newRow("late tick, jitter") << t1430 << every << true << never << at(0, 14, 30, 29, 990) << true;
        QTest::newRow("a minute after") << t1430 << every << true << never << at(0, 14, 31, 20) << true;
        QTest::newRow("past the minute") << t1430 << every << true << never << at(0, 14, 31, 21) << false;
        QTest::newRow("next minute") << QTime(14, 30, 58) << every << true << never << at(0, 14, 31, 3) << true;
        QTest::newRow("next hour") << QTime(14, 59, 59) << every << true << never << at(0, 15, 0, 5) << true;
        QTest::newRow("next day") << late << every << true << never << at(1, 0, 0, 4) << true;
        QTest::newRow("tomorrow's, just before midnight")
            << QTime(0, 0, 2) << every << true << never << at(0, 23, 59, 58) << true;
        QTest::newRow("aktiv off") << t1430 << every << false << never << at(0, 14, 30, 20) << false;
        QTest::newRow("done yesterday") << t1430 << every << true << at(-1, 14, 30, 21) << at(0, 14, 30, 20) << true;
        QTest::newRow("done after midnight, for the day before")
            << late << every << true << at(1, 0, 0, 3) << at(1, 0, 0, 13) << false;
        QTest::newRow("Monday on Monday") << t1430 << 1 << true << never << at(0, 14, 30, 20) << true;
        QTest::newRow("Sunday, yesterday") << t1430 << 7 << true << never << at(0, 14, 30, 20) << false;
        QTest::newRow("Monday's late one, after midnight") << late << 1 << true << never << at(1, 0, 0, 3) << true;
        QTest::newRow("Tuesday's early one, before midnight")
            << QTime(0, 0, 2) << 2 << true << never << at(0, 23, 59, 58) << true;
    }

    void dueTest()
    {
        QFETCH(QTime, zeit);
        QFETCH(int, wochentag);
        QFETCH(bool, aktiv);
        QFETCH(QDateTime, doneAt);
        QFETCH(QDateTime, now);
        QFETCH(bool, due);
        cla_ttermin t = termin(zeit, wochentag);
        if (doneAt.isValid()) {
            QVERIFY(t.checkexec(doneAt));
            QVERIFY(t.erledigt);
        }
        t.aktiv = aktiv;
        QCOMPARE(t.checkexec(now), due);
        QCOMPARE(t.erledigt, due || doneAt.isValid());
    }

    // Ticks ten seconds apart, from every offset and a little late each
    // time: each appointment runs once on each of its days, inside its window.
    void ticksMissNothingAndRunOncePerDay_data()
    {
        QTest::addColumn<int>("wochentag");
        QTest::addColumn<int>("expectedRuns");
        QTest::newRow("every day") << int(cla_ttermin::kEveryDay) << 3;
        QTest::newRow("Tuesdays") << 2 << 1;
    }

    void ticksMissNothingAndRunOncePerDay()
    {
        QFETCH(int, wochentag);
        QFETCH(int, expectedRuns);
        for (const QTime zeit : {QTime(14, 30, 20), QTime(23, 59, 57), QTime(0, 0, 0)}) {
            for (int startMs = 0; startMs < 10000; startMs += 1300) {
                cla_ttermin t = termin(zeit, wochentag);
                QList<QDateTime> runs;
                QDateTime now = at(0, 12, 0, 0).addMSecs(startMs);
                for (int tick = 0; now < at(3, 12, 0, 0); ++tick) {
                    if (t.checkexec(now))
                        runs << now;
                    now = now.addMSecs(10000 + (tick % 7) * 30); // jitter
                }
                QCOMPARE(runs.size(), expectedRuns);
                for (const QDateTime& run : runs) {
                    // The occurrence nearest to the run, which may lie on the day before or after.
                    QDateTime planned;
                    for (const int day : {-1, 0, 1}) {
                        const QDateTime candidate(run.date().addDays(day), zeit, Qt::UTC);
                        if (!planned.isValid() || qAbs(candidate.secsTo(run)) < qAbs(planned.secsTo(run)))
                            planned = candidate;
                    }
                    const qint64 late = planned.secsTo(run);
                    QVERIFY2(late > -5 && late <= 60, qPrintable(run.toString(Qt::ISODateWithMs)));
                    QVERIFY(wochentag == cla_ttermin::kEveryDay || planned.date().dayOfWeek() == wochentag);
                }
            }
        }
    }

    void readUhrzeit_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QTime>("time"); // invalid: not a time
        QTest::newRow("hh:mm") << "22:00" << QTime(22, 0);
        QTest::newRow("hh:mm:ss") << "22:00:30" << QTime(22, 0, 30);
        QTest::newRow("one-digit hour, blanks") << " 7:05 " << QTime(7, 5);
        for (const char* bad : {"", "24:00", "22:60", "22:00:60", "22", "22:0", "22:00:", "22.00", "abc"})
            QTest::newRow(bad) << QString::fromLatin1(bad) << QTime();
    }

    void readUhrzeit()
    {
        QFETCH(QString, text);
        QFETCH(QTime, time);
        QCOMPARE(tarvo::readUhrzeit(text).value_or(QTime()), time);
    }

    // What "OK" says about a row; row index 12 is shown as number 13.
    void rowProblem_data()
    {
        QTest::addColumn<AppointmentRow>("row");
        QTest::addColumn<QString>("problem"); // empty: none
        QTest::newRow("empty row") << AppointmentRow{} << QString();
        QTest::newRow("night on Mondays") << row("Montag", "22:00", "Nachtkonfiguration") << QString();
        QTest::newRow("time, no action") << row("Datum", "06:30", "(deaktiviert)") << QString();
        QTest::newRow("unreadable time")
            << row("Datum", "25:00", "Tagkonfiguration")
            << "Zeile 13: \"25:00\" ist keine Uhrzeit. Bitte die Uhrzeit als hh:mm oder hh:mm:ss eingeben.";
        QTest::newRow("unreadable time, no action")
            << row("Datum", "bald", "(deaktiviert)")
            << "Zeile 13: \"bald\" ist keine Uhrzeit. Bitte die Uhrzeit als hh:mm oder hh:mm:ss eingeben.";
        QTest::newRow("action without time")
            << row("Datum", " ", "Nachtkonfiguration")
            << "Zeile 13: Für \"Nachtkonfiguration\" fehlt die Uhrzeit. Bitte die Uhrzeit als hh:mm oder hh:mm:ss "
               "eingeben.";
        QTest::newRow("ringing a terminal")
            << row("Datum", "12:00", QStringLiteral("Ruf an Gerät 23"))
            << "Zeile 13: \"Ruf an Gerät 23\" kann Tarvo nicht ausführen, die TK-Anlage hat dafür keinen Befehl. "
               "Bitte eine andere Aktion wählen.";
    }

    void rowProblem()
    {
        QFETCH(AppointmentRow, row);
        QFETCH(QString, problem);
        QCOMPARE(tarvo::rowProblem(row, 12), problem);
    }

    void appointmentOfARow_data()
    {
        QTest::addColumn<AppointmentRow>("row");
        QTest::addColumn<bool>("isAppointment");
        QTest::addColumn<QTime>("zeit");
        QTest::addColumn<int>("wochentag");
        QTest::addColumn<bool>("night");
        QTest::newRow("every day, day") << row("Datum", "6:30", "Tagkonfiguration") << true << QTime(6, 30) << 0
                                        << false;
        QTest::newRow("Monday night") << row("Montag", "22:00:15", "Nachtkonfiguration") << true
                                      << QTime(22, 0, 15) << 1 << true;
        QTest::newRow("Sunday") << row("Sonntag", "08:00", "Tagkonfiguration") << true << QTime(8, 0) << 7 << false;
        QTest::newRow("deaktiviert") << row("Datum", "08:00", "(deaktiviert)") << false << QTime() << 0 << false;
        QTest::newRow("no time") << row("Datum", "", "Tagkonfiguration") << false << QTime() << 0 << false;
        QTest::newRow("ringing") << row("Datum", "08:00", QStringLiteral("Ruf an Gerät 21")) << false << QTime() << 0
                                 << false;
    }

    void appointmentOfARow()
    {
        QFETCH(AppointmentRow, row);
        QFETCH(bool, isAppointment);
        const std::optional<cla_ttermin> t = appointmentOf(row);
        QCOMPARE(t.has_value(), isAppointment);
        if (!t)
            return;
        QFETCH(QTime, zeit);
        QFETCH(int, wochentag);
        QFETCH(bool, night);
        QCOMPARE(t->zeit, zeit);
        QCOMPARE(t->wochentag, wochentag);
        QCOMPARE(t->aktion, night ? TerminAktion::Nachtkonfiguration : TerminAktion::Tagkonfiguration);
        QVERIFY(t->aktiv);
        QVERIFY(!t->erledigt);
    }

    // The schedule carries out due rows in row order; storing the rows
    // again keeps what was done today, a changed row starts afresh.
    void scheduleCarriesOutDueRows()
    {
        std::vector<TerminAktion> done;
        AppointmentSchedule schedule([&done](TerminAktion a) { done.push_back(a); });
        AppointmentRows rows;
        rows[3] = row("Datum", "14:30", "Nachtkonfiguration");
        rows[15] = row("Montag", "14:30:10", "Tagkonfiguration");
        rows[7] = row("Dienstag", "14:30", "Tagkonfiguration");
        schedule.setRows(rows);
        QVERIFY(schedule.termin(3) && schedule.termin(15) && !schedule.termin(0));
        QCOMPARE(schedule.rows(), rows);

        schedule.tick(at(0, 14, 29, 50));
        QVERIFY(done.empty());
        schedule.tick(at(0, 14, 30, 7));
        const std::vector expected{TerminAktion::Nachtkonfiguration, TerminAktion::Tagkonfiguration};
        QCOMPARE(done, expected);

        schedule.setRows(rows);
        schedule.tick(at(0, 14, 30, 17));
        QCOMPARE(done, expected);

        rows[3].uhrzeit = QStringLiteral("14:30:15");
        schedule.setRows(rows);
        schedule.tick(at(0, 14, 30, 17));
        QCOMPARE(done.size(), std::size_t(3));
        QCOMPARE(done.back(), TerminAktion::Nachtkonfiguration);
    }
};

QTEST_GUILESS_MAIN(TestAppointments)
#include "test_appointments.moc"
