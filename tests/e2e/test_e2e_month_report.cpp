// tarvo --bericht as a timer runs it: a process without a display that
// writes the month's cost report of its site as PDF, or says in German why
// not, with the status the man page gives.
#include "history_fixture.h"
#include "sql_call_store.h"

#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace tarvo;
using namespace tarvo::test;

namespace {

QProcessEnvironment withoutDisplay()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    // Money as a German user sees it.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("de_DE.UTF-8"));
    return env;
}

} // namespace

class TestE2eMonthReport : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_history = m_dir.filePath(QStringLiteral("anrufe.sqlite"));

    QString settingsFile(const QString& address) const
    {
        const QString path = m_dir.filePath(QStringLiteral("tarvo.conf"));
        QFile::remove(path);
        QSettings s(path, QSettings::IniFormat);
        s.setValue(QStringLiteral("Anrufdatenbank"), address);
        s.setValue(QStringLiteral("Standort"), QStringLiteral("Zentrale"));
        return path;
    }

private slots:
    void initTestCase()
    {
        auto database = openOrFail(HistoryAddress::sqliteFile(m_history));
        QVERIFY(database);
        SqlCallStore store(std::move(database));
        QString problem;
        QVERIFY2(store.store(sampleCalls(), &problem), qPrintable(problem));
    }

    void reportWithoutDisplay_data()
    {
        QTest::addColumn<QString>("address"); // empty: the test's history file
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("target");  // below the test's folder
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("said");    // on standard error, or in the PDF for 0
        QTest::newRow("ISO month") << "" << "2026-02" << "februar.pdf" << 0
                                   << "Kostenbericht Februar 2026 – Zentrale";
        QTest::newRow("German month") << "" << "01.2026" << "januar.pdf" << 0 << "0,48 €";
        QTest::newRow("no month") << "" << "2026-13" << "falsch.pdf" << 1 << "ist kein Monat";
        QTest::newRow("folder missing") << "" << "2026-02" << "fehlt/bericht.pdf" << 1
                                        << "kann nicht geschrieben werden";
        QTest::newRow("store refused") << "postgresql://tarvo:geheim@localhost/tarvo" << "2026-02" << "nie.pdf" << 2
                                       << "Passwort";
    }
    void reportWithoutDisplay()
    {
        QFETCH(QString, address);
        QFETCH(QString, month);
        QFETCH(QString, target);
        QFETCH(int, status);
        QFETCH(QString, said);
        const QString pdf = m_dir.filePath(target);
        QProcess tarvo;
        tarvo.setProcessEnvironment(withoutDisplay());
        tarvo.start(QStringLiteral(TARVO_PATH),
                    {QStringLiteral("--settings"), settingsFile(address.isEmpty() ? m_history : address),
                     QStringLiteral("--bericht"), month, pdf});
        QVERIFY(tarvo.waitForFinished(120000));
        const QString err = QString::fromUtf8(tarvo.readAllStandardError());
        QCOMPARE(tarvo.exitStatus(), QProcess::NormalExit);
        QVERIFY2(tarvo.exitCode() == status, qPrintable(QStringLiteral("%1: %2").arg(tarvo.exitCode()).arg(err)));
        if (status != 0) {
            QVERIFY2(err.contains(said), qPrintable(err));
            QVERIFY(!QFile::exists(pdf));
            return;
        }
        QVERIFY2(!err.contains(QStringLiteral("Fehler")) && !err.contains(QStringLiteral("Warnung")), qPrintable(err));
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext is not installed (poppler-utils)");
        QProcess reader;
        reader.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(reader.waitForFinished(60000));
        const QString text = QString::fromUtf8(reader.readAllStandardOutput()).simplified();
        QVERIFY2(text.contains(said), qPrintable(text));
    }

    // The command line is refused before anything is opened.
    void missingFileIsRefused()
    {
        QProcess tarvo;
        tarvo.setProcessEnvironment(withoutDisplay());
        tarvo.start(QStringLiteral(TARVO_PATH),
                    {QStringLiteral("--settings"), settingsFile(m_history), QStringLiteral("--bericht"),
                     QStringLiteral("2026-02")});
        QVERIFY(tarvo.waitForFinished(120000));
        QCOMPARE(tarvo.exitCode(), 1);
        const QString err = QString::fromUtf8(tarvo.readAllStandardError());
        QVERIFY2(err.contains(QStringLiteral("PDF-Datei")), qPrintable(err));
    }
};

QTEST_GUILESS_MAIN(TestE2eMonthReport)
#include "test_e2e_month_report.moc"
