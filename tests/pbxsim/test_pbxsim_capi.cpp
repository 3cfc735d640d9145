// The simulated ISDN card as an application sees it on its socket: which
// messages it answers, what it reports about incoming calls and when,
// and how it copes with applications that misbehave.

#include "CardClient.h"
#include "TrafficRig.h"

#include "pbxsim/Bytes.h"
#include "pbxsim/CapiCard.h"

#include <QFile>
#include <QTest>

#include <algorithm>

using pbxsim::bytes;

namespace {

QByteArray le16(int value)
{
    return bytes({value & 0xFF, (value >> 8) & 0xFF});
}

QByteArray le32(quint32 value)
{
    return le16(static_cast<int>(value & 0xFFFF)) + le16(static_cast<int>(value >> 16));
}

// Header with application id 1; the length counts the header too.
QByteArray message(int command, int subcommand, int number, const QByteArray& parameters)
{
    return le16(8 + static_cast<int>(parameters.size())) + le16(1) + bytes({command, subcommand}) + le16(number)
        + parameters;
}

QByteArray listenReq(int number)
{
    // Controller 1, no info, every service, no CIP mask 2, two empty structs.
    return message(0x05, 0x80, number, le32(1) + le32(0) + le32(1) + le32(0) + bytes({0, 0}));
}

QByteArray alertReq(int number, quint32 plci)
{
    return message(0x01, 0x80, number, le32(plci) + bytes({0, 0, 0, 0, 0}));
}

quint32 plciOf(const QByteArray& indication)
{
    const auto b = [&](int i) { return static_cast<quint32>(pbxsim::byteAt(indication, i)); };
    return b(8) | b(9) << 8 | b(10) << 16 | b(11) << 24;
}

// The calling party number struct of a CONNECT_IND: after the header,
// PLCI, CIP value and the called party number struct.
QByteArray callingPartyOf(const QByteArray& indication)
{
    const int at = 8 + 4 + 2 + 1 + pbxsim::byteAt(indication, 14);
    return indication.mid(at, 1 + pbxsim::byteAt(indication, at));
}

// A simulator with its card at a socket in the rig's directory.
struct CardRig
{
    CardRig()
    {
        card.follow(traffic.traffic);
        ok = traffic.ok && card.listen(path);
    }

    // A client that has listened, its LISTEN_CONF taken.
    bool listenWith(CardClient& client)
    {
        return client.isConnected() && client.send(listenReq(1)) && client.next().size() == 14;
    }

    TrafficRig traffic;
    QString path = traffic.dir.filePath(QStringLiteral("capi"));
    pbxsim::CapiCard card;
    bool ok = false;
};

const QByteArray kCalledParty = bytes({5, 0x81}) + "4711";

} // namespace

class TestCapi : public QObject
{
    Q_OBJECT

private slots:
    void listenIsConfirmedOtherRequestsIgnored();
    void connectIndicationNamesTheCaller_data();
    void connectIndicationNamesTheCaller();
    void cardReportsBeforeThePbx_data();
    void cardReportsBeforeThePbx();
    void alertIsConfirmedOnlyForRingingCalls();
    void unnamedCallersAreMadeUpRepeatably();
    void onlyListenersHearAndBrokenClientsGo_data();
    void onlyListenersHearAndBrokenClientsGo();
    void socketIsReplacedAndRemoved();
};

void TestCapi::listenIsConfirmedOtherRequestsIgnored()
{
    CardRig rig;
    QVERIFY(rig.ok);
    CardClient client(rig.path);
    QVERIFY(client.isConnected());

    // Several messages in one write: an INFO_RESP, a DISCONNECT_RESP and a
    // CONNECT_RESP that the card doesn't take, then the LISTEN_REQ.
    const QByteArray answersAndUnknown = message(0x08, 0x83, 3, le32(1)) + message(0x04, 0x83, 4, le32(0x101))
        + message(0x02, 0x83, 5, le32(0x101) + le16(1));
    QVERIFY(client.send(answersAndUnknown + listenReq(0x1234)));

    QCOMPARE(client.next(), bytes({14, 0, 1, 0, 0x05, 0x81, 0x34, 0x12, 1, 0, 0, 0, 0, 0}));
    QVERIFY(client.staysQuiet(200));
}

