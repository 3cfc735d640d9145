// Diagnostic events driving the matrix, the paths, the terminals and the lamps.
#include "clock.h"
#include "diagnostic_handlers.h"

#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace tarvo;

namespace {

// Indexes into Rig::paths in the order the paths are handed to DiagnosticHandlers: the three
// internal paths, reached through matrix columns 2 to 4, then the paths of Amt 1 and Amt 2,
// reached through columns 0 and 1.
enum Path { I0, I1, I2, A0, A1 };

// Owns every object the handlers act on and hands them over by pointer, so each test checks the
// handlers' effects by reading these members directly. The lambdas capture this and the handlers
// keep pointers into the rig, so a Rig has to stay where it was built and must not be copied or
// moved.
struct Rig {
    Rig()
    {
        // Five paths, each numbered by its array index so that nummer equals the Path value, and
        // each reset before the handlers first see it.
        for (int i = 0; i < 5; ++i) {
            paths[std::size_t(i)] = std::make_unique<cla_tivb>(clock);
            paths[std::size_t(i)]->nummer = i;
            paths[std::size_t(i)]->reset();
        }
        kontext.clock = &clock;
        // A minimum duration of zero lets every ended call reach protokolliere, however short it
        // was.
        kontext.mindestdauer = [] { return std::int16_t(0); };
        // Every charge query is counted, and duringQuery, if set, runs inside it, so a test can
        // deliver further events while the end of a call is still being handled.
        kontext.lies_kosten = [this] { ++chargeQueries; if (duringQuery) duringQuery(); };
        // Each logged terminal is copied, so an entry keeps the ended call even after the terminal
        // is emptied for a new one.
        kontext.protokolliere = [this](const cla_teg& t) { logged.push_back(t); };
        // Eight terminals numbered 0 to 7, shown in texts as 21 to 28; each is bound to the shared
        // context before the handlers are built.
        for (int i = 0; i < 8; ++i) {
            teg[std::size_t(i)].nr = std::uint8_t(i);
            teg[std::size_t(i)].bind(kontext);
        }
        // The card flag goes in by address, so a test may set isdnKarte after construction and the
        // handlers still see the new value.
        diagnose = std::make_unique<DiagnosticHandlers>(DiagnosticHandlers::Targets{
            {paths[0].get(), paths[1].get(), paths[2].get(), paths[3].get(), paths[4].get()},
            &teg, &lamps, &isdnKarte, &callers});
        // Collects every debug line the handlers emit, in order, for the checks on event texts.
        QObject::connect(diagnose.get(), &DiagnosticHandlers::debug_klar, [this](const QString& l) { lines << l; });
    }
    cla_tivb& path(Path p) { return *paths[std::size_t(p)]; }

    // Time moves only when a test advances it, which makes begin, end and duration exact.
    ManualClock clock{QDateTime(QDate(2003, 2, 22), QTime(14, 5, 9))};
    std::array<std::unique_ptr<cla_tivb>, 5> paths;
    std::array<cla_teg, 8> teg;
    TerminalContext kontext;
    LineLamps lamps;
    bool isdnKarte = false;
    CardCallers callers;
    std::unique_ptr<DiagnosticHandlers> diagnose;
    // Number of lies_kosten calls so far.
    int chargeQueries = 0;
    // Optional hook run inside each charge query; empty unless a test sets it.
    std::function<void()> duringQuery;
    std::vector<cla_teg> logged;
    QStringList lines;
};

} // namespace

