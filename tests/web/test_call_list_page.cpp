// The web page "Anrufliste" through its service, over calls stored in a
// SQLite file of the test's own: the rows and totals a filter gives, text
// from the store escaped, paging by its links, and the German reasons.
#include "call_list_page.h"
#include "call_list_page_service.h"
#include "clock.h"
#include "history_fixture.h"
#include "number_directory.h"
#include "sql_call_store.h"
#include "web_call_filter.h"

#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QDir>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;

namespace {

constexpr int kLongWaitMs = 20000;


// A page's body read back: its rows' cells, totals and links, unescaped.
struct Page {
    QString html;
    QList<QStringList> rows;
    QList<bool> missed;
    QMap<QString, QString> totals;
    QMap<QString, QString> links; // text to href

    explicit Page(const QByteArray& body) : html(QString::fromUtf8(body))
    {
        static const QRegularExpression row(QStringLiteral("<tr( class=\"verpasst\")?>(.*?)</tr>"));
        static const QRegularExpression cell(QStringLiteral("<td[^>]*>(.*?)</td>"));
        static const QRegularExpression total(QStringLiteral("<span>([^<]*): <strong>(.*?)</strong></span>"));
        static const QRegularExpression anchor(QStringLiteral("<a(?: class=\"[^\"]*\")? href=\"([^\"]*)\">(.*?)</a>"));
        for (const QRegularExpressionMatch& r : row.globalMatch(html)) {
            QStringList cells;
            for (const QRegularExpressionMatch& c : cell.globalMatch(r.captured(2)))
                cells << plain(c.captured(1));
            if (cells.isEmpty())
                continue; // the heading
            rows << cells;
            missed << !r.captured(1).isEmpty();
        }
        for (const QRegularExpressionMatch& t : total.globalMatch(html))
            totals.insert(plain(t.captured(1)), plain(t.captured(2)));
        for (const QRegularExpressionMatch& a : anchor.globalMatch(html))
            links.insert(plain(a.captured(2)), plain(a.captured(1)));
    }
    // The page escapes just these four.
    static QString plain(QString html)
    {
        return html.replace(QLatin1String("&lt;"), QLatin1String("<"))
            .replace(QLatin1String("&gt;"), QLatin1String(">"))
            .replace(QLatin1String("&quot;"), QLatin1String("\""))
            .replace(QLatin1String("&amp;"), QLatin1String("&"));
    }
    QString problem() const
    {
        static const QRegularExpression fehler(QStringLiteral("<p class=\"meldung\" role=\"alert\">(.*?)</p>"));
        return plain(fehler.match(html).captured(1));
    }
};

struct Rig {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("anrufe.sqlite"));
    ManualClock clock{at("2026-02-15T12:00:00+01:00")};
    BookDirectory directory;
    std::unique_ptr<CallListPageService> service;

    explicit Rig(const QList<CallRecord>& calls, QString address = QString())
    {
        if (!calls.isEmpty()) {
            SqlCallStore store(openOrFail(HistoryAddress::sqliteFile(path)));
            QString problem;
            if (!store.store(calls, &problem))
                qFatal("%s", qPrintable(problem));
        }
        service = std::make_unique<CallListPageService>(address.isEmpty() ? path : address, &directory, clock);
    }

    // The body for the query, as the browser would send it; null on no answer.
    QByteArray render(const QString& query, QObject* context = nullptr)
    {
        QObject own;
        std::optional<QByteArray> body;
        service->render(QUrlQuery(query), context ? context : &own, [&](QByteArray html) { body = html; });
        if (!QTest::qWaitFor([&] { return body.has_value(); }, kLongWaitMs))
            return {};
        return *body;
    }
    Page page(const QString& query) { return Page(render(query)); }
};

// The link's query, as the browser sends it when it follows the link.
QString queryOf(const QString& href)
{
    const qsizetype mark = href.indexOf(QLatin1Char('?'));
    return mark < 0 ? QString() : href.mid(mark + 1);
}

// The call a row shows, by its begin and site, as an index into calls.
int shownCall(const QStringList& cells, const QList<CallRecord>& calls)
{
    for (qsizetype i = 0; i < calls.size(); ++i) {
        const CallRecord& c = calls[i];
        if (cells.value(0) == c.begin.toString(QStringLiteral("dd.MM.yyyy"))
            && cells.value(1) == c.begin.toString(QStringLiteral("HH:mm:ss")) && cells.last() == c.site)
            return int(i);
    }
    return -1;
}

} // namespace

