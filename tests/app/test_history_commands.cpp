// The command line's import of old call logs into the history and its CSV
// export, against a real SQLite file.
#include "call_queries.h"
#include "history_address.h"
#include "history_commands.h"
#include "history_database.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvo;

namespace {

QString callLogLine(const QString& begin, int terminal, const QString& alias, const QString& duration,
                    const QString& direction, const QString& cost, const QString& number)
{
    return begin + QStringLiteral(" %1: ").arg(terminal) + alias.leftJustified(15) + QLatin1Char(' ') + duration
        + QLatin1Char(' ') + direction.leftJustified(4) + cost + QLatin1Char(' ') + number;
}

const QStringList kLines = {
    callLogLine(QStringLiteral("22.02.2003 14:05:09"), 22, QStringLiteral("Büro"), QStringLiteral("00:05:23"),
                QStringLiteral("Out"), QStringLiteral("00,36"), QStringLiteral("0301234567")),
    callLogLine(QStringLiteral("23.02.2003 09:00:00"), 25, QString(), QStringLiteral("00:00:40"),
                QStringLiteral("In"), QStringLiteral("00,00"), QStringLiteral("Unbekannt")),
    QStringLiteral("Das ist keine Zeile eines Anrufprotokolls"),
    callLogLine(QStringLiteral("24.02.2003 18:30:00"), 22, QStringLiteral("Büro"), QStringLiteral("00:01:00"),
                QStringLiteral("Out"), QStringLiteral("00,12"), QStringLiteral("089 7654")),
};

struct Rig {
    QTemporaryDir dir;
    HistoryPlace place{dir.filePath(QStringLiteral("anrufe.sqlite")), QStringLiteral("Zentrale")};
    QString out;
    QString err;
    QTextStream outStream{&out};
    QTextStream errStream{&err};

    QString writeLog(const QStringList& lines)
    {
        const QString path = dir.filePath(QStringLiteral("anrufe.log"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(path));
        file.write(lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
        return path;
    }
    int import(const QStringList& files) { return importLogsCommand(files, place, outStream, errStream, false); }
    qint64 storedCalls()
    {
        QString problem;
        auto opening = HistoryDatabase::open(HistoryAddress::sqliteFile(place.address));
        if (!opening.database)
            qFatal("history not opened: %s", qPrintable(opening.message));
        CallQueries queries(std::move(opening.database));
        const std::optional<CallTotals> totals = queries.totals({}, &problem);
        return totals ? totals->calls : -1;
    }
    QList<QByteArray> exported(const ExportRequest& request)
    {
        QFile file(request.target);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return file.readAll().split('\n');
    }
};

} // namespace

class TestHistoryCommands : public QObject {
    Q_OBJECT

private slots:
    // Every readable line once, whatever the number of imports; the
    // unreadable one named with its line number, and status 1 for it.
    void importReadsEachCallOnce()
    {
        Rig rig;
        const QString log = rig.writeLog(kLines);
        QCOMPARE(rig.import({log}), 1);
        QCOMPARE(rig.storedCalls(), qint64(3));
        QVERIFY2(rig.out.contains(QStringLiteral("1 Zeilen nicht lesbar")), qPrintable(rig.out));
        QVERIFY2(rig.out.contains(log + QStringLiteral(":3:")), qPrintable(rig.out));

        QCOMPARE(rig.import({log}), 1);
        QCOMPARE(rig.storedCalls(), qint64(3));

        QList<QString> good = kLines;
        good.removeAt(2);
        QCOMPARE(rig.import({rig.writeLog(good)}), 0);
        QCOMPARE(rig.storedCalls(), qint64(3));
    }

    // The export writes what the filter chooses, newest first, in the
    // C locale's form the tests run in.
    void exportWritesTheChosenCalls_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("until");
        QTest::addColumn<QString>("terminal");
        QTest::addColumn<QStringList>("numbers");

        QTest::newRow("everything") << "" << "" << "" << QStringList{"089 7654", "Unbekannt", "0301234567"};
        QTest::newRow("terminal 22") << "" << "" << "22" << QStringList{"089 7654", "0301234567"};
        QTest::newRow("one day, German form") << "23.02.2003" << "23.02.2003" << "" << QStringList{"Unbekannt"};
        QTest::newRow("from a day on, ISO form") << "2003-02-23" << "" << "22" << QStringList{"089 7654"};
    }
    void exportWritesTheChosenCalls()
    {
        QFETCH(QString, from);
        QFETCH(QString, until);
        QFETCH(QString, terminal);
        QFETCH(QStringList, numbers);
        Rig rig;
        QCOMPARE(rig.import({rig.writeLog(kLines)}), 1);
        const ExportRequest request{rig.dir.filePath(QStringLiteral("anrufe.csv")), from, until, terminal, QString()};
        QCOMPARE(exportCsvCommand(request, rig.place, rig.errStream), 0);
        QVERIFY2(rig.err.isEmpty(), qPrintable(rig.err));

        QList<QByteArray> rows = rig.exported(request);
        QVERIFY(rows.size() >= 2);
        QVERIFY(rows.first().startsWith("\xEF\xBB\xBF"));
        rows.removeFirst(); // the header
        rows.removeAll(QByteArray());
        QCOMPARE(rows.size(), numbers.size());
        for (qsizetype i = 0; i < rows.size(); ++i) {
            QVERIFY2(rows[i].contains(numbers[i].toUtf8()), rows[i].constData());
            QVERIFY2(rows[i].contains("Zentrale"), rows[i].constData());
        }
    }

    // What cannot be done is said in German, with the status the man page gives.
    void commandsRefuse_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("terminal");
        QTest::addColumn<int>("importStatus");
        QTest::addColumn<int>("exportStatus");
        QTest::addColumn<QString>("said");

        QTest::newRow("a password in the address")
            << "postgresql://tarvo:geheim@localhost/tarvo" << "" << "" << 2 << 2 << "Passwort";
        // The import has nothing to do with these (-1).
        QTest::newRow("no date") << "" << "32.01.2026" << "" << -1 << 1 << "kein Datum";
        QTest::newRow("no terminal") << "" << "" << "29" << -1 << 1 << "kein Endgerät";
    }
    void commandsRefuse()
    {
        QFETCH(QString, address);
        QFETCH(QString, from);
        QFETCH(QString, terminal);
        QFETCH(int, importStatus);
        QFETCH(int, exportStatus);
        QFETCH(QString, said);
        Rig rig;
        if (!address.isEmpty())
            rig.place.address = address;
        if (importStatus >= 0)
            QCOMPARE(rig.import({rig.writeLog(kLines)}), importStatus);
        const ExportRequest request{rig.dir.filePath(QStringLiteral("anrufe.csv")), from, QString(), terminal,
                                    QString()};
        QCOMPARE(exportCsvCommand(request, rig.place, rig.errStream), exportStatus);
        QVERIFY2(rig.err.contains(said), qPrintable(rig.err));
        if (exportStatus != 0)
            QVERIFY(!QFile::exists(request.target));
    }
};

QTEST_GUILESS_MAIN(TestHistoryCommands)
#include "test_history_commands.moc"
