// The debug log as the program writes it: one line per receive while it is
// on, and a file that cannot be written, or is no file, costs one notice,
// never a message, and is not tried again until the log is switched on again.
#include "clock.h"
#include "debug_lines.h"
#include "fake_serial_device.h"
#include "program.h"
#include "prompts.h"
#include "settings_backend.h"
#include "test_timings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tarvo;
using tarvo::test::bytes;

namespace {

// A program on a fake port whose debug log goes below `stateHome`.
struct Rig {
    explicit Rig(const QString& stateHome)
    {
        qputenv("XDG_STATE_HOME", stateHome.toLocal8Bit());
        program = std::make_unique<Program>(clock, prompts, store, device, test::fastTimings());
        device.open(QStringLiteral("fake"));
    }

    QStringList logLines() const
    {
        QFile file(program->debugLog().path());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
        lines.removeLast(); // after the last line end
        return lines;
    }

    QTemporaryDir dir;
    ManualClock clock;
    ScriptedPrompts prompts;
    QSettingsBackend store{dir.filePath(QStringLiteral("tarvo.ini"))};
    test::FakeSerialDevice device;
    std::unique_ptr<Program> program;
};

const Bytes8 kReadiness{129, 18, 0, 0, 0, 0, 0, 0};
const Bytes8 kMatrix{16, 221, 2, 1, 129, 3, 1, 0};

QByteArray wire(const Bytes8& b, int length)
{
    return QByteArray(reinterpret_cast<const char*>(b.data()), length);
}

} // namespace

class TestDebugLog : public QObject {
    Q_OBJECT

private slots:
    void receivesAreLoggedWhileOn()
    {
        QTemporaryDir state;
        Rig rig(state.path());
        QCOMPARE(rig.program->debugLog().path(), state.filePath(QStringLiteral("Tarvo/tarvo.deb")));

        rig.device.feed(wire(kReadiness, 4));
        QTRY_VERIFY(rig.device.input.isEmpty());
        QVERIFY(!QFile::exists(rig.program->debugLog().path()));

        rig.program->debugLog().enable();
        rig.device.feed(wire(kReadiness, 4));
        QTRY_COMPARE(rig.logLines().size(), 2);
        rig.clock.advanceSeconds(3);
        rig.device.feed(wire(kMatrix, 8));
        QTRY_COMPARE(rig.logLines().size(), 3);

        const QLocale system = QLocale::system();
        const QDateTime first = rig.clock.now().addSecs(-3);
        QCOMPARE(rig.logLines(), (QStringList{QString(), debugLogLine(kReadiness, first, system),
                                              debugLogLine(kMatrix, rig.clock.now(), system)}));

        rig.program->debugLog().disable();
        rig.device.feed(wire(kReadiness, 4));
        QTRY_VERIFY(rig.device.input.isEmpty());
        QCOMPARE(rig.logLines().size(), 3);
        QVERIFY(rig.prompts.notices.isEmpty());
    }

    void unwritableFileSaidOnceAndReceivesGoOn()
    {
        QTemporaryDir dir;
        // A file where the state folder should be: no folder can be made below it.
        const QString blocked = dir.filePath(QStringLiteral("not-a-folder"));
        QFile file(blocked);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        Rig rig(blocked);

        rig.program->debugLog().enable();
        const int unknown = 3;
        for (int i = 0; i < unknown; ++i)
            rig.device.feed(bytes({129, 99, 0, 0}));
        rig.device.feed(wire(kReadiness, 4));
        QTRY_COMPARE(rig.program->state.unbekannt.total, std::uint64_t(unknown));
        QTRY_VERIFY(rig.device.input.isEmpty());

        QCOMPARE(rig.prompts.notices.size(), 1);
        QVERIFY2(rig.prompts.notices.front().contains(rig.program->debugLog().path()), qPrintable(rig.prompts.notices.front()));
        QVERIFY(rig.prompts.messages.isEmpty());
        QVERIFY(rig.program->debugLog().isEnabled());
    }

