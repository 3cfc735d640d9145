#pragma once

// A PostgreSQL server of the test's own: a new cluster in a temporary
// folder, reachable only through a Unix socket in that folder, stopped and
// removed at the end. PostgreSQL refuses to run as root, so a test running
// as root starts it as the postgres system user the server package creates.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <pwd.h>
#include <unistd.h>

namespace tarvo::test {

class PostgresCluster {
public:
    static QString binDir() { return QStringLiteral("/usr/lib/postgresql/15/bin"); }
    static bool available()
    {
        for (const char* program : {"initdb", "pg_ctl", "postgres"})
            if (!QFileInfo(binDir() + QLatin1Char('/') + QLatin1String(program)).isExecutable())
                return false;
        return true;
    }

    PostgresCluster() = default;
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;
    ~PostgresCluster() { stop(); }

    // False with the reason (the server's log included) when it does not start.
    bool start(QString* problem)
    {
        if (!m_dir.isValid()) {
            *problem = QStringLiteral("no temporary folder");
            return false;
        }
        if (geteuid() == 0) {
            const passwd* user = getpwnam("postgres");
            if (!user || chown(QFile::encodeName(m_dir.path()).constData(), user->pw_uid, user->pw_gid) != 0) {
                *problem = QStringLiteral("running as root, but there is no postgres user to run the server");
                return false;
            }
            m_asPostgres = true;
        }
        if (!run(QStringLiteral("initdb"),
                 {QStringLiteral("-D"), dataDir(), QStringLiteral("-U"), QStringLiteral("postgres"),
                  QStringLiteral("-A"), QStringLiteral("trust"), QStringLiteral("-E"), QStringLiteral("UTF8"),
                  QStringLiteral("--locale=C"), QStringLiteral("--no-sync")},
                 problem))
            return false;
        return startAgain(problem);
    }

    // Starts the server of start() again after stop(), with its data.
    bool startAgain(QString* problem)
    {
        // No TCP at all: the port only names the socket file in our own
        // folder, so no other server on this machine can be in the way.
        const QString options = QStringLiteral("-k %1 -p %2 -c listen_addresses='' -c fsync=off")
                                    .arg(m_dir.path())
                                    .arg(kPort);
        m_started = run(QStringLiteral("pg_ctl"),
                        {QStringLiteral("-D"), dataDir(), QStringLiteral("-o"), options, QStringLiteral("-l"),
                         logFile(), QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("120"),
                         QStringLiteral("start")},
                        problem);
        if (!m_started) {
            QFile log(logFile());
            if (log.open(QIODevice::ReadOnly))
                *problem += QStringLiteral("\n") + QString::fromLocal8Bit(log.readAll());
        }
        return m_started;
    }

    void stop()
    {
        if (!m_started)
            return;
        QString ignored;
        run(QStringLiteral("pg_ctl"),
            {QStringLiteral("-D"), dataDir(), QStringLiteral("-m"), QStringLiteral("fast"), QStringLiteral("-w"),
             QStringLiteral("stop")},
            &ignored);
        m_started = false;
    }

    // The address the program's setting would hold for the database name
    // ("postgres" is there from the start).
    QString address(const QString& database = QStringLiteral("postgres")) const
    {
        return QStringLiteral("postgresql://postgres@localhost:%1/%2?host=%3").arg(kPort).arg(database, m_dir.path());
    }

private:
    static constexpr int kPort = 5432;

    QString dataDir() const { return m_dir.filePath(QStringLiteral("data")); }
    QString logFile() const { return m_dir.filePath(QStringLiteral("server.log")); }

    bool run(const QString& program, const QStringList& arguments, QString* problem) const
    {
        QProcess process;
        const QString path = binDir() + QLatin1Char('/') + program;
        if (m_asPostgres)
            process.start(QStringLiteral("runuser"),
                          QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), path}
                              + arguments);
        else
            process.start(path, arguments);
        if (!process.waitForFinished(180000) || process.exitStatus() != QProcess::NormalExit
            || process.exitCode() != 0) {
            *problem = QStringLiteral("%1 failed: %2%3")
                           .arg(program, process.errorString(),
                                QString::fromLocal8Bit(process.readAllStandardError()));
            return false;
        }
        return true;
    }

    QTemporaryDir m_dir;
    bool m_asPostgres = false;
    bool m_started = false;
};

} // namespace tarvo::test
