// The simulator's serial device: the published link, the tty it leads to,
// and its lifetime.

#include "HostPort.h"

#include "pbxsim/Bytes.h"
#include "pbxsim/PbxSimulator.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

using pbxsim::bytes;
using pbxsim::PbxSimulator;

class TestDevice : public QObject
{
    Q_OBJECT

private slots:
    void linkLeadsToRawTty();
    void replacesExistingSymlink();
    void refusesToReplaceRegularFile();
    void linkRemovedWhenSimulatorEnds_data();
    void linkRemovedWhenSimulatorEnds();
    void hostMayCloseAndReopen();

private:
    // Sends one 4-byte request and expects one fixed 4-byte reply, as a quick proof that the port
    // reaches a working simulator.
    static bool readinessAnswered(HostPort& host);
};

bool TestDevice::readinessAnswered(HostPort& host)
{
    // Drops bytes from earlier rounds, so data() holds only this reply.
    host.clear();
    return host.write(bytes({129, 2, 255, 255})) && host.waitForBytes(4) && host.data() == bytes({129, 18, 0, 0});
}

void TestDevice::linkLeadsToRawTty()
{
    QTemporaryDir dir;
    const QString link = dir.filePath("pbx");
    PbxSimulator sim;
    // start creates the tty and publishes link as a symlink to it; on failure errorString says
    // why.
    QVERIFY2(sim.start(link), qPrintable(sim.errorString()));

    QVERIFY(QFileInfo(link).isSymLink());
    // devicePath is the tty itself, linkPath the path handed to start.
    QCOMPARE(QFile::symLinkTarget(link), sim.devicePath());
    QCOMPARE(sim.linkPath(), link);

    // A plain open, without the test helper making it raw: the simulator
    // has to have set the line up so bytes pass untouched.
    const int fd = ::open(QFile::encodeName(link).constData(), O_RDWR | O_NOCTTY);
    QVERIFY(fd >= 0);
    QVERIFY(::isatty(fd));
    termios tio {};
    // The attributes are read and the descriptor closed before any check, so a failing QCOMPARE,
    // which returns at once, leaves no descriptor open.
    QCOMPARE(::tcgetattr(fd, &tio), 0);
    ::close(fd);
    // Canonical input, echo, signal characters, CR-to-NL translation, XON/XOFF flow control and
    // output processing would each change or swallow bytes, so every one of these flags must be
    // off.
    QCOMPARE(tio.c_lflag & (ICANON | ECHO | ISIG), tcflag_t(0));
    QCOMPARE(tio.c_iflag & (ICRNL | IXON), tcflag_t(0));
    QCOMPARE(tio.c_oflag & OPOST, tcflag_t(0));
}

void TestDevice::replacesExistingSymlink()
{
    QTemporaryDir dir;
    const QString link = dir.filePath("pbx");
    // A dangling symlink at the path; start must replace it with a link to its own tty, and the
    // port must then answer.
    QVERIFY(QFile::link(dir.filePath("gone"), link));

    PbxSimulator sim;
    QVERIFY2(sim.start(link), qPrintable(sim.errorString()));
    QCOMPARE(QFile::symLinkTarget(link), sim.devicePath());

    HostPort host;
    QVERIFY(host.open(link));
    QVERIFY(readinessAnswered(host));
}

void TestDevice::refusesToReplaceRegularFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("pbx");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("keep me");
    }

    {
        PbxSimulator sim;
        // start must fail rather than overwrite a regular file, leave the simulator stopped and
        // give an error text; the content checked below proves the file was not touched.
        QVERIFY(!sim.start(path));
        QVERIFY(!sim.isRunning());
        QVERIFY(!sim.errorString().isEmpty());
    }

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("keep me"));
}

void TestDevice::linkRemovedWhenSimulatorEnds_data()
{
    // Both ways of ending, stop() and the destructor, must remove the link.
    QTest::addColumn<bool>("destroy");
    QTest::newRow("stopped") << false;
    QTest::newRow("destroyed") << true;
}

void TestDevice::linkRemovedWhenSimulatorEnds()
{
    QFETCH(bool, destroy);
    QTemporaryDir dir;
    const QString link = dir.filePath("pbx");

    auto sim = std::make_unique<PbxSimulator>();
    QVERIFY(sim->start(link));
    QVERIFY(QFileInfo(link).isSymLink());
    if (destroy)
        sim.reset();
    else
        sim->stop();

    QVERIFY(!QFileInfo(link).isSymLink());
    // Nothing at all may be left at the path, not even a regular file.
    QVERIFY(!QFileInfo::exists(link));
}

// The program closes and reopens its port (reconnects, restarts); the
// simulator has to stay reachable across that.
void TestDevice::hostMayCloseAndReopen()
{
    QTemporaryDir dir;
    const QString link = dir.filePath("pbx");
    PbxSimulator sim;
    QVERIFY(sim.start(link));

    HostPort host;
    // Three rounds, so that reopening after a close is tested more than once.
    for (int round = 0; round < 3; ++round) {
        QVERIFY(host.open(link));
        QVERIFY2(readinessAnswered(host), qPrintable(QStringLiteral("round %1").arg(round)));
        host.close();
        QTest::qWait(20); // let the simulator see the hangup, if it gets one
    }
}

QTEST_GUILESS_MAIN(TestDevice)
#include "test_pbxsim_device.moc"