class TestDiagnose : public QObject {
    Q_OBJECT

private slots:
    // Terminal 22 dials 123 on Kanal 1, takes Amt 1, hangs up after 5:23.
    void outgoingCall()
    {
        Rig r;
        DiagnosticHandlers& d = *r.diagnose;
        // Terminal index 1, shown as 22, closes its loop and is switched to column 2, internal
        // path I0; pulse digits arrive by terminal number and collect on that path.
        d.msg_schleife(1, 1);
        d.msg_matrix(1, 2, 1);
        for (int digit : {1, 2, 3})
            d.msg_impulswahl(1, digit);
        QCOMPARE(r.path(I0).text(TivbRow::Wahl), QStringLiteral("123"));
        QCOMPARE(r.path(I0).text(TivbRow::Richtung), QStringLiteral("Out"));
        // Five seconds later, at 14:05:14, the terminal is also switched to column 0: Amt 1's lamp
        // turns red and its path shows the placeholder while the internal path is still held.
        r.clock.advanceSeconds(5);
        d.msg_matrix(1, 0, 1);
        QCOMPARE(r.lamps.lamp(0).colour, LineLamps::Colour::Red);
        QCOMPARE(r.path(A0).text(TivbRow::Wahl), QStringLiteral("(ankommend)"));
        // Releasing column 2 moves the call to A0 with its digits, its direction and the internal
        // path's begin, and empties I0.
        d.msg_matrix(1, 2, 0);
        // The internal path's call moved to the line, marked outgoing.
        QCOMPARE(r.path(A0).status, int(cla_tivb::Uebernommen));
        QCOMPARE(r.path(A0).text(TivbRow::Wahl), QStringLiteral("123"));
        QCOMPARE(r.path(A0).text(TivbRow::Richtung), QStringLiteral("Out"));
        QCOMPARE(r.path(A0).text(TivbRow::Beginn), QStringLiteral("14:05:09"));
        QCOMPARE(r.path(I0).text(TivbRow::Geraet), QString());
        QCOMPARE(r.chargeQueries, 0); // still on the line
        // 318 seconds after the seizing, at 14:10:32, the line is released and the loop opened;
        // the path's Dauer counts from 14:05:09, 323 seconds or 00:05:23, while the logged
        // duration counts only the 318 seconds.
        r.clock.advanceSeconds(318);
        d.msg_matrix(1, 0, 0);
        d.msg_schleife(1, 0);
        QCOMPARE(r.lamps.lamp(0).colour, LineLamps::Colour::Green);
        QCOMPARE(r.path(A0).status, int(cla_tivb::Beendet));
        QCOMPARE(r.path(A0).text(TivbRow::Ende), QStringLiteral("14:10:32"));
        QCOMPARE(r.path(A0).text(TivbRow::Dauer), QStringLiteral("00:05:23"));
        // Exactly one charge query, made at the hang-up, and exactly one log entry.
        QCOMPARE(r.chargeQueries, 1);
        QCOMPARE(r.logged.size(), std::size_t(1));
        // The line was seized within the first minute: the call begins there.
        QCOMPARE(*r.logged[0].beginn, QDateTime(QDate(2003, 2, 22), QTime(14, 5, 14)));
        QCOMPARE(*r.logged[0].dauer, 318);
        QCOMPARE(r.logged[0].wahl, QStringLiteral("123"));
        QVERIFY(r.logged[0].dir);
        // Debug lines pad the terminal, column and state numbers to width 2.
        QCOMPARE(r.lines.first(), QStringLiteral("Schleife EG  1  1"));
        QCOMPARE(r.lines.at(1), QStringLiteral("Matrix EG  1, Spalte  2:  1"));
        QCOMPARE(r.lines.at(2), QStringLiteral("Impulswahl an Gerät  1: 1"));
    }

    void incomingCall_data()
    {
        QTest::addColumn<bool>("isdn");
        QTest::addColumn<QString>("caller");
        QTest::addColumn<QString>("lineShows");
        QTest::addColumn<QString>("terminalWahl");
        // Without the card the line path shows the placeholder and the log says Unbekannt; with
        // the card the line shows the caller or stays empty, and the log falls back to Unbekannt
        // when there is no caller.
        QTest::newRow("no ISDN card") << false << "" << "(ankommend)" << "Unbekannt";
        QTest::newRow("ISDN card, caller known") << true << "0301234" << "0301234" << "0301234";
        QTest::newRow("ISDN card, no caller") << true << "" << "" << "Unbekannt";
    }
    void incomingCall()
    {
        QFETCH(bool, isdn);
        QFETCH(QString, caller);
        QFETCH(QString, lineShows);
        QFETCH(QString, terminalWahl);
        Rig r;
        // Set after the rig is built; the handlers read it through the pointer they were given.
        r.isdnKarte = isdn;
        r.callers.offered(1, caller, false);
        DiagnosticHandlers& d = *r.diagnose;
        r.path(A0).status = cla_tivb::Laeuft; // Amt 1 busy: only Amt 2 blinks
        d.msg_ruf(2, 1);
        QVERIFY(!r.lamps.lamp(0).blinking);
        QVERIFY(r.lamps.lamp(1).blinking);
        // Lifting and the end of the ringing stop the blinking; the lamps then show Amt 1, marked
        // running above, in red and the free Amt 2 in green.
        d.msg_schleife(2, 1);
        d.msg_ruf(2, 0);
        QVERIFY(!r.lamps.lamp(1).blinking);
        QCOMPARE(r.lamps.lamp(0).colour, LineLamps::Colour::Red);
        QCOMPARE(r.lamps.lamp(1).colour, LineLamps::Colour::Green);
        // Column 1 is Amt 2; the terminal number is shown right-aligned in three characters, " 23"
        // for index 2.
        d.msg_matrix(2, 1, 1);
        QCOMPARE(r.path(A1).text(TivbRow::Richtung), QStringLiteral("In"));
        QCOMPARE(r.path(A1).text(TivbRow::Wahl), lineShows);
        QCOMPARE(r.path(A1).text(TivbRow::Geraet), QStringLiteral(" 23"));
        QCOMPARE(r.callers.isEmpty(), isdn); // taken by the line only with the card on
        // 75 seconds later the terminal leaves the line, and the call is logged once as incoming,
        // with dir false.
        r.clock.advanceSeconds(75);
        d.msg_matrix(2, 1, 0);
        QCOMPARE(r.logged.size(), std::size_t(1));
        QCOMPARE(r.logged[0].wahl, terminalWahl);
        QVERIFY(!r.logged[0].dir);
    }

