// The web page "Auswertung" over the eight calls of history_fixture.h in a
// SQLite file: the figures of a filter in their sections, names from the
// phone book, refused filters and a failing store in German, no answer for
// a context that is gone, and the month report as a PDF download (read back
// with pdftotext).
#include "clock.h"
#include "history_fixture.h"
#include "number_directory.h"
#include "report_page_service.h"
#include "sql_call_store.h"

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace tarvo;
using namespace tarvo::test;

namespace {

// The phone book knows one number, under a name that needs escaping.
class OneNameDirectory : public NumberDirectory {
public:
    // Only 0301234567 gets a name and a reformatted number; any other number comes back with no
    // name, the place "Hamburg" and the number as given, which is why the "numbers with names" row
    // expects "089555" beside "Hamburg".
    NumberLabel label(const QString& number) const override
    {
        if (number == QLatin1String("0301234567"))
            return {QStringLiteral("Müller & Söhne <GmbH>"), QString(), QStringLiteral("+49 30 1234567")};
        return {QString(), QStringLiteral("Hamburg"), number};
    }
    // Case-insensitive substring match of the search text against the one known name; a hit yields
    // the ending "1234567", so the search "müller" finds the same three calls the phone-book row
    // counts for that number.
    QStringList numberEndingsForName(const QString& text) const override
    {
        return QStringLiteral("Müller & Söhne <GmbH>").contains(text, Qt::CaseInsensitive) ? QStringList{"1234567"}
                                                                                              : QStringList{};
    }
};

// The part of the page under a section's heading.
QString sectionOf(const QString& page, const QString& heading)
{
    // A missing heading gives an empty part, and the caller then fails with the whole page
    // printed.
    const qsizetype start = page.indexOf(QStringLiteral("<h2>%1</h2>").arg(heading));
    if (start < 0)
        return QString();
    // With no "</section>" after the heading, indexOf gives -1, the length becomes negative, and
    // mid then returns everything from the heading to the end of the page.
    return page.mid(start, page.indexOf(QStringLiteral("</section>"), start) - start);
}

// Builds the expected HTML row; cells flagged true get the "number" class, and value() yields
// false past the end of the flags, so row({"9", "4"}, {false, true}) gives "<tr><td>9</td><td
// class=\"number\">4</td></tr>".
QString row(const QStringList& cells, const QList<bool>& numbers)
{
    QString html = QStringLiteral("<tr>");
    for (qsizetype c = 0; c < cells.size(); ++c)
        html += QStringLiteral("<td%1>%2</td>").arg(numbers.value(c) ? QStringLiteral(" class=\"number\"") : QString(),
                                                   cells[c]);
    return html + QStringLiteral("</tr>");
}

} // namespace

// initTestCase writes one SQLite file that every test reads; each test builds its own service over
// it, so no test leaves state in another's service.
class TestReportPage : public QObject {
    Q_OBJECT
private:
    // Holds the SQLite file for the whole run; m_setting stays empty until initTestCase has stored
    // the calls.
    QTemporaryDir m_dir;
    QString m_setting;
    // A fixed clock, so relative periods such as zeitraum=vormonat name the same month on every
    // run.
    ManualClock m_clock{QDateTime(QDate(2026, 3, 11), QTime(12, 0))};
    // The service keeps a pointer to this member, so it must outlive every service made from
    // parts().
    OneNameDirectory m_directory;

    ReportPageService::Parts parts(const QString& setting) const
    {
        return {setting, QStringLiteral("Zentrale"), &m_directory, QLocale(QLocale::German, QLocale::Germany)};
    }

    // The page for a query, or empty after a minute without an answer.
    QString rendered(ReportPageService& service, const QString& query)
    {
        // The context lives on the stack through the whole wait; once it is deleted, the service
        // sends no answer, as noAnswerOnceTheContextIsGone checks.
        QObject context;
        QString page;
        bool answered = false;
        service.render(QUrlQuery(query), &context, [&](QByteArray body) {
            page = QString::fromUtf8(body);
            answered = true;
        });
        // qWaitFor runs the event loop, which is where the answer arrives; a minute without it
        // yields an empty page, and callers treat that as "no answer".
        if (!QTest::qWaitFor([&] { return answered; }, 60000))
            return QString();
        return page;
    }

private slots:
    void initTestCase()
    {
        const QString file = m_dir.filePath(QStringLiteral("anrufe.sqlite"));
        auto database = openOrFail(HistoryAddress::sqliteFile(file));
        QVERIFY(database);
        SqlCallStore store(std::move(database));
        QString problem;
        // m_setting is set only after the store succeeded, so on failure the tests that follow
        // have no file to read.
        QVERIFY2(store.store(sampleCalls(), &problem), qPrintable(problem));
        m_setting = file;
    }

