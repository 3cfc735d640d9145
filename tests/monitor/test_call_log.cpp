// The call-log line, the event-list line and the file they go to.
#include "call_log.h"
#include "cla_teg.h"
#include "event_list.h"
#include "prompts.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvo;

namespace {

const QLocale kGerman(QLocale::German, QLocale::Germany);

// Terminal 22 "Büro", begun 22 Feb 2003 14:05:09, 5 min 23 s, outgoing,
// 6 units at 0.06, dialled 123.
cla_teg exampleCall()
{
    cla_teg t;
    t.nr = 1;
    t.alias = QStringLiteral("Büro");
    t.beginn = QDateTime(QDate(2003, 2, 22), QTime(14, 5, 9));
    t.dauer = 5 * 60 + 23;
    t.dir = true;
    t.kostensav = 130;
    t.kosten = 136;
    t.kfaktor = Currency::fromLenientText(QStringLiteral(".06"));
    t.wahl = QStringLiteral("123");
    return t;
}

} // namespace

class TestCallLog : public QObject {
    Q_OBJECT

private slots:
    void exampleLines()
    {
        const cla_teg t = exampleCall();
        QCOMPARE(formatCallLogLine(t, kGerman),
                 QStringLiteral("22.02.2003 14:05:09 22: Büro") + QString(11, QLatin1Char(' '))
                     + QStringLiteral(" 00:05:23 Out 00,36 123"));
        QCOMPARE(formatEventListLine(t), QStringLiteral("14:05 22 Out 123"));
    }

    void aliasFill_data()
    {
        QTest::addColumn<QString>("alias");
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty: 15 blanks") << "" << QString(15, QLatin1Char(' '));
        QTest::newRow("15 characters: no fill") << "Empfang Vorne 1" << "Empfang Vorne 1";
        QTest::newRow("20 characters: cut to 15") << "Konferenzraum Nord 2" << "Konferenzraum N";
    }
    void aliasFill()
    {
        QFETCH(QString, alias);
        QFETCH(QString, shown);
        cla_teg t = exampleCall();
        t.alias = alias;
        QVERIFY(formatCallLogLine(t, kGerman).contains(QStringLiteral(" 22: ") + shown + QStringLiteral(" 00:05:23 ")));
    }

