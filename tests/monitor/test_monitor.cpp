// The monitor as one piece: a hang-up runs tracker, charge query, call log
// and event list in that order; the ISDN card's caller is handed in once.
#include "charge_query.h"
#include "clock.h"
#include "monitor.h"
#include "prompts.h"

#include <QTest>

using namespace tarvo;

namespace {

// Answers the charge query as the PBX would: the counters arrive during it.
struct AnsweringChargeQuery final : ChargeQuery {
    std::function<void()> answer;
    int sent = 0;
    void lies_kosten() override
    {
        ++sent;
        if (answer)
            answer();
    }
};

struct RecordingFiles final : TextFileAppender {
    QStringList lines;
    bool append(const QString&, const QString& line) override
    {
        lines << line;
        return true;
    }
};

struct Fixture {
    bool protokoll = true;
    QString protokolldatei = QStringLiteral("anrufe.log");
    std::int16_t mindestdauer = 0;
    bool isdn_karte = false;
    ManualClock clock{QDateTime(QDate(2003, 3, 5), QTime(9, 7, 5))};
    AnsweringChargeQuery charges;
    RecordingFiles files;
    ScriptedPrompts prompts;
    Monitor monitor{clock, charges, MonitorSettings{protokoll, protokolldatei, mindestdauer, isdn_karte}, files,
                    prompts};

    // Diagnostic events as the PBX reports them for a call on line `line`.
    void lineCall(int terminal, int line, int talkSeconds)
    {
        monitor.diagnose().msg_matrix(terminal, line, 1);
        clock.advanceSeconds(talkSeconds);
        monitor.diagnose().msg_matrix(terminal, line, 0);
    }
};

// Diagnostic events of one or more calls, with whatever the monitor knew before.
using CallEvents = void (*)(Fixture&);

// Terminal t, ringing, is lifted, stops ringing and is switched to `line`.
void takeLine(DiagnosticHandlers& pbx, int t, int line)
{
    pbx.msg_schleife(t, 1);
    pbx.msg_ruf(t, 0);
    pbx.msg_matrix(t, line, 1);
}

// Terminal t rings and takes the call on `line`.
void answer(DiagnosticHandlers& pbx, int t, int line)
{
    pbx.msg_ruf(t, 1);
    takeLine(pbx, t, line);
}

// Terminal t dials 5 on Kanal 1 and is switched to `line`.
void dialOut(DiagnosticHandlers& pbx, int t, int line)
{
    pbx.msg_schleife(t, 1);
    pbx.msg_matrix(t, 2, 1);
    pbx.msg_impulswahl(t, 5);
    pbx.msg_matrix(t, line, 1);
    pbx.msg_matrix(t, 2, 0);
}

} // namespace

Q_DECLARE_METATYPE(CallEvents)