void TestCapi::connectIndicationNamesTheCaller_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QByteArray>("callingParty");

    // National number without its leading 0, presentation allowed.
    QTest::newRow("number") << "from 0301234567" << bytes({11, 0x21, 0x80}) + "301234567";
    // Presentation restricted; the plan tells hidden from unknown.
    QTest::newRow("hidden") << "from hidden" << bytes({2, 0x01, 0xA0});
    QTest::newRow("unknown") << "from unknown" << bytes({2, 0x00, 0xA0});
}

void TestCapi::connectIndicationNamesTheCaller()
{
    QFETCH(QString, from);
    QFETCH(QByteArray, callingParty);

    CardRig rig;
    QVERIFY(rig.ok);
    CardClient client(rig.path);
    QVERIFY(rig.listenWith(client));
    QVERIFY(rig.traffic.play("0 in 2 ring 22 after 0.2 " + from));

    // The first call: PLCI 0x0101, the card's first message number.
    const QByteArray plci = bytes({0x01, 0x01, 0, 0});
    const QByteArray cipTelephony = le16(16);
    const QByteArray emptyRest = bytes({0, 0, 0, 0, 0, 0});
    QCOMPARE(client.next(), message(0x02, 0x82, 1, plci + cipTelephony + kCalledParty + callingParty + emptyRest));
    QCOMPARE(client.next(), bytes({14, 0, 1, 0, 0x04, 0x82, 2, 0, 0x01, 0x01, 0, 0, 0x90, 0x34}));
}

void TestCapi::cardReportsBeforeThePbx_data()
{
    QTest::addColumn<QString>("script");
    // How many card messages the client could read when each serial
    // event went out.
    QTest::addColumn<QList<int>>("heard");

    // ring 22, ring 23 on; both off, then the line is free.
    QTest::newRow("nobody answers") << "0 in ring 22,23 after 0.2" << QList<int> {1, 1, 1, 1};
    // ring on, loop on, ring off, line on, line off; the line is freed
    // before the loop-off report.
    QTest::newRow("answered") << "0 in 1 ring 22 after 0.2 answer 22 talk 0.3" << QList<int> {1, 1, 1, 1, 1, 2};
}

void TestCapi::cardReportsBeforeThePbx()
{
    QFETCH(QString, script);
    QFETCH(QList<int>, heard);

    CardRig rig;
    QVERIFY(rig.ok);
    CardClient client(rig.path);
    QVERIFY(rig.listenWith(client));
    QList<int> heardAtEvent;
    QObject::connect(&rig.traffic.traffic, &pbxsim::CallTraffic::eventReported, [&] {
        client.pump();
        heardAtEvent.append(client.messagesWaiting());
    });
    QVERIFY(rig.traffic.play(script));
    QCOMPARE(heardAtEvent, heard);

    QCOMPARE(client.next().mid(4, 2), bytes({0x02, 0x82}));
    QCOMPARE(client.next().mid(4, 2), bytes({0x04, 0x82}));
    QVERIFY(client.staysQuiet(100));
}

void TestCapi::alertIsConfirmedOnlyForRingingCalls()
{
    CardRig rig;
    QVERIFY(rig.ok);
    CardClient client(rig.path);
    QVERIFY(rig.listenWith(client));
    QVERIFY(rig.traffic.traffic.playScript(QStringLiteral("0 in ring 22 after 1")) != 0);
    const QByteArray indication = client.next();
    QCOMPARE(indication.mid(4, 2), bytes({0x02, 0x82}));
    const quint32 plci = plciOf(indication);

    QVERIFY(client.send(alertReq(7, plci)));
    QCOMPARE(client.next(), message(0x01, 0x81, 7, le32(plci) + le16(0)));
    QVERIFY(client.send(alertReq(8, plci + 0x100)));
    QCOMPARE(client.next(), message(0x01, 0x81, 8, le32(plci + 0x100) + le16(0x2002)));

    QCOMPARE(client.next().mid(4, 2), bytes({0x04, 0x82}));
    QVERIFY(client.send(alertReq(9, plci)));
    QCOMPARE(client.next(), message(0x01, 0x81, 9, le32(plci) + le16(0x2002)));
}