    // A failure ends the writing, said once; switched on again, the log
    // tries the file again, and a new failure is said again, once.
    void failureStopsTheLogUntilSwitchedOnAgain()
    {
        QTemporaryDir dir;
        const QString stateHome = dir.filePath(QStringLiteral("state"));
        // A file where the state folder should be blocks the log; removed, it
        // lets the log through.
        const auto block = [&] {
            QDir(stateHome).removeRecursively();
            QFile file(stateHome);
            return file.open(QIODevice::WriteOnly);
        };
        const auto feedAndTake = [](Rig& rig, int count) {
            for (int i = 0; i < count; ++i)
                rig.device.feed(wire(kReadiness, 4));
            return QTest::qWaitFor([&] { return rig.device.input.isEmpty(); });
        };
        QVERIFY(block());
        Rig rig(stateHome);
        rig.program->debugLog().enable();
        QVERIFY(feedAndTake(rig, 2));
        QCOMPARE(rig.prompts.notices.size(), 1);

        QVERIFY(QFile::remove(stateHome));
        QVERIFY(feedAndTake(rig, 1));
        QCOMPARE(rig.logLines().size(), 0);
        QVERIFY(rig.program->debugLog().isEnabled());

        rig.program->debugLog().enable();
        QVERIFY(feedAndTake(rig, 1));
        QTRY_COMPARE(rig.logLines().size(), 2);
        QCOMPARE(rig.prompts.notices.size(), 1);

        QVERIFY(block());
        QVERIFY(feedAndTake(rig, 2));
        QCOMPARE(rig.prompts.notices.size(), 2);
        QVERIFY(rig.program->debugLog().isEnabled());
    }

    // Something other than a file where the log goes: refused before it is
    // opened, so no reader or device holds the receiver and no seek is
    // tried on it; said once, and the receives go on.
    void onlyARegularFileIsWritten_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("said");
        QTest::newRow("FIFO nobody reads") << "fifo" << "eine Pipe (FIFO)";
        QTest::newRow("FIFO someone reads") << "read fifo" << "eine Pipe (FIFO)";
        QTest::newRow("device that takes nothing") << "/dev/full" << "eine Gerätedatei";
        QTest::newRow("device that takes everything") << "/dev/null" << "eine Gerätedatei";
        QTest::newRow("folder") << "folder" << "ein Ordner";
    }
    void onlyARegularFileIsWritten()
    {
        QFETCH(QString, kind);
        QFETCH(QString, said);
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        QTemporaryDir state;
        const QString logPath = state.filePath(QStringLiteral("Tarvo/tarvo.deb"));
        QVERIFY(QDir().mkpath(QFileInfo(logPath).absolutePath()));
        int reader = -1;
        if (kind.startsWith(u'/'))
            QVERIFY(QFile::link(kind, logPath));
        else if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(logPath));
        else
            QCOMPARE(::mkfifo(QFile::encodeName(logPath).constData(), 0600), 0);
        if (kind == QLatin1String("read fifo"))
            QVERIFY((reader = ::open(QFile::encodeName(logPath).constData(), O_RDONLY | O_NONBLOCK)) >= 0);
        Rig rig(state.path());
        QCOMPARE(rig.program->debugLog().path(), logPath);

        rig.program->debugLog().enable();
        const int unknown = 3;
        for (int i = 0; i < unknown; ++i)
            rig.device.feed(bytes({129, 99, 0, 0}));
        QTRY_COMPARE(rig.program->state.unbekannt.total, std::uint64_t(unknown));
        QCOMPARE(rig.prompts.notices.size(), 1);
        QVERIFY2(rig.prompts.notices.front().contains(QStringLiteral("keine gewöhnliche Datei, sondern ") + said),
                 qPrintable(rig.prompts.notices.front()));
        if (reader >= 0) {
            char buffer[64];
            QVERIFY(::read(reader, buffer, sizeof buffer) <= 0); // nothing was written to it
            ::close(reader);
        }
    }
};

QTEST_GUILESS_MAIN(TestDebugLog)
#include "test_debug_log.moc"
