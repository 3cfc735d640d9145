// The month report as PDF, read back with pdftotext: the German headings,
// a row per terminal and the sum, money in the locale's form. Made without
// a screen (the offscreen platform). pdftoppm turns a page into a picture
// for a look: TARVO_REPORT_PNG=folder keeps it there.
#include "month_report_pdf.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace tarvo;

namespace {

CallTotals totals(qint64 calls, qint64 seconds, qint64 units, qint64 costRaw)
{
    return CallTotals{calls, seconds, units, Currency::fromRaw(costRaw)};
}

// February 2026 at the head office as history_fixture.h's calls give it,
// with a dear terminal 26 so that the amounts have thousands.
MonthReport february()
{
    MonthReport report;
    report.site = QStringLiteral("Zentrale");
    report.month = QDate(2026, 2, 1);
    for (int terminal = 21; terminal <= 28; ++terminal)
        report.terminals.append(TerminalFigures{terminal, {}});
    report.terminals[0].totals = totals(1, 600, 10, 12000);
    report.terminals[1].totals = totals(1, 0, 0, 0);
    report.terminals[2].totals = totals(1, 30, 0, 0);
    report.terminals[5].totals = totals(42, 7384, 1234, 14808000);
    report.totals = totals(45, 8014, 1244, 14820000);
    return report;
}

// The PDF's text, one line each, blanks squeezed; empty when it cannot be read.
QStringList pdfLines(const QString& pdf)
{
    QProcess reader;
    reader.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!reader.waitForFinished(60000) || reader.exitCode() != 0)
        return {};
    QStringList lines;
    for (const QString& line : QString::fromUtf8(reader.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            lines << line.simplified();
    return lines;
}

} // namespace

class TestMonthReportPdf : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext is not installed (poppler-utils; scripts/install-deps.sh test installs it).");
    }

    void pdfShowsHeadingsRowsAndSum_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("expectedLines");
        QTest::newRow("German") << "de_DE"
                                << QStringList{
                                       "Kostenbericht Februar 2026 – Zentrale",
                                       "Zeitraum: 01.02.2026 bis 28.02.2026",
                                       "Anrufe und Kosten je Endgerät",
                                       "Endgerät Anrufe Gesprächszeit Einheiten Kosten",
                                       "21 1 0:10:00 10 1,20 €",
                                       "22 1 0:00:00 0 0,00 €",
                                       "26 42 2:03:04 1.234 1.480,80 €",
                                       "28 0 0:00:00 0 0,00 €",
                                       "Summe 45 2:13:34 1.244 1.482,00 €",
                                       "Kosten je Endgerät",
                                   };
        // The texts stay German; the numbers follow the user's locale.
        QTest::newRow("English numbers") << "en_GB"
                                         << QStringList{
                                                "Kostenbericht Februar 2026 – Zentrale",
                                                "26 42 2:03:04 1,234 €1,480.80",
                                                "Summe 45 2:13:34 1,244 €1,482.00",
                                            };
    }
    void pdfShowsHeadingsRowsAndSum()
    {
        QFETCH(QString, locale);
        QFETCH(QStringList, expectedLines);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("bericht.pdf"));
        QString problem;
        QVERIFY2(writeMonthReportPdf(february(), QLocale(locale), QDateTime(QDate(2026, 3, 2), QTime(7, 30)), pdf,
                                     &problem),
                 qPrintable(problem));
        const QStringList lines = pdfLines(pdf);
        QVERIFY2(!lines.isEmpty(), "pdftotext read nothing");
        // In this order, each on a line of its own.
        qsizetype at = 0;
        for (const QString& expected : expectedLines) {
            const qsizetype found = lines.indexOf(expected, at);
            QVERIFY2(found >= 0, qPrintable(QStringLiteral("„%1“ not after line %2 in:\n%3")
                                                .arg(expected)
                                                .arg(at)
                                                .arg(lines.join(QLatin1Char('\n')))));
            at = found + 1;
        }

        const QString keep = qEnvironmentVariable("TARVO_REPORT_PNG");
        if (!keep.isEmpty())
            QProcess::execute(QStringLiteral("pdftoppm"),
                              {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"), pdf,
                               keep + QStringLiteral("/bericht-") + locale});
    }

    // A download's PDF is made in memory: the same report, no file.
    void deviceGetsTheSamePdf()
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QString problem;
        QVERIFY2(writeMonthReportPdf(february(), QLocale(QStringLiteral("de_DE")), QDateTime::currentDateTime(),
                                     buffer, &problem),
                 qPrintable(problem));
        QVERIFY2(buffer.data().startsWith("%PDF-"), buffer.data().left(20).constData());
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("geladen.pdf")));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(buffer.data()) == buffer.size());
        file.close();
        const QStringList lines = pdfLines(file.fileName());
        QVERIFY2(lines.contains(QStringLiteral("Kostenbericht Februar 2026 – Zentrale")), qPrintable(lines.join('\n')));
        QVERIFY2(lines.contains(QStringLiteral("Summe 45 2:13:34 1.244 1.482,00 €")), qPrintable(lines.join('\n')));

        QBuffer closed; // reading only: it takes nothing
        closed.open(QIODevice::ReadOnly);
        QVERIFY(!writeMonthReportPdf(february(), QLocale(QStringLiteral("de_DE")), QDateTime::currentDateTime(),
                                     closed, &problem));
        QVERIFY2(problem.startsWith(QStringLiteral("Der Kostenbericht")), qPrintable(problem));
    }

    void unwritableFileIsSaid()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("fehlt/bericht.pdf"));
        QString problem;
        QVERIFY(!writeMonthReportPdf(february(), QLocale(QStringLiteral("de_DE")), QDateTime::currentDateTime(), pdf,
                                     &problem));
        QVERIFY2(problem.contains(QStringLiteral("kann nicht geschrieben werden")), qPrintable(problem));
        QVERIFY(!QFile::exists(pdf));
    }
};

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    TestMonthReportPdf test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_month_report_pdf.moc"