void TestCapi::unnamedCallersAreMadeUpRepeatably()
{
    const QString script = QStringLiteral("0 in ring 22 after 0.1\n0.5 in ring 23 after 0.1");
    QList<QByteArray> callers[2];
    for (QList<QByteArray>& heard : callers) {
        CardRig rig;
        QVERIFY(rig.ok);
        CardClient client(rig.path);
        QVERIFY(rig.listenWith(client));
        QVERIFY(rig.traffic.play(script));
        for (int message = 0; message < 4; ++message) {
            const QByteArray received = client.next();
            if (received.mid(4, 2) == bytes({0x02, 0x82}))
                heard.append(callingPartyOf(received));
        }
    }

    QCOMPARE(callers[0].size(), 2);
    QCOMPARE(callers[1], callers[0]);
    QVERIFY(callers[0][0] != callers[0][1]);
    for (const QByteArray& party : callers[0]) {
        // A national number: the area code's first digit, never 0, leads.
        QCOMPARE(party.left(3), bytes({static_cast<int>(party.size()) - 1, 0x21, 0x80}));
        QVERIFY2(party.size() >= 3 + 6 && party[3] >= '1' && party[3] <= '9', party.toHex().constData());
        const QByteArray digits = party.mid(3);
        QVERIFY(std::all_of(digits.begin(), digits.end(), [](char d) { return d >= '0' && d <= '9'; }));
    }
}

void TestCapi::onlyListenersHearAndBrokenClientsGo_data()
{
    QTest::addColumn<QByteArray>("garbage");

    QTest::newRow("length 3") << bytes({3, 0, 0});
    QTest::newRow("length 4096") << bytes({0, 0x10, 1, 0, 5, 0x80, 1, 0});
}

void TestCapi::onlyListenersHearAndBrokenClientsGo()
{
    QFETCH(QByteArray, garbage);

    CardRig rig;
    QVERIFY(rig.ok);
    CardClient listener(rig.path);
    CardClient idle(rig.path);
    CardClient broken(rig.path);
    QVERIFY(rig.listenWith(listener));
    QVERIFY(idle.isConnected());
    QVERIFY(rig.listenWith(broken));

    QVERIFY(broken.send(garbage));
    QVERIFY(broken.waitForClose());

    QVERIFY(rig.traffic.play(QStringLiteral("0 in ring 22 after 0.1 from hidden")));
    QCOMPARE(listener.next().mid(4, 2), bytes({0x02, 0x82}));
    QCOMPARE(listener.next().mid(4, 2), bytes({0x04, 0x82}));
    QVERIFY(idle.staysQuiet(200));
    // Still served: it only never listened.
    QVERIFY(idle.send(listenReq(2)));
    QCOMPARE(idle.next().mid(4, 2), bytes({0x05, 0x81}));
}

void TestCapi::socketIsReplacedAndRemoved()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("capi"));
    {
        // What a killed simulator leaves behind.
        QFile stale(path);
        QVERIFY(stale.open(QIODevice::WriteOnly));
    }
    {
        pbxsim::CapiCard card;
        QVERIFY2(card.listen(path), qPrintable(card.errorString()));
        CardClient client(path);
        QVERIFY(client.isConnected());
        QVERIFY(client.send(listenReq(1)));
        QCOMPARE(client.next().size(), 14);
    }
    QVERIFY(!QFile::exists(path));
}

QTEST_GUILESS_MAIN(TestCapi)
#include "test_pbxsim_capi.moc"
