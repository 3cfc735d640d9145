// The ISDN card beside the simulated PBX: the caller's number from the
// card's CONNECT_IND reaches the event list, the exchange line's column and
// the call log; with the card switched off its socket is never touched.
// The calls the monitor reports as finished or missed, with the card and
// without it, are the calls the simulator played.
#include "pbxsim/CallTraffic.h"
#include "pbxsim/CapiCard.h"
#include "call_traffic_rig.h"

#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>

using namespace tarvo;

namespace {

// The card listens on a socket in the rig's temporary directory and follows the simulated traffic.
// The environment variable tells the program where that socket is, and the 100 ms poll lets the
// program notice quickly when the card comes or goes.
struct Rig : test::CallTrafficRig {
    explicit Rig(bool isdnKarte)
    {
        cardPath = dir.filePath(QStringLiteral("capi"));
        cardListens = card.listen(cardPath);
        card.follow(traffic);
        qputenv("TARVO_CAPI_SOCKET", QFile::encodeName(cardPath));
        timings.capiPollMs = 100;
        started = startWithCallLog(
            {{QStringLiteral("ISDN-Karte"), isdnKarte ? QStringLiteral("True") : QStringLiteral("False")}});
        // If the program did not start there is nothing to connect to, so the rig is left with
        // `started` false.
        if (!started)
            return;
        QObject::connect(&program->monitor().events(), &EventList::changed,
                         [this] { events += program->monitor().events().lines(); });
        QObject::connect(&program->monitor().lineLamps(), &LineLamps::changed, [this] {
            const LineLamps& lamps = program->monitor().lineLamps();
            // Latches to true once lamp 0 or lamp 1 has blinked at any change, because the
            // blinking stops again once the call is answered.
            sawBlinking = sawBlinking || lamps.lamp(0).blinking || lamps.lamp(1).blinking;
        });
    }
    // Unset so that later tests in the same process do not find the socket path.
    ~Rig() { qunsetenv("TARVO_CAPI_SOCKET"); }

    QString callLogText() const { return callLogLines().join(QLatin1Char('\n')); }

    // Reads the number row of exchange line `line`: 0 gives column 3 (Amt 1), 1 gives column 4
    // (Amt 2).
    QString lineNumber(int line = 0) const { return program->monitor().tivb(3 + line).text(TivbRow::Wahl); }

    // The call-log line of the call at `terminal` (21..28), or an empty text.
    QString loggedCallOf(int terminal) const
    {
        // Matches the date and time fields followed by the terminal and a colon; for 24 the
        // pattern is "^\S+ \S+ 24: ". The first matching line is returned.
        const QRegularExpression ofTerminal(QStringLiteral("^\\S+ \\S+ %1: ").arg(terminal));
        const QStringList lines = callLogLines().filter(ofTerminal);
        return lines.isEmpty() ? QString() : lines.first();
    }

    QString cardPath;
    pbxsim::CapiCard card;
    bool cardListens = false;
    bool started = false;
    bool sawBlinking = false;
    QStringList events;
};

// A call-log line's direction and number, without the cost between them.
QString directionAndNumber(const QString& logged)
{
    // Captures the padded direction ("Out " or "In  ") and everything after the cost, which may be
    // negative and written with a point or a comma; "… Out 00,00 0301" gives "Out 0301".
    static const QRegularExpression tail(QStringLiteral(" (Out |In  )-?\\d+[.,]\\d\\d (.*)$"));
    const QRegularExpressionMatch m = tail.match(logged);
    // When there is no match, the line itself is returned behind a marker, so a failing QCOMPARE
    // shows what was logged.
    return m.hasMatch() ? m.captured(1) + m.captured(2) : QStringLiteral("not a call-log line: ") + logged;
}

} // namespace

class TestE2eCapi : public QObject {
    Q_OBJECT

private slots:
    void init() { qunsetenv("TARVO_COM1"); }