    void pageShowsTheFiguresOfItsFilter_data()
    {
        // "heading" names the section to search, or "Auswertung" for the whole page; "present"
        // must appear in that part and "absent" must not.
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        // Month tables have a text cell and two number cells.
        const QList<bool> money{false, true, true};
        // All eight fixture calls with no filter; "Fehler" must be absent, since it would mean a
        // problem was shown.
        QTest::newRow("totals of all") << "" << "Auswertung"
                                       << QStringList{"<p class=\"totals\">8 Anrufe · 0:20:45 Gesprächszeit · 19 "
                                                      "Einheiten · 2,37\u00A0€</p>"}
                                       << QStringList{"Fehler"};
        QTest::newRow("cost per month") << "" << "Kosten je Endgerät und Monat"
                                        << QStringList{row({"Jan. 2026", "21", "0,48\u00A0€"}, money),
                                                       row({"Feb. 2026", "21", "1,44\u00A0€"}, money),
                                                       row({"Juli 2026", "24", "0,45\u00A0€"}, money), "<svg"}
                                        << QStringList{};
        // Counts only, so no euro sign may appear in this section.
        QTest::newRow("calls per month") << "" << "Anrufe je Endgerät und Monat"
                                         << QStringList{row({"Jan. 2026", "21", "2"}, money),
                                                        row({"Feb. 2026", "22", "1"}, money), "<svg"}
                                         << QStringList{"€"};
        // Hour 8 has its row with 0, so hours without calls are listed too.
        QTest::newRow("hours") << "" << "Anrufe nach Uhrzeit"
                               << QStringList{row({"9", "4"}, {false, true}), row({"23", "1"}, {false, true}),
                                              row({"8", "0"}, {false, true}), "<svg"}
                               << QStringList{};
        QTest::newRow("weekdays") << "" << "Anrufe nach Wochentag"
                                  << QStringList{row({"Mo.", "2"}, {false, true}), row({"Di.", "5"}, {false, true}),
                                                 row({"Mi.", "1"}, {false, true}), row({"So.", "0"}, {false, true})}
                                  << QStringList{};
        // The name must appear only escaped; a raw "<GmbH>" anywhere in the section would mean
        // unescaped HTML.
        QTest::newRow("numbers with names")
            << "" << "Häufige Nummern"
            << QStringList{row({"+49 30 1234567", "Müller &amp; Söhne &lt;GmbH&gt;", "3"}, {false, false, true}),
                           row({"089555", "Hamburg", "2"}, {false, false, true})}
            << QStringList{"<GmbH>"};
        // With geraet=22 only that terminal's column is left, so no number cell may hold 21.
        QTest::newRow("one terminal") << "geraet=22" << "Anrufe je Endgerät und Monat"
                                      << QStringList{row({"Jan. 2026", "22", "1"}, money)}
                                      << QStringList{"<td class=\"number\">21</td>"};
        QTest::newRow("one site, last month") << "zeitraum=vormonat&standort=Filiale" << "Auswertung"
                                              << QStringList{"1 Anrufe · 0:01:30 Gesprächszeit · 2 Einheiten · 0,24\u00A0€",
                                                             "<option value=\"Filiale\" selected>Filiale</option>",
                                                             "<option value=\"vormonat\" selected>"}
                                              << QStringList{};
        // The percent-encoded "müller" is matched through numberEndingsForName to three calls and
        // echoed back in the search field.
        QTest::newRow("search by a phone book name") << "suche=m%C3%BCller" << "Auswertung"
                                                     << QStringList{"<p class=\"totals\">3 Anrufe",
                                                                    "name=\"suche\" value=\"müller\""}
                                                     << QStringList{};
        // A month with no calls shows the sentence instead of a chart or table cells.
        QTest::newRow("a month without calls") << "von=2026-03-01&bis=2026-03-31" << "Kosten je Endgerät und Monat"
                                               << QStringList{"Keine Anrufe."} << QStringList{"<svg", "<td"};
        // A "von" date in February makes the report form propose 2026-02.
        QTest::newRow("report form suggests the filter's month")
            << "von=2026-02-03" << "Kostenbericht eines Monats"
            << QStringList{"action=\"/auswertung/monatsbericht.pdf\"", "name=\"monat\" value=\"2026-02\""}
            << QStringList{};
        // Terminal 30 is outside 21 to 28: the page shows the reason, escapes the echoed search
        // text, keeps the form, and shows neither totals nor any section.
        QTest::newRow("refused filter") << "geraet=30&suche=%3Cscript%3E" << "Auswertung"
                                        << QStringList{"Fehler: Das Endgerät „30“ gibt es nicht (21 bis 28).",
                                                       "value=\"&lt;script&gt;\"", "action=\"/auswertung\""}
                                        << QStringList{"<script>", "class=\"totals\"", "<h2>"};
    }
    void pageShowsTheFiguresOfItsFilter()
    {
        QFETCH(QString, query);
        QFETCH(QString, heading);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        ReportPageService service(parts(m_setting), m_clock);
        const QString page = rendered(service, query);
        QVERIFY2(!page.isEmpty(), "no answer");
        // "Auswertung" is the page title, so those rows search the whole page rather than one
        // section.
        const QString part = heading == QLatin1String("Auswertung") ? page : sectionOf(page, heading);
        QVERIFY2(!part.isEmpty(), qPrintable(page));
        for (const QString& text : present)
            QVERIFY2(part.contains(text), qPrintable(QStringLiteral("„%1“ missing in:\n%2").arg(text, part)));
        for (const QString& text : absent)
            QVERIFY2(!part.contains(text), qPrintable(QStringLiteral("„%1“ in:\n%2").arg(text, part)));
    }

