// The headless monitor's output: event lines printed once and none kept;
// standard output and error written without ever waiting for their reader;
// the signals that end it or that a reader going away would send.
#include "event_list.h"
#include "headless.h"
#include "non_blocking_output.h"
#include "termination_signals.h"

#include <QSignalSpy>
#include <QSocketNotifier>
#include <QTemporaryFile>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace tarvo;

namespace {

// The two ends of a stream the output may be: what the program writes to,
// and where the test reads what arrived.
struct Ends {
    explicit Ends(const QString& kind)
    {
        int fds[2] = {-1, -1};
        if (kind == QLatin1String("regular file")) {
            file.open();
            writer = ::open(QFile::encodeName(file.fileName()).constData(), O_WRONLY | O_APPEND);
            reader = ::open(QFile::encodeName(file.fileName()).constData(), O_RDONLY);
        } else if (kind == QLatin1String("pipe") && ::pipe(fds) == 0) {
            reader = fds[0];
            writer = fds[1];
        } else if (kind == QLatin1String("socket") && ::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) == 0) {
            reader = fds[0];
            writer = fds[1];
        } else if (kind == QLatin1String("terminal")) {
            reader = ::posix_openpt(O_RDWR | O_NOCTTY);
            if (reader >= 0 && ::grantpt(reader) == 0 && ::unlockpt(reader) == 0)
                writer = ::open(::ptsname(reader), O_WRONLY | O_NOCTTY);
        }
    }
    ~Ends()
    {
        closeReader();
        if (writer >= 0)
            ::close(writer);
    }
    void closeReader()
    {
        if (reader >= 0)
            ::close(reader);
        reader = -1;
    }
    // What has arrived so far, without waiting; a terminal's line ends
    // without their carriage returns.
    QByteArray take()
    {
        QByteArray got;
        char buffer[4096];
        ssize_t n = 0;
        while ((n = ::recv(reader, buffer, sizeof buffer, MSG_DONTWAIT)) > 0
               || (n < 0 && errno == ENOTSOCK && (n = readWithoutWaiting(buffer, sizeof buffer)) > 0))
            got.append(buffer, n);
        return got.replace('\r', QByteArray());
    }

    QTemporaryFile file;
    int reader = -1;
    int writer = -1;

private:
    ssize_t readWithoutWaiting(char* buffer, size_t size)
    {
        ::fcntl(reader, F_SETFL, ::fcntl(reader, F_GETFL) | O_NONBLOCK);
        return ::read(reader, buffer, size);
    }
};

QByteArray numberedLine(int number)
{
    return QByteArray("Zeile ") + QByteArray::number(number) + ' ' + QByteArray(40, 'x');
}

} // namespace