class TestMonitor : public QObject {
    Q_OBJECT

private slots:
    // The counter is 16 bits in the PBX and starts over at 0 after 65535.
    void hangUpPricesWithCountersReadDuringTheQuery_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        QTest::addColumn<QString>("cost");
        QTest::newRow("three units") << 0 << 3 << " 00,36";
        QTest::newRow("counter wraps") << 65530 << 4 << " 01,20";
        QTest::newRow("counter wraps to 0") << 65535 << 0 << " 00,12";
    }
    void hangUpPricesWithCountersReadDuringTheQuery()
    {
        QFETCH(int, before);
        QFETCH(int, after);
        QFETCH(QString, cost);
        Fixture f;
        f.monitor.teg()[1].kfaktor = Currency::fromLenientText(QStringLiteral(".12"));
        std::array<std::int32_t, Monitor::kTerminals> counters{};
        counters[1] = before;
        f.monitor.setUnitCounters(counters);
        counters[1] = after; // terminal 22's units arrive with the answer
        f.charges.answer = [&] { f.monitor.setUnitCounters(counters); };
        QStringList seenWhenEventAdded;
        QObject::connect(&f.monitor.events(), &EventList::changed,
                         [&] { seenWhenEventAdded = f.files.lines; });

        f.lineCall(1, 0, 75);

        QCOMPARE(f.charges.sent, 1);
        QCOMPARE(f.files.lines.size(), 1);
        QVERIFY2(f.files.lines[0].contains(cost), qPrintable(f.files.lines[0]));
        QCOMPARE(f.monitor.events().lines(), QStringList{formatEventListLine(f.monitor.teg()[1])});
        // The file line is written before the event list hears of the call.
        QCOMPARE(seenWhenEventAdded, f.files.lines);
    }

    void settingsAreReadLive()
    {
        Fixture f;
        f.mindestdauer = 30;
        f.lineCall(2, 0, 20);
        QVERIFY(f.monitor.events().lines().isEmpty());
        f.mindestdauer = 10;
        f.protokoll = false;
        f.lineCall(2, 0, 20);
        QCOMPARE(f.monitor.events().lines().size(), 1);
        QVERIFY(f.files.lines.isEmpty());
    }

    // Each caller the card announced stays with its call: terminal 25 takes
    // an incoming call on Amt 1 while other things happen, and the grid, the
    // call log and the event list name the caller of that call, or nobody.
    void cardCallerStaysWithItsCall_data()
    {
        QTest::addColumn<CallEvents>("events");
        QTest::addColumn<QString>("lineShows");
        QTest::addColumn<QString>("logged");

        QTest::newRow("the call alone") << CallEvents([](Fixture& f) {
            f.monitor.cardCallOffered(1, QStringLiteral("0301234"));
            answer(f.monitor.diagnose(), 4, 0);
        }) << "0301234" << "0301234";
        QTest::newRow("an outgoing call seizes Amt 2 while it rings") << CallEvents([](Fixture& f) {
            DiagnosticHandlers& pbx = f.monitor.diagnose();
            f.monitor.cardCallOffered(1, QStringLiteral("0301234"));
            pbx.msg_ruf(4, 1);
            dialOut(pbx, 1, 1);
            takeLine(pbx, 4, 0);
        }) << "0301234" << "0301234";
        QTest::newRow("the card names the caller after the lift") << CallEvents([](Fixture& f) {
            DiagnosticHandlers& pbx = f.monitor.diagnose();
            pbx.msg_ruf(4, 1);
            pbx.msg_schleife(4, 1);
            f.monitor.cardCallOffered(1, QStringLiteral("0301234"));
            pbx.msg_ruf(4, 0);
            pbx.msg_matrix(4, 0, 1);
        }) << "0301234" << "0301234";
        QTest::newRow("two callers wait: each line call takes its own") << CallEvents([](Fixture& f) {
            DiagnosticHandlers& pbx = f.monitor.diagnose();
            f.monitor.cardCallOffered(1, QStringLiteral("0409876"));
            f.monitor.cardCallOffered(2, QStringLiteral("0301234"));
            pbx.msg_ruf(2, 1);
            pbx.msg_ruf(4, 1);
            takeLine(pbx, 2, 1);
            takeLine(pbx, 4, 0);
        }) << "0301234" << "0301234";
        QTest::newRow("an earlier caller was taken by its call") << CallEvents([](Fixture& f) {
            f.monitor.cardCallOffered(1, QStringLiteral("0409876"));
            answer(f.monitor.diagnose(), 2, 1);
            answer(f.monitor.diagnose(), 4, 0);
        }) << "" << "Unbekannt";
        QTest::newRow("the card reported an earlier call's end") << CallEvents([](Fixture& f) {
            f.monitor.cardCallOffered(1, QStringLiteral("0409876"));
            f.monitor.cardCallEnded(1);
            answer(f.monitor.diagnose(), 4, 0);
        }) << "" << "Unbekannt";
        QTest::newRow("an earlier call rang unanswered") << CallEvents([](Fixture& f) {
            DiagnosticHandlers& pbx = f.monitor.diagnose();
            f.monitor.cardCallOffered(1, QStringLiteral("0409876"));
            pbx.msg_ruf(2, 1);
            pbx.msg_ruf(2, 0);
            answer(pbx, 4, 0);
        }) << "" << "Unbekannt";
    }
    void cardCallerStaysWithItsCall()
    {
        QFETCH(CallEvents, events);
        QFETCH(QString, lineShows);
        QFETCH(QString, logged);
        Fixture f;
        f.isdn_karte = true;
        events(f);
        QCOMPARE(f.monitor.tivb(3).text(TivbRow::Wahl), lineShows);
        f.clock.advanceSeconds(30);
        f.monitor.diagnose().msg_matrix(4, 0, 0);
        const QString logLine = f.files.lines.last();
        QVERIFY2(logLine.endsWith(QStringLiteral(" In  00,00 ") + logged), qPrintable(logLine));
        QVERIFY(f.monitor.events().lines().last().endsWith(QStringLiteral(" 25 In  ") + logged));
    }

    // One announcement per call that comes in on a line, naming the line,
    // every terminal that rang for it and the caller the ISDN card saw.
    void incomingLineCallIsAnnouncedOnce_data()
    {
        QTest::addColumn<CallEvents>("events");
        QTest::addColumn<QStringList>("announced");

        QTest::newRow("rang at two, one takes it") << CallEvents([](Fixture& f) {
            f.monitor.teg()[2].alias = QStringLiteral(" Büro ");
            DiagnosticHandlers& pbx = f.monitor.diagnose();
            pbx.msg_ruf(1, 1);
            pbx.msg_ruf(2, 1);
            pbx.msg_schleife(2, 1);
            pbx.msg_ruf(1, 0);
            pbx.msg_ruf(2, 0);
            pbx.msg_matrix(2, 0, 1);
        }) << QStringList{"Anruf auf Amt 1 für 22, 23 Büro"};
        QTest::newRow("caller from the ISDN card") << CallEvents([](Fixture& f) {
            f.isdn_karte = true;
            f.monitor.cardCallOffered(1, QStringLiteral("0301234567"));
            answer(f.monitor.diagnose(), 0, 1);
        }) << QStringList{"Anruf auf Amt 2 für 21 von 0301234567"};
        QTest::newRow("card without a caller") << CallEvents([](Fixture& f) {
            f.isdn_karte = true;
            answer(f.monitor.diagnose(), 7, 0);
        }) << QStringList{"Anruf auf Amt 1 für 28"};
        QTest::newRow("no card: the line's placeholder is no caller") << CallEvents([](Fixture& f) {
            f.monitor.cardCallOffered(1, QStringLiteral("0301234567"));
            answer(f.monitor.diagnose(), 4, 0);
        }) << QStringList{"Anruf auf Amt 1 für 25"};
        QTest::newRow("dialling out is no incoming call") << CallEvents([](Fixture& f) {
            DiagnosticHandlers& pbx = f.monitor.diagnose();
            pbx.msg_schleife(3, 1);
            pbx.msg_matrix(3, 2, 1);
            pbx.msg_impulswahl(3, 5);
            pbx.msg_matrix(3, 0, 1);
            pbx.msg_matrix(3, 2, 0);
        }) << QStringList{};
        QTest::newRow("an earlier internal call's ringing does not count") << CallEvents([](Fixture& f) {
            DiagnosticHandlers& pbx = f.monitor.diagnose();
            pbx.msg_schleife(0, 1);
            pbx.msg_matrix(0, 2, 1);
            pbx.msg_impulswahl(0, 2);
            pbx.msg_impulswahl(0, 5);
            pbx.msg_ruf(4, 1);
            pbx.msg_schleife(4, 1);
            pbx.msg_ruf(4, 0);
            pbx.msg_matrix(4, 2, 1);
            answer(pbx, 1, 1);
        }) << QStringList{"Anruf auf Amt 2 für 22"};
        QTest::newRow("an internal call answered while a line call rings") << CallEvents([](Fixture& f) {
            DiagnosticHandlers& pbx = f.monitor.diagnose();
            pbx.msg_ruf(2, 1);
            pbx.msg_schleife(0, 1);
            pbx.msg_matrix(0, 2, 1);
            pbx.msg_impulswahl(0, 2);
            pbx.msg_impulswahl(0, 5);
            pbx.msg_ruf(4, 1);
            pbx.msg_schleife(4, 1);
            pbx.msg_ruf(4, 0);
            pbx.msg_matrix(4, 2, 1);
            takeLine(pbx, 2, 0);
        }) << QStringList{"Anruf auf Amt 1 für 23"};
        QTest::newRow("two calls, one after the other") << CallEvents([](Fixture& f) {
            answer(f.monitor.diagnose(), 5, 0);
            f.monitor.diagnose().msg_matrix(5, 0, 0);
            answer(f.monitor.diagnose(), 6, 0);
        }) << QStringList{"Anruf auf Amt 1 für 26", "Anruf auf Amt 1 für 27"};
    }
    void incomingLineCallIsAnnouncedOnce()
    {
        QFETCH(CallEvents, events);
        QFETCH(QStringList, announced);
        Fixture f;
        QStringList seen;
        QObject::connect(&f.monitor, &Monitor::anrufmeldung, [&seen](const QString& summary, const QString& text) {
            QVERIFY(text.startsWith(summary + QStringLiteral(" für ")));
            seen << text;
        });
        events(f);
        QCOMPARE(seen, announced);
    }
};

QTEST_GUILESS_MAIN(TestMonitor)
#include "test_monitor.moc"