    void failingStoreIsSaidInGerman()
    {
        // A folder where the file should be: nothing opens there.
        QTemporaryDir dir;
        QFile blocker(dir.filePath(QStringLiteral("datei")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // The store path runs through a plain file as if it were a folder, so opening the store
        // cannot succeed.
        ReportPageService service(parts(blocker.fileName() + QStringLiteral("/anrufe.sqlite")), m_clock);
        const QString page = rendered(service, QString());
        // Even with a failing store, the page still has the form and the German problem text, but
        // no figures.
        QVERIFY2(page.contains(QStringLiteral("<p class=\"problem\" role=\"alert\">Fehler: ")), qPrintable(page));
        QVERIFY2(page.contains(QStringLiteral("action=\"/auswertung\"")), qPrintable(page));
        QVERIFY2(!page.contains(QStringLiteral("class=\"totals\"")), qPrintable(page));
    }

    // Answers come in order from one thread: once the second came, the
    // first would have come too, had its context lived.
    void noAnswerOnceTheContextIsGone()
    {
        ReportPageService service(parts(m_setting), m_clock);
        int goneAnswers = 0;
        // One query that would be answered and one that would be refused; each context is deleted
        // as soon as render returns, before the event loop has run.
        for (const QString& query : {QStringLiteral(""), QStringLiteral("geraet=99")}) {
            auto* gone = new QObject;
            service.render(QUrlQuery(query), gone, [&](QByteArray) { ++goneAnswers; });
            delete gone;
        }
        // A third query with a living context; goneAnswers is checked only after this one was
        // answered.
        QVERIFY(!rendered(service, QStringLiteral("geraet=21")).isEmpty());
        QCOMPARE(goneAnswers, 0);
    }

    void monthReportAsPdf_data()
    {
        // "lines" are whole lines of pdftotext output after simplified(), compared exactly.
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("the program's site") << "monat=2026-02" << "Kostenbericht-2026-02.pdf"
                                            << QStringList{"Kostenbericht Februar 2026 – Zentrale",
                                                           "Summe 3 0:10:30 10 1,20 €"};
        // The month is accepted as "02.2026" too, and the file name still uses the 2026-02 form.
        QTest::newRow("another site, German month") << "monat=02.2026&standort=Filiale" << "Kostenbericht-2026-02.pdf"
                                                    << QStringList{"Kostenbericht Februar 2026 – Filiale",
                                                                   "Summe 1 0:01:30 2 0,24 €"};
        // The filter's terminal counts, its days do not.
        QTest::newRow("one terminal") << "monat=2026-01&geraet=22&von=2026-01-06&bis=2026-01-06"
                                      << "Kostenbericht-2026-01.pdf"
                                      << QStringList{"Kostenbericht Januar 2026 – Zentrale", "Summe 1 0:05:00 0 0,00 €"};
    }
    void monthReportAsPdf()
    {
        QFETCH(QString, query);
        QFETCH(QString, fileName);
        QFETCH(QStringList, lines);
        // Skipped rather than failed when pdftotext is missing.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext is not installed (poppler-utils; scripts/install-deps.sh test installs it).");
        ReportPageService service(parts(m_setting), m_clock);
        QObject context;
        QByteArray pdf;
        QString name;
        // "no answer" marks a callback that has not run yet, so the wait can tell that apart from
        // an answer whose problem is empty.
        QString problem = QStringLiteral("no answer");
        service.monthPdf(QUrlQuery(query), &context, [&](QByteArray bytes, QString file, QString why) {
            pdf = bytes;
            name = file;
            problem = why;
        });
        QVERIFY(QTest::qWaitFor([&] { return problem != QLatin1String("no answer"); }, 60000));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QCOMPARE(name, fileName);
        QVERIFY2(pdf.startsWith("%PDF-"), pdf.left(20).constData());
        QTemporaryDir dir;
        QFile file(dir.filePath(name));
        // pdftotext reads from a path, so the bytes are written to a temporary file under the
        // offered name.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(pdf) == pdf.size());
        file.close();
        QProcess reader;
        // "-layout" keeps each table row on one line, and "-" sends the text to standard output.
        reader.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file.fileName(), QStringLiteral("-")});
        QVERIFY(reader.waitForFinished(60000));
        QStringList text;
        // simplified() collapses the padding spaces of the layout, so a row compares as "Summe 3
        // 0:10:30 10 1,20 €".
        for (const QString& line : QString::fromUtf8(reader.readAllStandardOutput()).split(QLatin1Char('\n')))
            text << line.simplified();
        for (const QString& line : lines)
            QVERIFY2(text.contains(line), qPrintable(QStringLiteral("„%1“ missing in:\n%2").arg(line, text.join('\n'))));
    }

