/*
 * Runs the program under test against a simulated PBX. startSimulator opens the simulator's link
 * in the rig's temporary folder. launch writes an INI settings file that points the program at
 * that link, then starts the program offscreen. waitForDiagnosticMode measures from launch until
 * the simulator sees diagnostic mode, with both times read from one process-wide clock. cpuMs
 * reads the child's processor time from /proc, and stop, which the destructor also calls, ends the
 * child. startSimulator must run before launch, because launch writes the simulator's link path
 * into the settings.
 */
#include "bench_rig.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTest>

#include <unistd.h>

namespace {
// One timer for the whole process, started on first use, so the launch time and the wait's end are
// read against the same zero.
QElapsedTimer& benchClock()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer;
}
} // namespace

BenchRig::BenchRig(const QString& tarvoPath)
    : m_tarvoPath(tarvoPath)
{
}

BenchRig::~BenchRig()
{
    stop();
}

bool BenchRig::startSimulator()
{
    if (!m_sim.start(m_dir.filePath(QStringLiteral("pbx")))) {
        m_error = m_sim.errorString();
        return false;
    }
    return true;
}

void BenchRig::launch(const QStringList& arguments, const QMap<QString, QString>& settings)
{
    const QString settingsFile = m_dir.filePath(QStringLiteral("tarvo.conf"));
    {
        QSettings s(settingsFile, QSettings::IniFormat);
        // The port entries are written first, so a caller's settings with the same keys overwrite
        // them.
        s.setValue(QStringLiteral("ComPort"), QStringLiteral("1"));
        s.setValue(QStringLiteral("ComDevice"), m_sim.linkPath());
        for (auto it = settings.begin(); it != settings.end(); ++it)
            s.setValue(it.key(), it.value());
    }
    m_process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    m_process->setProcessEnvironment(env);
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The headless program's call lines; no benchmark reads them.
    m_process->setStandardOutputFile(QProcess::nullDevice());
    // The launch moment is taken just before start, so the time waitForDiagnosticMode returns
    // includes the program's own startup.
    m_launchedAtMs = benchClock().elapsed();
    m_process->start(m_tarvoPath, QStringList{QStringLiteral("--settings"), settingsFile} + arguments);
}

qint64 BenchRig::waitForDiagnosticMode(int timeoutMs)
{
    // qWaitFor keeps the event loop running while it waits, so the simulator can take in the
    // program's messages.
    if (!QTest::qWaitFor([this] { return m_sim.diagnosticMode(); }, timeoutMs))
        return -1;
    return benchClock().elapsed() - m_launchedAtMs;
}

qint64 BenchRig::cpuMs() const
{
    if (!m_process)
        return 0;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(m_process->processId()));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    // Fields after the command name, which may hold blanks, start after ')'.
    const QByteArray line = stat.readAll();
    // The text from two characters past the last ')' starts at the state field, so index 11 is
    // utime and index 12 is stime, both in clock ticks.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return 0;
    const qint64 ticks = fields[11].toLongLong() + fields[12].toLongLong();
    // For example, 250 ticks at 100 ticks per second give 2500 ms.
    return ticks * 1000 / sysconf(_SC_CLK_TCK);
}

void BenchRig::stop()
{
    if (!m_process || m_process->state() == QProcess::NotRunning)
        return;
    // Asks the program to end, waits up to 5 s, then kills it and waits up to 2 s more.
    m_process->terminate();
    if (!m_process->waitForFinished(5000))
        m_process->kill();
    m_process->waitForFinished(2000);
}

QString tarvoPathFrom(int argc, char* argv[])
{
    if (argc > 1)
        return QString::fromLocal8Bit(argv[1]);
    // With no argument, the program is taken as ../tarvo relative to this benchmark's folder.
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../tarvo"));
}
