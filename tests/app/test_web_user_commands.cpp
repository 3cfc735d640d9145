// tarvo --web-benutzer and --web-benutzer-loeschen as a user runs them,
// with the passwords piped on standard input: the users file beside the
// settings file, owner-only, holding hashes and never a password.
#include "web_users_file.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvo;

namespace {

// Filled from one finished run: the exit code, and standard output and error decoded as UTF-8; -1
// stays only when no run has set it.
struct Run {
    int status = -1;
    QString out;
    QString err;
};

// dir is declared first because the two path members are initialised from it; the temporary
// directory and everything in it go away with the rig.
struct Rig {
    QTemporaryDir dir;
    QString settings = dir.filePath(QStringLiteral("tarvo.conf"));
    QString usersFile = dir.filePath(QStringLiteral("webbenutzer"));

    Run tarvo(const QStringList& arguments, const QByteArray& input = {})
    {
        // Every run through here points the program at the rig's own settings file, so the users
        // file is expected beside it.
        return tarvoWithout(QStringList{QStringLiteral("--settings"), settings} + arguments, input);
    }
    // Without --settings: the user's own settings, in a configuration
    // folder of the test's own.
    Run tarvoWithout(const QStringList& arguments, const QByteArray& input = {})
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // XDG_CONFIG_HOME points into the temporary directory, so runs without --settings write
        // there and never into the real user's configuration.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(TARVO_PATH), arguments);
        // Closing the write channel after the piped lines gives the program end of input, which is
        // how the "only one line" case runs out before the second password.
        process.write(input);
        process.closeWriteChannel();
        // A hung program aborts the whole test run instead of blocking it.
        if (!process.waitForFinished(60000))
            qFatal("tarvo did not end");
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }
    QByteArray fileContent()
    {
        QFile file(usersFile);
        // A missing or unreadable file reads as an empty array, which keeps before/after
        // comparisons meaningful when no file exists yet.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Parses the file the way the program does; a file it cannot read stops the test with the
    // reader's own problem text.
    WebUsers users()
    {
        QString problem;
        const std::optional<WebUsers> read = readWebUsersFile(usersFile, &problem);
        if (!read)
            qFatal("%s", qPrintable(problem));
        return *read;
    }
};

// Gives an empty string for a name that is not in the file.
QString roleOf(const WebUsers& users, const QString& name)
{
    const WebUser* user = users.find(name);
    return user ? webRoleName(user->role) : QString();
}

} // namespace

