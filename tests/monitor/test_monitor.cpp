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

} // namespace

class TestMonitor : public QObject {
    Q_OBJECT

private slots:
    void hangUpPricesWithCountersReadDuringTheQuery()
    {
        Fixture f;
        f.monitor.teg()[1].kfaktor = Currency::fromLenientText(QStringLiteral(".12"));
        std::array<std::int32_t, Monitor::kTerminals> counters{};
        f.monitor.setUnitCounters(counters);
        counters[1] = 3; // three units for terminal 22 arrive with the answer
        f.charges.answer = [&] { f.monitor.setUnitCounters(counters); };
        QStringList seenWhenEventAdded;
        QObject::connect(&f.monitor.events(), &EventList::changed,
                         [&] { seenWhenEventAdded = f.files.lines; });

        f.lineCall(1, 0, 75);

        QCOMPARE(f.charges.sent, 1);
        QCOMPARE(f.files.lines.size(), 1);
        QVERIFY2(f.files.lines[0].contains(QStringLiteral(" 00,36")), qPrintable(f.files.lines[0]));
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

    void isdnCallerIsTakenByTheNextIncomingLineCall()
    {
        Fixture f;
        f.isdn_karte = true;
        f.monitor.setCapiAnrufer(QStringLiteral("0301234"));
        f.monitor.diagnose().msg_matrix(3, 1, 1);
        QCOMPARE(f.monitor.tivb(4).wahl, QStringLiteral("0301234"));
        QCOMPARE(f.monitor.tivb(4).text(TivbRow::Wahl), QStringLiteral("0301234"));
        QCOMPARE(f.monitor.capiAnrufer(), QString());
    }
};

QTEST_GUILESS_MAIN(TestMonitor)
#include "test_monitor.moc"