class TestCallListPage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The user's locale writes the money: a German one here.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }

    void showsTheFilteredCallsAndTheirTotals_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QList<int>>("rows"); // indexes into sampleCalls(), as shown
        QTest::addColumn<QStringList>("totals");
        QTest::newRow("all") << "" << QList<int>{7, 6, 5, 4, 3, 2, 1, 0}
                             << QStringList{"8", "0:20:45", "19", "2,37 €"};
        QTest::newRow("terminal 21") << "geraet=21" << QList<int>{6, 5, 1, 0}
                                     << QStringList{"4", "0:14:30", "16", "1,92 €"};
        QTest::newRow("missed") << "art=verpasst" << QList<int>{3} << QStringList{"1", "0:00:00", "0", "0,00 €"};
        QTest::newRow("branch") << "standort=Filiale" << QList<int>{6} << QStringList{"1", "0:01:30", "2", "0,24 €"};
        QTest::newRow("alias") << "suche=lager" << QList<int>{3, 2} << QStringList{"2", "0:05:00", "0", "0,00 €"};
        QTest::newRow("phone book name") << "suche=schul" << QList<int>{6}
                                         << QStringList{"1", "0:01:30", "2", "0,24 €"};
        QTest::newRow("days, bis inclusive") << "von=2026-02-02&bis=2026-02-10" << QList<int>{6, 5, 4, 3}
                                             << QStringList{"4", "0:12:00", "12", "1,44 €"};
        QTest::newRow("all fields") << "geraet=21&art=abgehend&standort=Zentrale&suche=0301" << QList<int>{5, 1, 0}
                                    << QStringList{"3", "0:13:00", "14", "1,68 €"};
        QTest::newRow("none") << "geraet=28" << QList<int>{} << QStringList{"0", "0:00:00", "0", "0,00 €"};
    }
    void showsTheFilteredCallsAndTheirTotals()
    {
        QFETCH(QString, query);
        QFETCH(QList<int>, rows);
        QFETCH(QStringList, totals);
        Rig rig(sampleCalls());
        const Page page = rig.page(query);
        QList<int> shown;
        for (const QStringList& cells : page.rows)
            shown << shownCall(cells, sampleCalls());
        QCOMPARE(shown, rows);
        const QStringList captions{"Anrufe", "Gesprächszeit", "Einheiten", "Kosten"};
        QCOMPARE(page.totals.keys().size(), captions.size());
        for (qsizetype i = 0; i < captions.size(); ++i)
            QCOMPARE(page.totals.value(captions[i]), totals[i]);
        QCOMPARE(page.html.contains(QLatin1String("Keine Anrufe.")), rows.isEmpty());
        // The download is of the same filter.
        QCOMPARE(page.links.value(QStringLiteral("Als CSV herunterladen")),
                 query.isEmpty() ? QStringLiteral("/anrufliste.csv") : QStringLiteral("/anrufliste.csv?") + query);
    }

    // The worker yields to the receiver's thread: it runs at nice 10.
    void theWorkerYieldsToTheProgram()
    {
        Rig rig(sampleCalls());
        QVERIFY(!rig.render(QString()).isEmpty());
        QDir tasks(QStringLiteral("/proc/self/task"));
        int found = 0;
        for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
            if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != "Web-Anrufliste")
                continue;
            QFile stat(tasks.filePath(task + QStringLiteral("/stat")));
            QVERIFY(stat.open(QIODevice::ReadOnly));
            const QByteArray line = stat.readAll();
            // Fields after the command's closing parenthesis; the nice value is the 19th field.
            const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
            QCOMPARE(fields.value(16).toInt(), 10);
            ++found;
        }
        QCOMPARE(found, 1);
    }

    // Totals are kept for pages asked again, but a call stored since counts at once.
    void totalsFollowNewCalls()
    {
        Rig rig(sampleCalls());
        const QString all = rig.page(QString()).totals.value(QStringLiteral("Anrufe"));
        QCOMPARE(rig.page(QString()).totals.value(QStringLiteral("Anrufe")), all);
        SqlCallStore store(openOrFail(HistoryAddress::sqliteFile(rig.path)));
        QString problem;
        QVERIFY2(store.store(manyCalls(1, at("2026-02-15T11:00:00+01:00")), &problem), qPrintable(problem));
        QCOMPARE(rig.page(QString()).totals.value(QStringLiteral("Anrufe")), QString::number(all.toInt() + 1));
    }

    // Each column says what the window's says, names and places from the book.
    void rowsSayWhatTheWindowSays()
    {
        Rig rig(sampleCalls());
        const Page page = rig.page(QString());
        QCOMPARE(page.rows.size(), 8);
        QCOMPARE(page.rows[1], (QStringList{"10.02.2026", "09:05:00", "0:01:30", "21 (Empfang)", "abgehend", "040777",
                                            "Schulz", "Hamburg", "2", "0,24 €", "Filiale"}));
        QCOMPARE(page.rows[4], (QStringList{"02.02.2026", "18:30:00", "0:00:20", "22 (Lager)", "verpasst", "089555",
                                            "Meier", "München", "0", "0,00 €", "Zentrale"}));
        QCOMPARE(page.missed, (QList<bool>{false, false, false, false, true, false, false, false}));
        QVERIFY(page.html.contains(QLatin1String("<th>Standort</th>")));
        // With one site the window hides its column; so does the page.
        Rig oneSite({sampleCalls()[0]});
        const Page single = oneSite.page(QString());
        QCOMPARE(single.rows.size(), 1);
        QCOMPARE(single.rows[0].size(), 10);
        QVERIFY(!single.html.contains(QLatin1String("<th>Standort</th>")));
    }

    void escapesTextFromTheStoreAndTheQuery()
    {
        QList<CallRecord> calls = sampleCalls();
        calls[7].alias = QStringLiteral("<b>&amp;");
        calls[7].site = QStringLiteral("Süd \"<i>\"");
        Rig rig(calls);
        const QByteArray body = rig.render(QStringLiteral("suche=%3Cscript%3E%22"));
        QVERIFY(!body.contains("<script>"));
        QVERIFY(body.contains("value=\"&lt;script&gt;&quot;\""));
        const Page page = rig.page(QString());
        QVERIFY(!page.html.contains(QLatin1String("<b>")));
        QVERIFY(!page.html.contains(QLatin1String("<i>")));
        QVERIFY(page.html.contains(QLatin1String("24 (&lt;b&gt;&amp;amp;)")));
        QCOMPARE(page.rows[0][3], QStringLiteral("24 (<b>&amp;)"));
        QCOMPARE(page.rows[0].last(), QStringLiteral("Süd \"<i>\""));
        // The site as a choice of the form, escaped in its value too.
        QVERIFY(page.html.contains(QStringLiteral("<option value=\"Süd &quot;&lt;i&gt;&quot;\">")));
    }

    // 120 calls of terminal 21 among others, pairs begun in the same second
    // at two sites (the store keeps one call per site, terminal and second):
    // the links lead through all of them, each once, newest first.
    void pagesThroughEveryCallOnce()
    {
        QList<CallRecord> calls;
        QStringList expected; // numbers of terminal 21, newest first
        const QDateTime first = at("2026-01-01T08:00:00+01:00");
        for (int i = 0; i < 130; ++i) {
            const int terminal = i % 13 == 0 ? 22 : 21;
            CallRecord r = call(i % 2 ? "Filiale" : "Zentrale", terminal, "2026-01-01T08:00:00+01:00", 60,
                                CallKind::Outgoing, "", 1, 1200, "Büro");
            r.begin = first.addSecs(60 * (i / 2)); // two calls each second
            r.end = r.begin.addSecs(60);
            r.number = QStringLiteral("0301%1").arg(i, 6, 10, QLatin1Char('0'));
            calls << r;
            if (terminal == 21)
                expected.prepend(r.number);
        }
        QCOMPARE(expected.size(), 120);
        Rig rig(calls);
        QStringList seen;
        QList<int> sizes;
        QString query = QStringLiteral("geraet=21");
        for (int pages = 0; pages < 5; ++pages) {
            const Page page = rig.page(query);
            sizes << int(page.rows.size());
            for (const QStringList& cells : page.rows)
                seen << cells[5];
            QCOMPARE(page.totals.value(QStringLiteral("Anrufe")), QStringLiteral("120"));
            if (pages > 0) {
                const QString newest = page.links.value(QStringLiteral("Neueste Anrufe"));
                QCOMPARE(newest, QStringLiteral("/anrufliste?geraet=21"));
            } else {
                QVERIFY(!page.links.contains(QStringLiteral("Neueste Anrufe")));
            }
            const QString older = page.links.value(QStringLiteral("Ältere Anrufe"));
            if (older.isEmpty())
                break;
            QVERIFY(older.startsWith(QLatin1String("/anrufliste?geraet=21&nach=")));
            query = queryOf(older);
        }
        QCOMPARE(sizes, (QList<int>{50, 50, 20}));
        QCOMPARE(seen, expected);
    }

    void saysWhyInGerman()
    {
        // A store that cannot be opened: its folder is a file.
        QTemporaryDir dir;
        const QString unopenable = unopenableHistoryPath(dir);
        const QString storeReason = HistoryDatabase::open(unopenable).message;
        QVERIFY(!storeReason.isEmpty());
        Rig failing({}, unopenable);
        const Page page = failing.page(QString());
        QCOMPARE(page.problem(), storeReason);
        QVERIFY(page.rows.isEmpty());
        QVERIFY(page.html.contains(QLatin1String("<form")));

        // A query the form cannot have sent, and a page key that is none.
        Rig rig(sampleCalls());
        QString filterReason;
        QVERIFY(!callFilterFromQuery(QUrlQuery(QStringLiteral("geraet=29")), QDate(2026, 2, 15), &filterReason));
        QCOMPARE(rig.page(QStringLiteral("geraet=29")).problem(), filterReason);
        const Page badKey = rig.page(QStringLiteral("nach=gestern"));
        QVERIFY(badKey.problem().contains(QStringLiteral("„gestern“")));
        QVERIFY(badKey.rows.isEmpty());
        // The form still offers the store's sites.
        QVERIFY(badKey.html.contains(QLatin1String("<option value=\"Filiale\">")));
    }

    // A request whose context is gone (the browser left) gets no answer.
    void answersNoContextThatIsGone()
    {
        Rig rig(sampleCalls());
        auto* gone = new QObject;
        bool answered = false;
        rig.service->render(QUrlQuery(), gone, [&](QByteArray) { answered = true; });
        delete gone;
        // Answers come in order: once the next is there, the first would be too.
        QVERIFY(!rig.render(QString()).isEmpty());
        QVERIFY(!answered);
    }
};

QTEST_MAIN(TestCallListPage)
#include "test_call_list_page.moc"