    void badMonthIsRefused_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("problem");
        QTest::newRow("month 13") << "monat=2026-13" << "„2026-13“ ist kein gültiger Monat (z. B. 2026-03).";
        QTest::newRow("a word") << "monat=M%C3%A4rz" << "„März“ ist kein gültiger Monat (z. B. 2026-03).";
        QTest::newRow("none") << "geraet=21" << "Der Monat fehlt (z. B. 2026-03).";
        // The terminal is checked even when the month is valid.
        QTest::newRow("bad terminal") << "monat=2026-02&geraet=2" << "Das Endgerät „2“ gibt es nicht (21 bis 28).";
    }
    void badMonthIsRefused()
    {
        QFETCH(QString, query);
        QFETCH(QString, problem);
        ReportPageService service(parts(m_setting), m_clock);
        QObject context;
        QString told;
        bool answered = false;
        // A refusal carries no PDF bytes, only the reason.
        service.monthPdf(QUrlQuery(query), &context, [&](QByteArray pdf, QString, QString why) {
            QVERIFY(pdf.isEmpty());
            told = why;
            answered = true;
        });
        // Even a refusal must come later through the event loop, never from inside monthPdf.
        QVERIFY2(!answered, "answered before returning");
        QVERIFY(QTest::qWaitFor([&] { return answered; }, 60000));
        QCOMPARE(told, problem);
    }
};

int main(int argc, char* argv[])
{
    // A QGuiApplication must exist, so this file has its own main instead of QTEST_GUILESS_MAIN;
    // qExec still gets the command-line arguments, so single test functions can be picked.
    QGuiApplication app(argc, argv); // the PDF is painted
    TestReportPage test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_report_page.moc"