    void callerReachesEventListLineAndCallLog_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("shown");
        QTest::newRow("number") << "0301234567"
                                << "0301234567";
        // A caller that withholds its number is shown as "ISDN Hidden" wherever the number would
        // appear.
        QTest::newRow("hidden") << "hidden"
                                << "ISDN Hidden";
    }
    void callerReachesEventListLineAndCallLog()
    {
        QFETCH(QString, from);
        QFETCH(QString, shown);
        Rig rig(true);
        QVERIFY(rig.cardListens);
        QVERIFY(rig.started);
        QVERIFY(rig.program->startup(rig.ui));
        QVERIFY(rig.program->capi().isListening());
        // Each announcement carries a title and a text; exactly one is expected for a call that
        // rings two terminals.
        QSignalSpy announced(&rig.program->monitor(), &Monitor::anrufmeldung);
        QVERIFY(rig.play(QStringLiteral("0 in 1 ring 22,23 after 2 answer 22 talk 0.3 from ") + from, 20000));
        QCOMPARE(announced.size(), 1);
        QCOMPARE(announced.front().at(0).toString(), QStringLiteral("Anruf auf Amt 1"));
        QCOMPARE(announced.front().at(1).toString(), QStringLiteral("Anruf auf Amt 1 für 22, 23 von ") + shown);

        // The shown text is escaped so that it is matched literally within the pattern.
        const QRegularExpression eventLine(QStringLiteral("^\\d\\d:\\d\\d Anruf: ") + QRegularExpression::escape(shown)
                                           + QStringLiteral("$"));
        QVERIFY2(rig.events.indexOf(eventLine) >= 0, qPrintable(rig.events.join(QLatin1Char('\n'))));
        QVERIFY(rig.sawBlinking);
        QTRY_VERIFY_WITH_TIMEOUT(!rig.program->monitor().lineLamps().lamp(0).blinking, 2000);
        // With the card on, the line's column shows the caller, where
        // switchedOffTheCardIsNeverAsked expects "(ankommend)".
        QCOMPARE(rig.lineNumber(), shown);
        QTRY_VERIFY_WITH_TIMEOUT(rig.callLogText().contains(QStringLiteral(" In ")), 3000);
        QVERIFY2(rig.callLogText().contains(shown), qPrintable(rig.callLogText()));
        QVERIFY(rig.program->capi().isListening());
        rig.program->shutdown();
    }

    // An incoming call still rings on Amt 2 while another call begins: the
    // card's caller stays with the incoming call, and the other call names
    // its own number.
    void callerStaysWithItsCallWhileAnotherBegins_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<int>("otherTerminal");
        QTest::addColumn<QString>("otherLogged"); // direction and number
        QTest::newRow("an outgoing call takes Amt 1") << "1 out 22 via 1 dial 0123 talk 1" << 22 << "Out 0123";
        QTest::newRow("an internal call is answered") << "1 internal 21 to 25 after 0.5 talk 1" << 25
                                                      << "In  Unbekannt";
    }
    void callerStaysWithItsCallWhileAnotherBegins()
    {
        QFETCH(QString, meanwhile);
        QFETCH(int, otherTerminal);
        QFETCH(QString, otherLogged);
        const QString caller = QStringLiteral("0301234567");
        Rig rig(true);
        QVERIFY(rig.started);
        QVERIFY(rig.program->startup(rig.ui));
        QSignalSpy announced(&rig.program->monitor(), &Monitor::anrufmeldung);
        // The second script line starts at 1 s, while the incoming call is still ringing on Amt 2
        // (it is answered at 3 s).
        QVERIFY(rig.play(QStringLiteral("0 in 2 ring 23,24 after 3 answer 24 talk 1 from ") + caller + u'\n'
                             + meanwhile,
                         20000));
        QCOMPARE(announced.size(), 1);
        QCOMPARE(announced.front().at(0).toString(), QStringLiteral("Anruf auf Amt 2"));
        QCOMPARE(announced.front().at(1).toString(), QStringLiteral("Anruf auf Amt 2 für 23, 24 von ") + caller);
        QCOMPARE(rig.lineNumber(1), caller);
        // Both calls must have their own call-log lines before their directions and numbers are
        // compared.
        QTRY_VERIFY_WITH_TIMEOUT(!rig.loggedCallOf(24).isEmpty() && !rig.loggedCallOf(otherTerminal).isEmpty(), 3000);
        QCOMPARE(directionAndNumber(rig.loggedCallOf(24)), QStringLiteral("In  ") + caller);
        // The answered internal call is logged for 25 as incoming with no number, not with the
        // outside caller.
        QCOMPARE(directionAndNumber(rig.loggedCallOf(otherTerminal)), otherLogged);
        const QRegularExpression endedLine(QStringLiteral("^\\d\\d:\\d\\d 24 In  ") + caller + u'$');
        QVERIFY2(rig.events.indexOf(endedLine) >= 0, qPrintable(rig.events.join(u'\n')));
        rig.program->shutdown();
    }

    void finishedAndMissedCallsAsPlayed_data()
    {
        QTest::addColumn<bool>("isdnKarte");
        QTest::addColumn<bool>("card"); // the card listens
        QTest::newRow("with the card") << true << true;
        QTest::newRow("the card set but gone") << true << false;
        QTest::newRow("without the card") << false << false;
    }
    void finishedAndMissedCallsAsPlayed()
    {
        QFETCH(bool, isdnKarte);
        QFETCH(bool, card);
        Rig rig(isdnKarte);
        QVERIFY(rig.started);
        QVERIFY(rig.program->startup(rig.ui));
        // The program's link to the card follows the setting first; in the "set but gone" row, the
        // card is closed only after the program has signed on.
        QTRY_COMPARE_WITH_TIMEOUT(rig.program->capi().isListening(), isdnKarte, 3000);
        if (!card)
            rig.card.close();
        QTRY_COMPARE_WITH_TIMEOUT(rig.program->capi().isListening(), card, 3000);
        QSignalSpy finished(&rig.program->monitor(), &Monitor::callFinished);
        QSignalSpy missed(&rig.program->monitor(), &Monitor::callMissed);
        // Four calls are finished: 22 outgoing, 24 answering on Amt 2, and 27 and 28 internally.
        // The call at 7 s that rings 25 and 26 goes unanswered and counts only as missed.
        QVERIFY(rig.play(QStringLiteral("0 out 22 via 1 dial 0301 pulse talk 2\n"
                                        "3 in 2 ring 23,24 after 1 answer 24 talk 2 from 0309876\n"
                                        "7 in ring 25,26 after 2 from 0221555\n"
                                        "10 internal 27 to 28 tone after 1 talk 2\n"),
                         40000));
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 4, 5000);

        // Terminal, direction, line, number; the seconds played, give or take
        // one. A hang-up during the charge query's wait of another ends first.
        QList<FinishedCall> calls;
        for (const QList<QVariant>& arguments : finished)
            calls << arguments.at(0).value<FinishedCall>();
        // Sorted by terminal because the order of finishing varies, as the comment above says.
        std::sort(calls.begin(), calls.end(),
                  [](const FinishedCall& a, const FinishedCall& b) { return a.terminal < b.terminal; });
        const QList<std::pair<QString, int>> played{
            {QStringLiteral("22 Out 1 0301"), 2},
            {QStringLiteral("24 In 2 ") + (card ? QStringLiteral("0309876") : QStringLiteral("Unbekannt")), 2},
            {QStringLiteral("27 Internal 0 28"), 3}, // timed from its dialling
            {QStringLiteral("28 Internal 0 27"), 2},
        };
        // Indexed by the direction's integer value, so this order has to match the enum's order.
        static const char* const directions[] = {"Out", "In", "Internal"};
        for (qsizetype i = 0; i < played.size(); ++i) {
            const FinishedCall& call = calls.at(i);
            const QString reported = QStringLiteral("%1 %2 %3 %4")
                                         .arg(call.terminal)
                                         .arg(QLatin1String(directions[static_cast<int>(call.direction)]))
                                         .arg(call.line)
                                         .arg(call.number);
            QCOMPARE(reported, played[i].first);
            QVERIFY2(qAbs(call.durationSeconds - played[i].second) <= 1,
                     qPrintable(QStringLiteral("%1: %2 s").arg(reported).arg(call.durationSeconds)));
            QVERIFY(call.logged);
            QCOMPARE(call.file, CallLogWrite::Written);
            QVERIFY(call.begin.isValid() && call.end >= call.begin);
        }

        QCOMPARE(missed.size(), 1);
        const auto nobodyTook = missed.front().at(0).value<MissedCall>();
        QCOMPARE(nobodyTook.rang, (QList<int>{25, 26}));
        // Without a listening card, the missed call has no caller number.
        QCOMPARE(nobodyTook.caller, card ? QStringLiteral("0221555") : QString());
        QVERIFY2(qAbs(nobodyTook.durationSeconds - 2) <= 1, qPrintable(QString::number(nobodyTook.durationSeconds)));
        rig.program->shutdown();
    }

    void switchedOffTheCardIsNeverAsked()
    {
        Rig rig(false);
        QVERIFY(rig.cardListens);
        QVERIFY(rig.started);
        QVERIFY(rig.program->startup(rig.ui));
        QVERIFY(rig.play(QStringLiteral("0 in 1 ring 22 after 1 answer 22 talk 0.3 from 0301234567"), 20000));
        rig.program->shutdown();
        // Gives any late attempt time to reach the card before its accepted connections are
        // counted.
        QTest::qWait(200);
        QCOMPARE(rig.card.connectionsAccepted(), 0);
        QVERIFY(!rig.program->capi().isListening());
        QCOMPARE(rig.lineNumber(), QStringLiteral("(ankommend)"));
        QVERIFY(!rig.events.join(QLatin1Char('\n')).contains(QStringLiteral("Anruf:")));
    }

    // The card going away is said once; the lamp turns red and calls go on
    // being followed through the PBX. When it is back it is said once, and
    // its callers are shown again.
    void aVanishedCardIsSaidOnceAndSignedOnAgain()
    {
        Rig rig(true);
        QVERIFY(rig.started);
        QVERIFY(rig.program->startup(rig.ui));
        QTRY_VERIFY_WITH_TIMEOUT(rig.program->capi().isListening(), 2000);
        rig.card.close();
        QTRY_VERIFY_WITH_TIMEOUT(!rig.program->capi().isListening(), 3000);
        // This outgoing call carries no "via", and it has to reach the call log through the PBX
        // alone while the card is gone.
        QVERIFY(rig.play(QStringLiteral("0 out 22 dial 123 talk 0.3"), 20000));
        QTRY_VERIFY_WITH_TIMEOUT(rig.callLogText().contains(QStringLiteral("123")), 3000);
        QCOMPARE(rig.prompts.notices.size(), 1);
        QVERIFY(rig.prompts.notices.first().contains(QStringLiteral("ISDN-Karte")));

        // The card listens again on the same path; the 15 s wait leaves the program time to sign
        // on again.
        QVERIFY(rig.card.listen(rig.cardPath));
        QTRY_VERIFY_WITH_TIMEOUT(rig.program->capi().isListening(), 15000);
        QCOMPARE(rig.prompts.notices.size(), 2);
        QVERIFY2(rig.prompts.notices.last().contains(QStringLiteral("ISDN-Karte ist wiederhergestellt")),
                 qPrintable(rig.prompts.notices.last()));
        QVERIFY(rig.play(QStringLiteral("0 in 1 ring 22 after 1 answer 22 talk 0.3 from 0301234567"), 20000));
        QVERIFY2(rig.events.indexOf(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d Anruf: 0301234567$"))) >= 0,
                 qPrintable(rig.events.join(QLatin1Char('\n'))));
        // The incoming call adds no notice, so each change of the card was announced exactly once.
        QCOMPARE(rig.prompts.notices.size(), 2);
        rig.program->shutdown();
    }
};

QTEST_GUILESS_MAIN(TestE2eCapi)
#include "test_e2e_capi.moc"
