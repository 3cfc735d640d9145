// The call-log line, the event-list line and the file they go to.
#include "call_log.h"
#include "cla_teg.h"
#include "event_list.h"
#include "prompts.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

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

// Terminal 22's example call with `wahl` as its number, so lines tell apart.
cla_teg numberedCall(int wahl)
{
    cla_teg t = exampleCall();
    t.wahl = QString::number(wahl);
    return t;
}

QByteArray fileLines(const QList<int>& wahlen)
{
    QByteArray lines;
    for (int wahl : wahlen)
        lines += formatCallLogLine(numberedCall(wahl), kGerman).toUtf8() + "\r\n";
    return lines;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A file system that takes no line until told to, and records what it took.
struct SwitchedFiles final : TextFileAppender {
    bool works = false;
    QStringList lines;
    bool append(const QString&, const QString& line) override
    {
        if (works)
            lines << line;
        return works;
    }
};

// Lets files grow to `bytes` more than `path` holds, as a disk that fills
// up would; the limit goes with the object.
class FileSizeLimit {
public:
    FileSizeLimit(const QString& path, rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead
        rlimit limit = m_saved;
        limit.rlim_cur = static_cast<rlim_t>(QFileInfo(path).size()) + bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_saved {};
    void (*m_oldHandler)(int) = nullptr;
};

// Opens `fifo` for reading if the test has not finished within the limit,
// so a writer stuck in open() gets free and the test can fail instead of
// hanging.
class FifoWatchdog {
public:
    explicit FifoWatchdog(const QByteArray& fifo)
        : m_thread([this, fifo] {
            std::unique_lock lock(m_mutex);
            if (m_done.wait_for(lock, std::chrono::seconds(30), [this] { return m_finished; }))
                return;
            unblocked = true;
            const int fd = ::open(fifo.constData(), O_RDONLY | O_NONBLOCK);
            m_done.wait(lock, [this] { return m_finished; });
            if (fd >= 0)
                ::close(fd);
        })
    {
    }
    ~FifoWatchdog() { finish(); }
    void finish()
    {
        {
            std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }
    std::atomic<bool> unblocked = false;

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    std::thread m_thread;
};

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

    // Lines the file did not take wait and go first, in order, as soon as
    // the file can be written again: with the next call, or at the retry.
    void unwrittenLinesFollowInOrder_data()
    {
        QTest::addColumn<bool>("byRetry");
        QTest::newRow("with the next call") << false;
        QTest::newRow("at the retry") << true;
    }
    void unwrittenLinesFollowInOrder()
    {
        QFETCH(bool, byRetry);
        QTemporaryDir dir;
        bool protokoll = true;
        const QString path = dir.filePath(QStringLiteral("fehlt/anrufe.log"));
        FileAppender files;
        ScriptedPrompts prompts;
        EventList events;
        CallLog log(protokoll, path, files, prompts, events, kGerman);
        log.setRetryInterval(50);

        for (int wahl : {1, 2, 3})
            log.log_call(numberedCall(wahl));
        QCOMPARE(log.unwritten().size(), std::size_t(3));
        QCOMPARE(prompts.messages.size(), 1);
        QVERIFY2(prompts.messages[0].contains(QStringLiteral("„") + path + QStringLiteral("“")),
                 qPrintable(prompts.messages[0]));
        QCOMPARE(events.lines().size(), 3);

        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("fehlt")));
        if (byRetry) {
            QTRY_VERIFY_WITH_TIMEOUT(log.unwritten().empty(), 20000);
            QCOMPARE(readFile(path), fileLines({1, 2, 3}));
        }
        log.log_call(numberedCall(4));
        QCOMPARE(readFile(path), fileLines({1, 2, 3, 4}));
        QVERIFY(log.unwritten().empty());

        // Failing again is said again.
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir(dir.path()).rmdir(QStringLiteral("fehlt")));
        log.log_call(numberedCall(5));
        QCOMPARE(prompts.messages.size(), 2);
    }

    // A file that stays away keeps the newest calls, up to the bound.
    void unwrittenLinesAreBounded()
    {
        bool protokoll = true;
        const QString path = QStringLiteral("anrufe.log");
        SwitchedFiles files;
        ScriptedPrompts prompts;
        EventList events;
        CallLog log(protokoll, path, files, prompts, events, kGerman);
        const int calls = CallLog::kMaxUnwritten + 3;
        for (int wahl = 1; wahl <= calls; ++wahl)
            log.log_call(numberedCall(wahl));
        QCOMPARE(qsizetype(log.unwritten().size()), CallLog::kMaxUnwritten);
        QCOMPARE(prompts.messages.size(), 1);

        files.works = true;
        log.log_call(numberedCall(calls + 1));
        QCOMPARE(files.lines.size(), CallLog::kMaxUnwritten + 1);
        for (qsizetype i = 0; i < files.lines.size(); ++i)
            QCOMPARE(files.lines[i], formatCallLogLine(numberedCall(int(i) + 4), kGerman));
        QVERIFY(log.unwritten().empty());
    }

    // A disk that fills up in the middle of a line: the part written is
    // taken back, so the next line does not start glued to it.
    void lineIsWrittenWholeOrNotAtAll()
    {
        QTemporaryDir dir;
        bool protokoll = true;
        const QString path = dir.filePath(QStringLiteral("anrufe.log"));
        FileAppender files;
        ScriptedPrompts prompts;
        EventList events;
        CallLog log(protokoll, path, files, prompts, events, kGerman);
        log.log_call(numberedCall(1));
        {
            const FileSizeLimit diskFull(path, 10);
            log.log_call(numberedCall(2));
        }
        QCOMPARE(readFile(path), fileLines({1}));
        QCOMPARE(prompts.messages.size(), 1);
        log.log_call(numberedCall(3));
        QCOMPARE(readFile(path), fileLines({1, 2, 3}));
    }

    // Only a regular file takes the call log. A FIFO nobody reads must not
    // hold the program in open(); a device or a folder takes nothing. The
    // lines wait for a file that works.
    void onlyARegularFileIsWritten_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO nobody reads") << "fifo";
        QTest::newRow("FIFO with a reader") << "fifo read";
        QTest::newRow("device") << "device";
        QTest::newRow("folder") << "folder";
    }
    void onlyARegularFileIsWritten()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        bool protokoll = true;
        QString path = dir.filePath(QStringLiteral("anrufe"));
        if (kind.startsWith(QLatin1String("fifo")))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == QLatin1String("device"))
            path = QStringLiteral("/dev/null");
        else
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("anrufe")));
        const int reader = kind == QLatin1String("fifo read")
            ? ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK)
            : -1;
        FileAppender files;
        ScriptedPrompts prompts;
        EventList events;
        CallLog log(protokoll, path, files, prompts, events, kGerman);

        FifoWatchdog watchdog(QFile::encodeName(path));
        log.log_call(numberedCall(1));
        watchdog.finish();
        QVERIFY2(!watchdog.unblocked, "the call log waited in open() for a reader");
        if (reader >= 0) {
            char buffer[256];
            QCOMPARE(::read(reader, buffer, sizeof buffer), ssize_t(0)); // nothing went into the pipe
            ::close(reader);
        }
        QCOMPARE(prompts.messages.size(), 1);
        QVERIFY2(prompts.messages[0].contains(QStringLiteral("keine gewöhnliche Datei")),
                 qPrintable(prompts.messages[0]));
        QCOMPARE(events.lines().size(), 1);

        path = dir.filePath(QStringLiteral("anrufe.log"));
        log.log_call(numberedCall(2));
        QCOMPARE(readFile(path), fileLines({1, 2}));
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
