// The web interface's users file: what reading a file gives, writing it
// back owner-only, and checking passwords against the stored hashes.
#include "password_hash.h"
#include "web_users.h"
#include "web_users_file.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvo;

namespace {

// Hashes are slow on purpose: made once for all tests.
const QByteArray& hashOfGeheim()
{
    static const QByteArray hash = hashPassword("geheim").value();
    return hash;
}

QStringList namesAndRoles(const WebUsers& users)
{
    QStringList list;
    for (const WebUser& user : users.users())
        list << user.name + QLatin1Char(':') + webRoleName(user.role);
    return list;
}

void writeFile(const QString& path, const QByteArray& content, QFileDevice::Permissions permissions)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
    file.close();
    QFile::setPermissions(path, permissions);
}

QFileDevice::Permissions ownerGroupOtherBits(const QString& path)
{
    return QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
}

} // namespace

class TestWebUsers : public QObject {
    Q_OBJECT

private slots:
    void reading_data()
    {
        const QByteArray h = hashOfGeheim();
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("users");    // name:role, in file order
        QTest::addColumn<QStringList>("problems"); // the start of each message
        QTest::newRow("empty") << QByteArray() << QStringList() << QStringList();
        QTest::newRow("two users, comments, blank lines, CRLF")
            << "# Kommentar\n\nanna:lesen:" + h + "\r\nbernd.k_2-x:schalten:" + h + "\n"
            << QStringList{"anna:lesen", "bernd.k_2-x:schalten"} << QStringList();
        QTest::newRow("unknown role, the other lines kept")
            << "anna:lesen:" + h + "\nbernd:admin:" + h + "\ncarla:schalten:" + h
            << QStringList{"anna:lesen", "carla:schalten"} << QStringList{"Zeile 2: unbekannte Rolle „admin“"};
        QTest::newRow("too few and too many fields")
            << "anna:lesen\nbernd:lesen:" + h + ":mehr\ncarla:lesen:" + h + "\n"
            << QStringList{"carla:lesen"}
            << QStringList{"Zeile 1: erwartet „Name:Rolle:Hash“", "Zeile 2: erwartet „Name:Rolle:Hash“"};
        QTest::newRow("name outside the charset")
            << "an na:lesen:" + h + "\n-anna:lesen:" + h + "\nänna:lesen:" + h + "\n:lesen:" + h + "\n"
            << QStringList()
            << QStringList{"Zeile 1: Der Benutzername „an na“", "Zeile 2: Der Benutzername „-anna“",
                           "Zeile 3: Der Benutzername „änna“", "Zeile 4: Der Benutzername ist leer"};
        QTest::newRow("no Argon2id hash")
            << QByteArray("anna:lesen:geheim\nbernd:lesen:$2y$10$abcdefghijklmnopqrstuv\n") << QStringList()
            << QStringList{"Zeile 1: das dritte Feld ist kein Argon2id-Passwort-Hash",
                           "Zeile 2: das dritte Feld ist kein Argon2id-Passwort-Hash"};
        QTest::newRow("duplicate name: the first line counts")
            << "anna:schalten:" + h + "\nbernd:lesen:" + h + "\nanna:lesen:" + h + "\n"
            << QStringList{"anna:schalten", "bernd:lesen"}
            << QStringList{"Zeile 3: „anna“ steht schon in Zeile 1"};
    }

    void reading()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, users);
        QFETCH(QStringList, problems);
        const WebUsers read = WebUsers::parse(content);
        QCOMPARE(namesAndRoles(read), users);
        QCOMPARE(read.problems().size(), problems.size());
        for (qsizetype i = 0; i < problems.size(); ++i)
            QVERIFY2(read.problems()[i].startsWith(problems[i]), qPrintable(read.problems()[i]));
    }

    void writtenFileReadsBackOwnerOnly()
    {
        QTemporaryDir dir;
        const QString path = webUsersFileBeside(dir.filePath(QStringLiteral("etc/tarvo.conf")));
        QCOMPARE(path, dir.filePath(QStringLiteral("etc/webbenutzer")));
        // An earlier file readable by all must not stay so.
        QDir(dir.path()).mkdir(QStringLiteral("etc"));
        writeFile(path, "# alt\n", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                        | QFileDevice::ReadOther);
        WebUsers users;
        users.put(WebUser{QStringLiteral("anna"), WebRole::Schalten, hashOfGeheim()});
        users.put(WebUser{QStringLiteral("bernd"), WebRole::Lesen, hashOfGeheim()});
        users.put(WebUser{QStringLiteral("anna"), WebRole::Lesen, hashOfGeheim()}); // replaces, keeps the place
        QString problem;
        QVERIFY2(writeWebUsersFile(path, users, &problem), qPrintable(problem));
        QCOMPARE(ownerGroupOtherBits(path), QFileDevice::ReadOwner | QFileDevice::WriteOwner);

        const std::optional<WebUsers> read = readWebUsersFile(path, &problem);
        QVERIFY2(read, qPrintable(problem));
        QCOMPARE(namesAndRoles(*read), (QStringList{"anna:lesen", "bernd:lesen"}));
        QCOMPARE(read->problems(), QStringList());
        QVERIFY(read->verify(QStringLiteral("bernd"), "geheim"));
    }

    void missingFileHasNoUsers()
    {
        QTemporaryDir dir;
        QString problem;
        const std::optional<WebUsers> read = readWebUsersFile(dir.filePath(QStringLiteral("webbenutzer")), &problem);
        QVERIFY(read);
        QVERIFY(read->users().isEmpty());
    }

    void verify_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("right password") << QStringLiteral("anna") << QByteArray("geheim") << true;
        QTest::newRow("wrong password") << QStringLiteral("anna") << QByteArray("Geheim") << false;
        QTest::newRow("empty password") << QStringLiteral("anna") << QByteArray() << false;
        QTest::newRow("another user's password") << QStringLiteral("bernd") << QByteArray("geheim") << false;
        QTest::newRow("unknown user") << QStringLiteral("carla") << QByteArray("geheim") << false;
    }

    void verify()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, password);
        QFETCH(bool, accepted);
        WebUsers users;
        users.put(WebUser{QStringLiteral("anna"), WebRole::Lesen, hashOfGeheim()});
        users.put(WebUser{QStringLiteral("bernd"), WebRole::Lesen, hashPassword("anders").value()});
        QCOMPARE(users.verify(name, password), accepted);
    }

    void hashHoldsNoPasswordAndIsSaltedAnew()
    {
        const QByteArray hash = hashOfGeheim();
        QVERIFY(hash.startsWith("$argon2id$"));
        QVERIFY(!hash.contains("geheim"));
        QVERIFY(hash != hashPassword("geheim").value());
    }

    // An unknown user is checked against the stand-in hash: with other
    // limits than real hashes its check would take another time.
    void unknownUserCheckCostsAsMuchAsARealOne()
    {
        QVERIFY(usesCurrentHashLimits(hashOfGeheim()));
        QVERIFY(usesCurrentHashLimits(unknownUserHash()));
    }
};

QTEST_GUILESS_MAIN(TestWebUsers)
#include "test_web_users.moc"
