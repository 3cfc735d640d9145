// The bytes of every command as the PBX must see them.
#include "befehle.h"
#include "fake_serial_device.h"
#include "link.h"
#include "prompts.h"

#include <QTest>
#include <functional>

using namespace tarvo;
using tarvo::test::bytes;

// Registering the std::function type lets QTest::addColumn and QFETCH carry each row's command as
// test data.
Q_DECLARE_METATYPE(std::function<void(tarvo::Befehle&)>)

class TestBefehle : public QObject {
    Q_OBJECT

    // The protocol's own pauses, which these tests check.
    const Timings timings;

private slots:
    // Each row pairs a call with a firmware value and the exact bytes written. Rows that differ
    // only in an argument show which byte that argument sets: led changes only the seventh byte,
    // setze_tagnacht only the sixth.
    void bytesOnTheWire_data()
    {
        using Command = std::function<void(Befehle&)>;
        // The command is applied to a freshly built Befehle, so rows do not share state.
        QTest::addColumn<Command>("command");
        // Every row but one passes 192. The firmware-unknown row passes 0 to reach the other
        // branch of lies_konf_eg.
        QTest::addColumn<int>("firmware");
        QTest::addColumn<QByteArray>("expected");

        QTest::newRow("frage_bereitschaft(false)") << Command([](Befehle& b) { b.frage_bereitschaft(false); }) << 192
                                                   << bytes({129, 2, 255, 255});
        QTest::newRow("frage_bereitschaft(true)") << Command([](Befehle& b) { b.frage_bereitschaft(true); }) << 192
                                                  << bytes({131, 2, 2, 0});
        QTest::newRow("diag_modus(true)") << Command([](Befehle& b) { b.diag_modus(true); }) << 192
                                          << bytes({3, 221, 0, 105, 131, 90, 150, 165});
        QTest::newRow("diag_modus(false)") << Command([](Befehle& b) { b.diag_modus(false); }) << 192
                                           << bytes({3, 221, 1, 0, 131, 0, 0, 0});
        QTest::newRow("led(true)") << Command([](Befehle& b) { b.led(true); }) << 192
                                   << bytes({3, 221, 7, 1, 131, 0, 1, 0});
        QTest::newRow("led(false)") << Command([](Befehle& b) { b.led(false); }) << 192
                                    << bytes({3, 221, 7, 1, 131, 0, 0, 0});
        QTest::newRow("lies_kosten") << Command([](Befehle& b) { b.lies_kosten(); }) << 192
                                     << bytes({129, 6, 0, 0});
        QTest::newRow("schreibe_eeprom") << Command([](Befehle& b) { b.schreibe_eeprom(); }) << 192
                                         << bytes({129, 12, 0, 0});
        QTest::newRow("lies_konf_anlage") << Command([](Befehle& b) { b.lies_konf_anlage(); }) << 192
                                          << bytes({129, 10, 255, 255});
        QTest::newRow("lies_konf_eg, firmware known") << Command([](Befehle& b) { b.lies_konf_eg(); }) << 192
                                                      << bytes({129, 8, 255, 255});
        // With firmware 0, lies_konf_eg first writes the same four bytes as the lies_konf_anlage
        // row, then its own four. That gives 8 bytes, where the firmware-known row gives 4.
        QTest::newRow("lies_konf_eg, firmware unknown") << Command([](Befehle& b) { b.lies_konf_eg(); }) << 0
                                                        << bytes({129, 10, 255, 255, 129, 8, 255, 255});
        QTest::newRow("lies_tagnacht") << Command([](Befehle& b) { b.lies_tagnacht(); }) << 192
                                       << bytes({3, 204, 6, 7, 129, 255, 0, 0});
        QTest::newRow("setze_tagnacht(true)") << Command([](Befehle& b) { b.setze_tagnacht(true); }) << 192
                                              << bytes({3, 204, 5, 7, 130, 1, 255, 0});
        QTest::newRow("setze_tagnacht(false)") << Command([](Befehle& b) { b.setze_tagnacht(false); }) << 192
                                               << bytes({3, 204, 5, 7, 130, 0, 255, 0});
    }

    void bytesOnTheWire()
    {
        QFETCH(std::function<void(Befehle&)>, command);
        QFETCH(int, firmware);
        QFETCH(QByteArray, expected);

        // The fake device must be opened first, since the link drops packets sent to a closed
        // port.
        test::FakeSerialDevice device;
        device.open(QStringLiteral("fake"));
        ScriptedPrompts prompts;
        Link link(device, prompts, timings);
        // The lambda captures the row's firmware so Befehle can ask for it when it needs it.
        Befehle befehle(link, timings, [firmware] { return firmware; });
        command(befehle);
        // written holds every byte in order, so any extra or missing packet fails the row as well
        // as a wrong byte.
        QCOMPARE(device.written, expected);
    }

    // The halves of an 8-byte command go out 40 ms apart, and the command
    // returns only after the answer's 100 ms.
    void longCommandPacing()
    {
        test::FakeSerialDevice device;
        device.open(QStringLiteral("fake"));
        ScriptedPrompts prompts;
        Link link(device, prompts, timings);
        Befehle befehle(link, timings, [] { return 192; });
        QElapsedTimer timer;
        timer.start();
        befehle.diag_modus(true);
        const qint64 took = timer.elapsed();
        // Two entries in writes show that the 8 bytes went out as two separate 4-byte writes, each
        // stamped with atMs.
        QCOMPARE(device.writes.size(), std::size_t(2));
        QCOMPARE(device.writes[0].bytes, bytes({3, 221, 0, 105}));
        // 39 rather than 40 leaves a 1 ms margin for millisecond timer rounding.
        QVERIFY(device.writes[1].atMs - device.writes[0].atMs >= 39);
        // 139 is the 40 ms gap plus the 100 ms answer wait, less the same 1 ms margin.
        QVERIFY(took >= 139);
    }
};

// Runs the slots under a QCoreApplication, which provides the event loop the timed waits need,
// without a GUI.
QTEST_GUILESS_MAIN(TestBefehle)
#include "test_befehle.moc"
