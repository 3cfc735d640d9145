// The web pages' call filter read from their GET query: what each parameter
// gives, what is refused and how the refusal reads.
#include "web_call_filter.h"

#include <QTest>

using namespace tarvo;

namespace {

// kToday is passed as "today", so heute, woche and vormonat resolve to fixed dates. For example,
// vormonat is 2026-02-01 to 2026-03-01, whatever the real date.
const QDate kToday(2026, 3, 11); // a Wednesday

// The filter in one line, so a row of the table names all of it.
QString described(const CallFilter& filter)
{
    // An unset bound is an invalid QDateTime and prints as "-". Minutes are printed so an end at
    // midnight of the next day is visible.
    const auto day = [](const QDateTime& t) { return t.isValid() ? t.toString(QStringLiteral("yyyy-MM-dd hh:mm")) : QStringLiteral("-"); };
    // The brackets make an empty value, or leftover leading or trailing spaces, show up in site
    // and text.
    return QStringLiteral("%1..%2 geraet=%3 art=%4 standort=[%5] suche=[%6]")
        .arg(day(filter.from), day(filter.until),
             filter.terminal ? QString::number(*filter.terminal) : QStringLiteral("-"),
             filter.kind ? callKindName(*filter.kind) : QStringLiteral("-"), filter.site, filter.text);
}

} // namespace

// Each _data method fills the table that its matching test runs once per row.
class TestWebCallFilter : public QObject {
    Q_OBJECT
private slots:
    void readsEachParameter_data();
    void readsEachParameter();
    void refusesBadValuesInGerman_data();
    void refusesBadValuesInGerman();
};

void TestWebCallFilter::readsEachParameter_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("filter");
    // No bounds and no choices is what absent or empty parameters must give.
    const QString all = QStringLiteral("-..- geraet=- art=- standort=[] suche=[]");
    QTest::newRow("nothing") << "" << all;
    // Empty values count as absent rather than being refused as bad dates.
    QTest::newRow("empty fields") << "von=&bis=&zeitraum=&geraet=&art=&standort=&suche=" << all;
    // bis is inclusive, so the stored end is the start of the next day: bis=2026-02-28 becomes
    // 2026-03-01 00:00.
    QTest::newRow("bis inclusive") << "von=2026-02-01&bis=2026-02-28"
                                   << "2026-02-01 00:00..2026-03-01 00:00 geraet=- art=- standort=[] suche=[]";
    // von equal to bis is allowed and spans exactly one day.
    QTest::newRow("one day") << "von=2026-02-03&bis=2026-02-03"
                             << "2026-02-03 00:00..2026-02-04 00:00 geraet=- art=- standort=[] suche=[]";
    QTest::newRow("von alone") << "von=2026-02-03" << "2026-02-03 00:00..- geraet=- art=- standort=[] suche=[]";
    QTest::newRow("bis alone") << "bis=2026-02-03" << "-..2026-02-04 00:00 geraet=- art=- standort=[] suche=[]";
    QTest::newRow("heute") << "zeitraum=heute" << "2026-03-11 00:00..2026-03-12 00:00 geraet=- art=- standort=[] suche=[]";
    // woche runs from Monday 2026-03-09 through the end of today, 2026-03-12 00:00.
    QTest::newRow("woche from Monday") << "zeitraum=woche"
                                       << "2026-03-09 00:00..2026-03-12 00:00 geraet=- art=- standort=[] suche=[]";
    // zeitraum takes precedence, and the von and bis dates are ignored without being refused.
    QTest::newRow("vormonat wins over days") << "zeitraum=vormonat&von=2025-01-01&bis=2025-01-02"
                                             << "2026-02-01 00:00..2026-03-01 00:00 geraet=- art=- standort=[] suche=[]";
    // 21 and 28 are the accepted ends of the range; the refusal rows show 20 and 29 refused.
    QTest::newRow("first and last terminal") << "geraet=21" << "-..- geraet=21 art=- standort=[] suche=[]";
    QTest::newRow("last terminal") << "geraet=28" << "-..- geraet=28 art=- standort=[] suche=[]";
    QTest::newRow("each kind") << "art=verpasst" << "-..- geraet=- art=verpasst standort=[] suche=[]";
    // The kind is matched without regard to case and printed in lower case by callKindName.
    QTest::newRow("kind in capitals") << "art=Abgehend" << "-..- geraet=- art=abgehend standort=[] suche=[]";
    // '+' decodes to a space, %2B to a plus, %26 to an '&' inside a value, and UTF-8 escapes to
    // umlauts. The decoded " Müller & 1+1 " is trimmed to Müller & 1+1.
    QTest::newRow("form spaces and escapes") << "standort=Haus+S%C3%BCd&suche=+M%C3%BCller+%26+1%2B1+"
                                             << "-..- geraet=- art=- standort=[Haus Süd] suche=[Müller & 1+1]";
}

void TestWebCallFilter::readsEachParameter()
{
    QFETCH(QString, query);
    QFETCH(QString, filter);
    QString problem;
    // problem is only needed when a row is refused, and then QVERIFY2 prints it.
    const std::optional<CallFilter> read = callFilterFromQuery(QUrlQuery(query), kToday, &problem);
    QVERIFY2(read, qPrintable(problem));
    QCOMPARE(described(*read), filter);
}

void TestWebCallFilter::refusesBadValuesInGerman_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("problem");
    // A date must have a four-digit year and two-digit month and day, so 2026-3-1 and the dotted
    // form are refused too.
    QTest::newRow("month 13") << "von=2026-13-01" << "Der Anfang „2026-13-01“ ist kein gültiges Datum (z. B. 2026-03-01).";
    QTest::newRow("German date") << "bis=01.03.2026" << "Das Ende „01.03.2026“ ist kein gültiges Datum (z. B. 2026-03-01).";
    QTest::newRow("short date") << "von=2026-3-1" << "Der Anfang „2026-3-1“ ist kein gültiges Datum (z. B. 2026-03-01).";
    // Both dates parse, so this refusal comes from comparing them.
    QTest::newRow("end before start") << "von=2026-03-02&bis=2026-03-01" << "Das Ende des Zeitraums liegt vor seinem Anfang.";
    QTest::newRow("unknown range") << "zeitraum=morgen" << "Der Zeitraum „morgen“ ist unbekannt.";
    QTest::newRow("terminal too low") << "geraet=20" << "Das Endgerät „20“ gibt es nicht (21 bis 28).";
    QTest::newRow("terminal too high") << "geraet=29" << "Das Endgerät „29“ gibt es nicht (21 bis 28).";
    // Text that is not a number gets the same message as a number out of range.
    QTest::newRow("terminal no number") << "geraet=x1" << "Das Endgerät „x1“ gibt es nicht (21 bis 28).";
    // The message quotes the decoded value and lists the four kinds that are accepted.
    QTest::newRow("unknown kind") << "art=%3Cb%3E"
                                  << "Die Anrufart „<b>“ ist unbekannt (abgehend, ankommend, intern, verpasst).";
}

void TestWebCallFilter::refusesBadValuesInGerman()
{
    QFETCH(QString, query);
    QFETCH(QString, problem);
    QString told;
    QCOMPARE(callFilterFromQuery(QUrlQuery(query), kToday, &told).has_value(), false);
    QCOMPARE(told, problem);
    // Without a place for the reason it still refuses.
    QCOMPARE(callFilterFromQuery(QUrlQuery(query), kToday, nullptr).has_value(), false);
}

QTEST_GUILESS_MAIN(TestWebCallFilter)
#include "test_web_call_filter.moc"