    // A second terminal switched to a line: a call taken over from an
    // internal path stays; anything else is replaced by a fresh incoming one.
    void secondTerminalOnALine_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("geraetAfter");
        QTest::newRow("taken over (3): kept") << int(cla_tivb::Uebernommen) << " 21";
        QTest::newRow("ended (2): replaced") << int(cla_tivb::Beendet) << " 25";
        QTest::newRow("running (1): replaced") << int(cla_tivb::Laeuft) << " 25";
    }
    void secondTerminalOnALine()
    {
        QFETCH(int, status);
        QFETCH(QString, geraetAfter);
        Rig r;
        // A call from terminal index 0, shown as 21, is started on A0, and its status is then
        // overwritten with the row's value.
        r.path(A0).start(0);
        r.path(A0).status = status;
        // Terminal 25 joins Amt 1; only a taken-over call keeps 21 and Out, every other status
        // becomes a new incoming call of 25.
        r.diagnose->msg_matrix(4, 0, 1);
        QCOMPARE(r.path(A0).text(TivbRow::Geraet), geraetAfter);
        QCOMPARE(r.path(A0).text(TivbRow::Richtung),
                 status == cla_tivb::Uebernommen ? QStringLiteral("Out") : QStringLiteral("In"));
    }

    // Terminal 24 on an internal path (matrix column 2 + path) dials one digit.
    void digits_data()
    {
        QTest::addColumn<bool>("tone");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("path");
        QTest::addColumn<QString>("text");
        // Pulse codes 10 and 16 stand for 0 and the flash key R; tone code 10 also becomes 0, but
        // tone code 16 is kept as the number itself.
        QTest::newRow("pulse 10 is 0") << false << 10 << int(I1) << "0";
        QTest::newRow("pulse 16 is the flash key") << false << 16 << int(I1) << "R";
        QTest::newRow("pulse 7") << false << 7 << int(I1) << "7";
        QTest::newRow("tone 10 is 0") << true << 10 << int(I1) << "0";
        QTest::newRow("tone 16 stays 16") << true << 16 << int(I1) << "16";
        QTest::newRow("pulse on the first path (column 2)") << false << 4 << int(I0) << "4";
        QTest::newRow("pulse on the third path (column 4)") << false << 5 << int(I2) << "5";
        QTest::newRow("tone on the third path (column 4)") << true << 6 << int(I2) << "6";
    }
    void digits()
    {
        QFETCH(bool, tone);
        QFETCH(int, code);
        QFETCH(int, path);
        QFETCH(QString, text);
        Rig r;
        // Terminal 3, shown as 24, is switched to the row's internal path through column path + 2,
        // which is how a pulse digit finds its path.
        r.diagnose->msg_matrix(3, path + 2, 1);
        // Tone digits are addressed by path number and pulse digits by terminal number; either way
        // they land on both the terminal and the path.
        if (tone)
            r.diagnose->msg_tonwahl(path, code);
        else
            r.diagnose->msg_impulswahl(3, code);
        QCOMPARE(r.teg[3].wahl, text);
        QVERIFY(r.teg[3].dir);
        QCOMPARE(r.path(Path(path)).text(TivbRow::Wahl), text);
        QCOMPARE(r.path(Path(path)).text(TivbRow::Richtung), QStringLiteral("Out"));
        // The expected debug line follows the kind of event: the path number for tone dialling,
        // the terminal number for pulse dialling.
        QCOMPARE(r.lines.last(), tone ? QStringLiteral("Tonwahl auf IVB  %1: ").arg(path) + text
                                      : QStringLiteral("Impulswahl an Gerät  3: ") + text);
    }

    void matrixLookups()
    {
        Rig r;
        DiagnosticHandlers& d = *r.diagnose;
        // Terminal 5 is on both line columns at once; the lookup returns 1, the second line.
        d.msg_matrix(5, 0, 1);
        d.msg_matrix(5, 1, 2); // any non-zero state is on
        QCOMPARE(d.matrix().amt_of_eg(5), 1);
        // Terminal 6 is on columns 2 and 4; the lookup gives internal path 2, the one of column 4.
        d.msg_matrix(6, 2, 1);
        d.msg_matrix(6, 4, 1);
        QCOMPARE(d.matrix().ivb_of_eg(6), 2);
        // With terminals 6 and 7 both on column 4, eg_of_ivb(2) gives 7.
        d.msg_matrix(7, 4, 1);
        QCOMPARE(d.matrix().eg_of_ivb(2), 7);
        // Where nothing is connected, the lookups give 8 for a terminal and 4 for a path; these
        // results are pinned here as they are.
        QCOMPARE(d.matrix().eg_of_ivb(1), 8);
        QCOMPARE(d.matrix().ivb_of_eg(0), 4);
    }

    void toneAndDoorColumnsOnlySetFlags()
    {
        Rig r;
        // Columns 5, 6 and 7 only set fton, iton and tfe on the terminal; no terminal or path
        // status changes.
        for (int c : {5, 6, 7})
            r.diagnose->msg_matrix(0, c, 1);
        QVERIFY(r.teg[0].fton && r.teg[0].iton && r.teg[0].tfe);
        QCOMPARE(r.teg[0].status, 0);
        for (int p = 0; p < 5; ++p)
            QCOMPARE(r.paths[std::size_t(p)]->status, 0);
    }

    // Ringing and loop count only 1 as on; 2 is off.
    void ringAndLoopStateTwoIsOff()
    {
        Rig r;
        r.diagnose->msg_ruf(0, 1);
        // A state of 2 after 1 clears the flag rather than leaving it as it was.
        r.diagnose->msg_ruf(0, 2);
        QVERIFY(!r.teg[0].ruf);
        r.diagnose->msg_schleife(0, 2);
        QVERIFY(!r.teg[0].schleife);
    }

    // Indexes beyond the data model are written to the event list and
    // otherwise ignored.
    void outOfRangeIsIgnored()
    {
        Rig r;
        DiagnosticHandlers& d = *r.diagnose;
        // Terminal 8, column 200, ringing at 9, loop at 255, pulse at 8 and tone on path 6 all lie
        // outside the model; each still produces one debug line, six in all, and no lamp or path
        // changes.
        d.msg_matrix(8, 0, 1);
        d.msg_matrix(0, 200, 1);
        d.msg_ruf(9, 1);
        d.msg_schleife(255, 1);
        d.msg_impulswahl(8, 5);
        d.msg_tonwahl(6, 5);
        QCOMPARE(r.lines.size(), 6);
        QCOMPARE(r.lines.first(), QStringLiteral("Matrix EG  8, Spalte  0:  1"));
        QVERIFY(!r.lamps.lamp(0).blinking);
        for (int p = 0; p < 5; ++p)
            QCOMPARE(r.paths[std::size_t(p)]->status, 0);
    }

    void valueEvents()
    {
        Rig r;
        // Value events only produce a debug line, with the value padded to width 2.
        r.diagnose->msg_led(1);
        r.diagnose->msg_tfe(0);
        r.diagnose->msg_tueroeffner(3);
        r.diagnose->msg_schalter(12);
        QCOMPARE(r.lines, QStringList({"LED:  1", "TFE:  0", "Türöffner:  3", "Schalter: 12"}));
    }

    // A ringing event handled inside the charge query of the call's end
    // empties the terminal for the new call; the ended one is still logged.
    void ringDuringEndOfCall()
    {
        Rig r;
        // Terminal 22 dials 7 on I0, takes Amt 1 at once and releases I0, so the call sits on A0
        // with its begin and its seizing at the same moment.
        r.diagnose->msg_schleife(1, 1);
        r.diagnose->msg_matrix(1, 2, 1);
        r.diagnose->msg_impulswahl(1, 7);
        r.diagnose->msg_matrix(1, 0, 1);
        r.diagnose->msg_matrix(1, 2, 0);
        r.clock.advanceSeconds(40);
        // The loop opens 40 seconds later while the line is still held, so the end of the call is
        // handled at the matrix release that follows.
        r.diagnose->msg_schleife(1, 0);
        // Inside the charge query of that hang-up, terminal 22 starts ringing again.
        r.duringQuery = [&r] { r.diagnose->msg_ruf(1, 1); };
        r.diagnose->msg_matrix(1, 0, 0);
        QCOMPARE(r.chargeQueries, 1);
        QCOMPARE(r.logged.size(), std::size_t(1));
        // 40 seconds, because the line was seized without delay; the entry keeps the digits and
        // the direction even though the terminal was emptied for the ringing.
        QCOMPARE(r.logged[0].dauer, std::optional<qint64>(40));
        QCOMPARE(r.logged[0].wahl, QStringLiteral("7"));
        QVERIFY(r.logged[0].dir);
        QVERIFY(r.teg[1].ruf);
        QCOMPARE(r.teg[1].status, 0);
        QVERIFY(r.teg[1].wahl.isEmpty());
    }
};

// Builds a console main with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(TestDiagnose)
#include "test_diagnose.moc"