    void costs_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        QTest::addColumn<QString>("factor");
        QTest::addColumn<QString>("shown");
        QTest::newRow("nothing") << 130 << 130 << ".06" << "00,00";
        QTest::newRow("123.456 rounds") << 130 << 131 << "123.456" << "123,46";
        QTest::newRow("negative factor") << 130 << 132 << "-.06" << "-00,12";
        QTest::newRow("counter wraps past 65535") << 65530 << 4 << ".06" << "00,60";
        QTest::newRow("every unit the counter holds") << 1 << 0 << ".01" << "655,35";
    }
    void costs()
    {
        QFETCH(int, before);
        QFETCH(int, after);
        QFETCH(QString, factor);
        QFETCH(QString, shown);
        cla_teg t = exampleCall();
        t.kostensav = before;
        t.kosten = after;
        t.kfaktor = Currency::fromLenientText(factor);
        t.wahl.clear();
        t.dir = false;
        // An empty number leaves the direction, the cost and one blank.
        QVERIFY2(formatCallLogLine(t, kGerman).endsWith(QStringLiteral(" In  ") + shown + QLatin1Char(' ')),
                 qPrintable(formatCallLogLine(t, kGerman)));
    }

    // The clock's milliseconds do not show, so they do not count either.
    void midnightShowsOnlyTheDate_data()
    {
        QTest::addColumn<QTime>("begin");
        QTest::addColumn<QString>("shown");
        QTest::newRow("exactly midnight") << QTime(0, 0) << "22.02.2003 22: ";
        QTest::newRow("midnight and 400 ms") << QTime(0, 0, 0, 400) << "22.02.2003 22: ";
        QTest::newRow("one second past") << QTime(0, 0, 1) << "22.02.2003 00:00:01 22: ";
    }
    void midnightShowsOnlyTheDate()
    {
        QFETCH(QTime, begin);
        QFETCH(QString, shown);
        cla_teg t = exampleCall();
        t.beginn = QDateTime(QDate(2003, 2, 22), begin);
        const QString line = formatCallLogLine(t, kGerman);
        QVERIFY2(line.startsWith(shown), qPrintable(line));
    }

    void cLocaleUsesGermanFormats()
    {
        if (QLocale::system().language() == QLocale::C)
            QCOMPARE(callLogLocale().decimalPoint(), QStringLiteral(","));
        QVERIFY(callLogLocale().language() != QLocale::C);
    }

    // The file is created when missing, appended to, never truncated, one
    // CR LF line per call; a file that cannot be written is reported once
    // and the lines still reach the window and the event list.
    void fileIsAppendedAndFailureReportedOnce()
    {
        QTemporaryDir dir;
        bool protokoll = true;
        QString path = dir.filePath(QStringLiteral("anrufe.log"));
        FileAppender files;
        ScriptedPrompts prompts;
        EventList events;
        CallLog log(protokoll, path, files, prompts, events, kGerman);
        QSignalSpy logLines(&log, &CallLog::callLogged);

        log.log_call(exampleCall());
        log.log_call(exampleCall());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        file.close();
        const QByteArray line = formatCallLogLine(exampleCall(), kGerman).toUtf8() + "\r\n";
        QCOMPARE(content, line + line);

        path = dir.filePath(QStringLiteral("fehlt/anrufe.log"));
        log.log_call(exampleCall());
        log.log_call(exampleCall());
        QCOMPARE(prompts.messages.size(), 1);
        QVERIFY(prompts.messages[0].contains(path));
        QCOMPARE(logLines.size(), 4);
        QCOMPARE(events.lines(), QStringList(4, formatEventListLine(exampleCall())));

        protokoll = false;
        path = dir.filePath(QStringLiteral("aus.log"));
        log.log_call(exampleCall());
        QVERIFY(!QFile::exists(path));
        QCOMPARE(events.lines().size(), 5);
    }

    // The event list keeps the newest lines once full; a follower hands
    // over every line once, in order, even when the list dropped some
    // between two follows, and starts over after a clear.
    void eventListIsBoundedAndFollowed_data()
    {
        QTest::addColumn<int>("followEvery"); // follow after every n adds
        QTest::newRow("following each line") << 1;
        QTest::newRow("behind across a drop") << EventList::kMaxLines + EventList::kDropAtOnce + 10;
    }
    void eventListIsBoundedAndFollowed()
    {
        QFETCH(int, followEvery);
        EventList events;
        EventListFollower follower(events);
        QStringList shown;
        int emptied = 0;
        const auto follow = [&] {
            follower.follow([&] { ++emptied; }, [&](const QString& line) { shown << line; });
        };
        const int total = EventList::kMaxLines + EventList::kDropAtOnce + 10;
        for (int i = 0; i < total; ++i) {
            events.add(QString::number(i));
            if ((i + 1) % followEvery == 0)
                follow();
        }
        QVERIFY(events.lines().size() <= EventList::kMaxLines);
        QCOMPARE(events.lines().constLast(), QString::number(total - 1));
        QCOMPARE(events.lines().constFirst(), QString::number(total - events.lines().size()));
        QCOMPARE(events.linesAdded(), total);
        // Each line handed over once and in order; a follower that was
        // behind gets only what is still kept.
        const int firstShown = followEvery == 1 ? 0 : total - static_cast<int>(events.lines().size());
        QCOMPARE(shown.size(), total - firstShown);
        QCOMPARE(shown.constFirst(), QString::number(firstShown));
        QCOMPARE(shown.constLast(), QString::number(total - 1));
        QCOMPARE(emptied, 0);

        events.clear();
        events.add(QStringLiteral("neu"));
        shown.clear();
        follow();
        QCOMPARE(emptied, 1);
        QCOMPARE(shown, QStringList{QStringLiteral("neu")});
        QCOMPARE(events.lines(), QStringList{QStringLiteral("neu")});
    }
};

QTEST_GUILESS_MAIN(TestCallLog)
#include "test_call_log.moc"