class TestWebUserCommands : public QObject {
    Q_OBJECT

private slots:
    void addReplaceAndDelete()
    {
        Rig rig;
        // The password is piped twice, as entry and confirmation; without --rolle the new user
        // gets "lesen".
        Run run = rig.tarvo({QStringLiteral("--web-benutzer"), QStringLiteral("anna")}, "Erstes Pw 1\nErstes Pw 1\n");
        QVERIFY2(run.status == 0, qPrintable(run.err));
        QVERIFY2(run.out.contains(QStringLiteral("angelegt")), qPrintable(run.out));
        QCOMPARE(roleOf(rig.users(), QStringLiteral("anna")), QStringLiteral("lesen"));
        // The current-user bits are masked out before comparing, so the check requires exactly
        // owner read and write, with no group or other permission bits.
        QCOMPARE(QFile::permissions(rig.usersFile) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);

        run = rig.tarvo({QStringLiteral("--web-benutzer"), QStringLiteral("bernd"), QStringLiteral("--rolle"),
                         QStringLiteral("schalten")},
                        "bernds-pw\r\nbernds-pw\r\n");
        QVERIFY2(run.status == 0, qPrintable(run.err));

        // A new password and role for anna; bernd stays as he was.
        run = rig.tarvo({QStringLiteral("--web-benutzer"), QStringLiteral("anna"), QStringLiteral("--rolle"),
                         QStringLiteral("schalten")},
                        "Zweites Pw 2\nZweites Pw 2\n");
        QVERIFY2(run.status == 0, qPrintable(run.err));
        QVERIFY2(run.out.contains(QStringLiteral("geändert")), qPrintable(run.out));
        WebUsers users = rig.users();
        QCOMPARE(users.users().size(), 2);
        QCOMPARE(roleOf(users, QStringLiteral("anna")), QStringLiteral("schalten"));
        QVERIFY(users.verify(QStringLiteral("anna"), "Zweites Pw 2"));
        QVERIFY(!users.verify(QStringLiteral("anna"), "Erstes Pw 1"));
        QVERIFY(users.verify(QStringLiteral("bernd"), "bernds-pw"));
        // The raw bytes are searched too, since verify alone would also pass if passwords were
        // stored as they were typed.
        const QByteArray content = rig.fileContent();
        for (const char* password : {"Erstes Pw 1", "Zweites Pw 2", "bernds-pw"})
            QVERIFY2(!content.contains(password), content.constData());

        run = rig.tarvo({QStringLiteral("--web-benutzer-loeschen"), QStringLiteral("anna")});
        QVERIFY2(run.status == 0, qPrintable(run.err));
        users = rig.users();
        QVERIFY(!users.find(QStringLiteral("anna")));
        QVERIFY(users.find(QStringLiteral("bernd")));

        // Deleting a user that no longer exists fails with status 1 and names the user.
        run = rig.tarvo({QStringLiteral("--web-benutzer-loeschen"), QStringLiteral("anna")});
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains(QStringLiteral("Einen Benutzer „anna“ gibt es")), qPrintable(run.err));
    }

    // Each row must fail with status 1 and the given message while leaving an existing users file
    // byte for byte as it was.
    void refusedWithoutChange_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("message");
        const QStringList anna{QStringLiteral("--web-benutzer"), QStringLiteral("anna")};
        QTest::newRow("passwords differ") << anna << QByteArray("eins\nzwei\n")
                                          << QStringLiteral("Die beiden Passwörter stimmen nicht überein.");
        QTest::newRow("empty password") << anna << QByteArray("\n\n")
                                        << QStringLiteral("Ein leeres Passwort ist nicht erlaubt.");
        QTest::newRow("only one line") << anna << QByteArray("eins\n")
                                       << QStringLiteral("Das Passwort wurde nicht zweimal eingegeben.");
        QTest::newRow("unknown role") << anna + QStringList{QStringLiteral("--rolle"), QStringLiteral("admin")}
                                      << QByteArray("eins\neins\n")
                                      << QStringLiteral("--rolle „admin“ gibt es nicht");
        QTest::newRow("name with a colon")
            << QStringList{QStringLiteral("--web-benutzer"), QStringLiteral("an:na")} << QByteArray("eins\neins\n")
            << QStringLiteral("Der Benutzername „an:na“ darf nur");
    }

    void refusedWithoutChange()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, input);
        QFETCH(QString, message);
        Rig rig;
        // bernd is created first so there is a file whose content can be compared afterwards.
        QCOMPARE(rig.tarvo({QStringLiteral("--web-benutzer"), QStringLiteral("bernd")}, "alt\nalt\n").status, 0);
        const QByteArray before = rig.fileContent();
        const Run run = rig.tarvo(arguments, input);
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QCOMPARE(rig.fileContent(), before);
    }

    void usersOfTheUsersOwnSettings()
    {
        Rig rig;
        // Without --settings the users file goes into the configuration folder under the test's
        // XDG_CONFIG_HOME, and nothing is written at the rig's settings path.
        const Run run = rig.tarvoWithout({QStringLiteral("--web-benutzer"), QStringLiteral("anna")}, "pw\npw\n");
        QVERIFY2(run.status == 0, qPrintable(run.err));
        QVERIFY(QFile::exists(rig.dir.filePath(QStringLiteral("config/Holmbrek/webbenutzer"))));
        QVERIFY(!QFile::exists(rig.usersFile));
    }

    // Command lines the program must reject before it writes anything: no users file may appear.
    void wrongCommandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("role alone") << QStringList{QStringLiteral("--rolle"), QStringLiteral("lesen")}
                                    << QStringLiteral("--rolle gilt nur mit --web-benutzer.");
        QTest::newRow("add and delete") << QStringList{QStringLiteral("--web-benutzer"), QStringLiteral("anna"),
                                                       QStringLiteral("--web-benutzer-loeschen"),
                                                       QStringLiteral("anna")}
                                        << QStringLiteral("gehen nicht zusammen");
        QTest::newRow("no name") << QStringList{QStringLiteral("--web-benutzer-loeschen")}
                                 << QStringLiteral("web-benutzer-loeschen");
    }

    void wrongCommandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        Rig rig;
        const Run run = rig.tarvo(arguments);
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QVERIFY(!QFile::exists(rig.usersFile));
    }

    // Lines the admin damaged by hand are not silently dropped by a rewrite.
    void damagedFileIsNotRewritten()
    {
        Rig rig;
        QFile file(rig.usersFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The single line is one the reader rejects, reported as "Zeile 1:"; adding bernd must
        // then fail rather than rewrite the file without it.
        file.write("anna:lesen\n");
        file.close();
        const Run run = rig.tarvo({QStringLiteral("--web-benutzer"), QStringLiteral("bernd")}, "pw\npw\n");
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains(QStringLiteral("Zeile 1:")), qPrintable(run.err));
        QCOMPARE(rig.fileContent(), QByteArray("anna:lesen\n"));
    }
};

QTEST_GUILESS_MAIN(TestWebUserCommands)
#include "test_web_user_commands.moc"