class TestHeadless : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { ignoreBrokenPipes(); }

    // A monitor that runs for months would otherwise hold every call.
    void eventLinesArePrintedOnceAndNotKept()
    {
        EventList events;
        QString printed;
        QTextStream out(&printed);
        printEventLines(events, out);

        const QStringList lines{QStringLiteral("14:05 22 Out 0301"), QStringLiteral("14:06 23 In  Unbekannt"),
                                QStringLiteral("14:07 24 Out 0100")};
        for (const QString& line : lines) {
            events.add(line);
            QCOMPARE(events.lines(), QStringList());
        }
        QCOMPARE(printed, lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    }

    void linesReachEveryKindOfReader_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char* kind : {"regular file", "pipe", "socket", "terminal"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }
    void linesReachEveryKindOfReader()
    {
        QFETCH(QString, kind);
        Ends ends(kind);
        QVERIFY(ends.reader >= 0 && ends.writer >= 0);
        NonBlockingOutput device(ends.writer);
        QTextStream out(&device);
        out << QStringLiteral("14:05 22 Out 0301") << Qt::endl << QStringLiteral("14:06 Anruf: 0301234") << Qt::endl;
        QByteArray got;
        QVERIFY(QTest::qWaitFor([&] { return (got += ends.take()).count('\n') == 2; }, 10000));
        QCOMPARE(got, QByteArray("14:05 22 Out 0301\n14:06 Anruf: 0301234\n"));
        QCOMPARE(device.droppedLines(), 0);
        QVERIFY(!device.isReaderGone());
    }

    // A reader that takes nothing: writing never waits, and what does not
    // fit the queue is dropped as whole lines and counted. Once the reader
    // takes again it gets the other lines intact and in order, and hears how
    // many were dropped. (A terminal takes some more on its own meanwhile,
    // so the lines dropped need not be the last ones.)
    void aReaderThatTakesNothingCostsLinesNotTime_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char* kind : {"pipe", "socket", "terminal"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }
    void aReaderThatTakesNothingCostsLinesNotTime()
    {
        QFETCH(QString, kind);
        constexpr int kLines = 20000;
        constexpr qsizetype kLimit = 16 * 1024;
        Ends ends(kind);
        QVERIFY(ends.reader >= 0 && ends.writer >= 0);
        NonBlockingOutput device(ends.writer, kLimit);
        qint64 reported = 0;
        connect(&device, &NonBlockingOutput::linesDropped, this, [&](qint64 lines) { reported += lines; });
        QTextStream out(&device);
        for (int i = 0; i < kLines; ++i)
            out << numberedLine(i) << Qt::endl;
        QVERIFY(device.unwrittenLines() > 0);
        QVERIFY(device.bytesToWrite() <= kLimit);

        QByteArray got;
        QSocketNotifier readable(ends.reader, QSocketNotifier::Read);
        connect(&readable, &QSocketNotifier::activated, this, [&] { got += ends.take(); });
        QVERIFY(QTest::qWaitFor([&] { return device.unwrittenLines() == 0; }, 20000));
        QVERIFY(QTest::qWaitFor([&] { return (got += ends.take()).count('\n') + reported >= kLines; }, 20000));
        QVERIFY(reported > 0);
        const QList<QByteArray> lines = got.split('\n');
        QCOMPARE(lines.last(), QByteArray()); // nothing after the last line end
        QCOMPARE(lines.size() - 1 + reported, qint64(kLines));
        int previous = -1;
        for (int i = 0; i < lines.size() - 1; ++i) {
            const int number = lines[i].mid(6, lines[i].indexOf(' ', 6) - 6).toInt();
            QVERIFY2(number > previous && lines[i] == numberedLine(number), lines[i].constData());
            previous = number;
        }
    }

    // A reader that goes away (`tarvo --headless | head -1`): said once, the
    // process lives on, and later lines go nowhere.
    void aReaderThatLeavesEndsThePrinting_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char* kind : {"pipe", "socket"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }
    void aReaderThatLeavesEndsThePrinting()
    {
        QFETCH(QString, kind);
        Ends ends(kind);
        QVERIFY(ends.reader >= 0 && ends.writer >= 0);
        NonBlockingOutput device(ends.writer);
        QSignalSpy gone(&device, &NonBlockingOutput::readerGone);
        QTextStream out(&device);
        out << QStringLiteral("erste Zeile") << Qt::endl;
        QByteArray got;
        QVERIFY(QTest::qWaitFor([&] { return (got += ends.take()).contains('\n'); }, 10000));
        ends.closeReader();
        for (int i = 0; i < 3; ++i)
            out << QStringLiteral("niemand liest") << Qt::endl;
        QCOMPARE(gone.count(), 1);
        QVERIFY(device.isReaderGone());
        QCOMPARE(out.status(), QTextStream::Ok);
    }

    // A closed terminal ends the program as a kill does: through the shutdown.
    void terminationSignals_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGHUP") << SIGHUP;
    }
    void terminationSignals()
    {
        QFETCH(int, signal);
        TerminationSignals termination;
        QSignalSpy requested(&termination, &TerminationSignals::terminationRequested);
        QCOMPARE(::raise(signal), 0);
        QVERIFY(requested.wait(10000));
    }
};

QTEST_GUILESS_MAIN(TestHeadless)
#include "test_headless.moc"
