// The setting Anrufdatenbank read into where the history lives.
#include "history_address.h"

#include <QtTest>

using namespace tarvo;

class TestHistoryAddress : public QObject {
    Q_OBJECT

private slots:
    void postgresAddresses_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("options");
        QTest::newRow("full") << "postgresql://tarvo@db.example.org:6543/anrufe?sslmode=verify-full"
                              << "db.example.org" << 6543 << "tarvo" << "anrufe" << "sslmode=verify-full";
        QTest::newRow("default port") << "postgresql://tarvo@10.0.0.5/anrufe" << "10.0.0.5" << 5432 << "tarvo"
                                      << "anrufe" << "";
        QTest::newRow("short scheme, two options")
            << "postgres://monitor@server/anrufe?sslmode=require&connect_timeout=5" << "server" << 5432 << "monitor"
            << "anrufe" << "sslmode=require;connect_timeout=5";
        QTest::newRow("socket folder") << "postgresql://postgres@localhost:5433/tarvo?host=/tmp/pg.x1"
                                       << "/tmp/pg.x1" << 5433 << "postgres" << "tarvo" << "";
        QTest::newRow("user from libpq") << "postgresql://server/anrufe" << "server" << 5432 << "" << "anrufe" << "";
        QTest::newRow("blanks around") << "  postgresql://a@b/c  " << "b" << 5432 << "a" << "c" << "";
    }
    void postgresAddresses()
    {
        QFETCH(QString, setting);
        QString problem;
        const auto address = parseHistoryAddress(setting, &problem);
        QVERIFY2(address, qPrintable(problem));
        QCOMPARE(address->kind, HistoryAddress::Kind::Postgres);
        QTEST(address->host, "host");
        QTEST(address->port, "port");
        QTEST(address->user, "user");
        QTEST(address->databaseName, "database");
        QTEST(address->connectOptions, "options");
    }

    void refusedAddresses_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("said");
        QTest::newRow("password") << "postgresql://tarvo:geheim@server/anrufe" << "Passwort";
        QTest::newRow("empty password") << "postgresql://tarvo:@server/anrufe" << "Passwort";
        // QPSQL passes options on unquoted: a blank or ";" would add keywords.
        QTest::newRow("option smuggling a keyword") << "postgresql://a@b/c?sslmode=disable%20password=x"
                                                    << "sslmode";
        QTest::newRow("option separator") << "postgresql://a@b/c?sslmode=disable;password=x" << "sslmode";
        QTest::newRow("unknown option") << "postgresql://a@b/c?password=x" << "password";
        QTest::newRow("no database") << "postgresql://a@b" << "keine Datenbank";
        QTest::newRow("other scheme") << "mysql://a@b/c" << "weder";
        QTest::newRow("relative path") << "anrufe.sqlite" << "weder";
    }
    void refusedAddresses()
    {
        QFETCH(QString, setting);
        QFETCH(QString, said);
        QString problem;
        QVERIFY(!parseHistoryAddress(setting, &problem));
        QVERIFY2(problem.contains(said), qPrintable(problem));
        QVERIFY2(!problem.contains(QLatin1String("geheim")), qPrintable(problem));
    }

    void sqliteFiles()
    {
        QString problem;
        const auto file = parseHistoryAddress(QStringLiteral("/srv/tarvo/anrufe.sqlite"), &problem);
        QVERIFY(file);
        QCOMPARE(file->kind, HistoryAddress::Kind::Sqlite);
        QCOMPARE(file->filePath, QStringLiteral("/srv/tarvo/anrufe.sqlite"));

        const auto standard = parseHistoryAddress(QString(), &problem);
        QVERIFY(standard);
        QCOMPARE(standard->kind, HistoryAddress::Kind::Sqlite);
        QCOMPARE(standard->filePath, defaultHistoryFilePath());
    }

    void defaultFileFollowsTheServiceStateFolder()
    {
        qunsetenv("STATE_DIRECTORY");
        QCoreApplication::setApplicationName(QStringLiteral("tarvo"));
        QCOMPARE(defaultHistoryFilePath(),
                 QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/anrufe.sqlite"));
        qputenv("STATE_DIRECTORY", "/var/lib/tarvo:/var/lib/other");
        QCOMPARE(defaultHistoryFilePath(), QStringLiteral("/var/lib/tarvo/anrufe.sqlite"));
        qunsetenv("STATE_DIRECTORY");
    }
};

QTEST_GUILESS_MAIN(TestHistoryAddress)
#include "test_history_address.moc"
