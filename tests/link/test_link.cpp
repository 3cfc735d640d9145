// Opening the port, the waits, and one message at a time on the wire.
#include "fake_serial_device.h"
#include "link.h"
#include "prompts.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace tarvo;
Q_DECLARE_METATYPE(tarvo::PortOpening)
using tarvo::test::bytes;

namespace {

// How the device answers an opening that fails: "missing", "refused",
// "busy" or "notSerial", each with the toolkit's English words.
SerialDevice::OpenResult openFailure(const QString& kind)
{
    SerialDevice::OpenResult result;
    result.description = QStringLiteral("Permission error while locking the device");
    result.invalidPort = kind == QLatin1String("missing");
    result.permissionDenied = kind == QLatin1String("refused");
    result.deviceGroup = QStringLiteral("dialout");
    result.busy = kind == QLatin1String("busy");
    result.notSerial = kind == QLatin1String("notSerial");
    return result;
}

} // namespace

class TestLink : public QObject {
    Q_OBJECT

    // The protocol's own pauses, which these tests check.
    const Timings timings;

private slots:
    void comDeviceMapping()
    {
        qunsetenv("TARVO_COM2");
        QCOMPARE(comDevicePath(0, QString()), QString());
        QCOMPARE(comDevicePath(9, QStringLiteral("/dev/ttyUSB0")), QString());
#ifndef Q_OS_WIN
        QCOMPARE(comDevicePath(1, QString()), QStringLiteral("/dev/ttyS0"));
        QCOMPARE(comDevicePath(8, QString()), QStringLiteral("/dev/ttyS7"));
#endif
        QCOMPARE(comDevicePath(2, QStringLiteral("/dev/ttyUSB0")), QStringLiteral("/dev/ttyUSB0"));
        qputenv("TARVO_COM2", "/tmp/pbx");
        QCOMPARE(comDevicePath(2, QStringLiteral("/dev/ttyUSB0")), QStringLiteral("/tmp/pbx"));
        qunsetenv("TARVO_COM2");
    }

    // Port 0 is invalid: message 8002, the port becomes 1, the user is asked,
    // and the retry opens what was chosen.
    void invalidPortAsksAndRetries()
    {
        qputenv("TARVO_COM4", "/dev/pbx4");
        test::FakeSerialDevice device;
        ScriptedPrompts prompts;
        Link link(device, prompts, timings);
        std::uint8_t port = 0;
        int asked = 0;
        std::uint8_t portWhenAsked = 0;
        link.port_open(port, QString(), [&] {
            ++asked;
            portWhenAsked = port;
            port = 4;
            return true;
        });
        QCOMPARE(asked, 1);
        QCOMPARE(portWhenAsked, std::uint8_t(1));
        QVERIFY(device.isOpen());
        QCOMPARE(device.openedAs, QStringLiteral("/dev/pbx4"));
        QCOMPARE(prompts.messages.size(), 1);
        QVERIFY(prompts.messages[0].startsWith(QStringLiteral(" 8002: ")));
        qunsetenv("TARVO_COM4");
    }

    void missingDeviceCountsAsInvalidPort()
    {
        test::FakeSerialDevice device;
        device.openResult = {false, true, QStringLiteral("No such file or directory"), {}, false, {}};
        ScriptedPrompts prompts;
        Link link(device, prompts, timings);
        std::uint8_t port = 3;
        int asked = 0;
        link.port_open(port, QStringLiteral("/dev/none"), [&] { return ++asked < 2; });
        QCOMPARE(asked, 2); // asked again while the choice stays unusable
        QCOMPARE(prompts.messages.size(), 2);
        QVERIFY(prompts.messages[0].startsWith(QStringLiteral(" 8002: ")));
        QVERIFY(!device.isOpen());
    }

    void otherOpenErrorLeavesPortClosed()
    {
        test::FakeSerialDevice device;
        device.openResult = {false, false, QStringLiteral("Permission denied"), {}, false, {}};
        ScriptedPrompts prompts;
        Link link(device, prompts, timings);
        std::uint8_t port = 1;
        bool asked = false;
        link.port_open(port, QStringLiteral("/dev/busy"), [&] { return asked = true; });
        QVERIFY(!asked);
        QCOMPARE(port, std::uint8_t(1));
        QCOMPARE(prompts.messages.size(), 1);
        QVERIFY(prompts.messages[0].endsWith(QStringLiteral(": Permission denied")));
        QCOMPARE(prompts.icons.front(), PromptIcon::Warning);
        // Commands to a closed port are dropped and the program goes on.
        link.sendserial({129, 6, 0, 0});
        QVERIFY(device.written.isEmpty());
    }

    // A device file the user may not open: the message says which group to
    // join and how; the port stays closed and the options are not offered,
    // since another device would not help.
    void permissionDeniedNamesGroupToJoin_data()
    {
        QTest::addColumn<QString>("fileGroup");
        QTest::addColumn<QString>("advice");
        const QString join = QStringLiteral("Die Gerätedatei gehört der Gruppe „%1“: Treten Sie ihr mit "
                                            "„sudo adduser $USER %1“ bei und melden Sie sich danach ab und "
                                            "wieder an.");
        QTest::newRow("the file's group") << QStringLiteral("uucp") << join.arg(QStringLiteral("uucp"));
        QTest::newRow("group unknown") << QString() << join.arg(QStringLiteral("dialout"));
        // Never advise joining root.
        QTest::newRow("root's group") << QStringLiteral("root")
                                      << QStringLiteral("Die Gerätedatei gehört der Gruppe „root“: Eine udev-Regel "
                                                        "sollte sie der Gruppe „dialout“ geben (GROUP=\"dialout\"); "
                                                        "treten Sie dann mit „sudo adduser $USER dialout“ dieser "
                                                        "Gruppe bei.");
    }

    void permissionDeniedNamesGroupToJoin()
    {
        QFETCH(QString, fileGroup);
        QFETCH(QString, advice);
        test::FakeSerialDevice device;
        device.openResult = {false, false, QStringLiteral("Permission denied"), {}, true, fileGroup};
        ScriptedPrompts prompts;
        Link link(device, prompts, timings);
        std::uint8_t port = 2;
        bool asked = false;
        link.port_open(port, QStringLiteral("/dev/ttyUSB0"), [&] { return asked = true; });
        QVERIFY(!asked);
        QVERIFY(!device.isOpen());
        QCOMPARE(prompts.messages,
                 QStringList{QStringLiteral(" 8010: Keine Berechtigung, /dev/ttyUSB0 zu öffnen (Permission denied). ")
                             + advice});
        QCOMPARE(prompts.icons.front(), PromptIcon::Warning);
    }

    // A device the system does not have: the message names it and says why
    // in words, keeping the number.
    void missingDeviceNamedInWords_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("hint");
        QTest::newRow("USB adapter") << "ttyUSB7" << " Ist der USB-Adapter eingesteckt?";
        QTest::newRow("built-in port") << "ttyS7" << "";
    }
    void missingDeviceNamedInWords()
    {
        QFETCH(QString, name);
        QFETCH(QString, hint);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        test::FakeSerialDevice device;
        device.openResult = {false, true, QStringLiteral("No such file or directory"), {}, false, {}};
        ScriptedPrompts prompts;
        Link link(device, prompts, timings);
        std::uint8_t port = 1;
        QCOMPARE(link.port_open(port, path, [] { return false; }), PortOpening::Cancelled);
        QCOMPARE(prompts.messages, QStringList{QStringLiteral(" 8002: Die Gerätedatei %1 gibt es nicht.").arg(path) + hint});
    }

    // Nobody to choose another port (the service): a device that fails to
    // open is waited for, whether the settings name one that is missing, it
    // is refused or busy, or is no serial device; a missing platform port
    // is not, since it will not come.
    void waitingForDevice_data()
    {
        QTest::addColumn<bool>("named");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<PortOpening>("outcome");
        QTest::addColumn<int>("retryMs");
        QTest::addColumn<QString>("said");
        QTest::newRow("named device missing") << true << "missing" << PortOpening::Waiting << 3000
                                              << " 8002: Die Gerätedatei %1 gibt es nicht.";
        QTest::newRow("device refused") << true << "refused" << PortOpening::Waiting << 30000
                                        << " 8010: Keine Berechtigung, %1 zu öffnen";
        QTest::newRow("device busy") << true << "busy" << PortOpening::Waiting << 3000
                                     << " 8005: %1 wird bereits von einem anderen Programm benutzt, vielleicht "
                                        "von einem zweiten Tarvo.";
        QTest::newRow("no serial device") << true << "notSerial" << PortOpening::Waiting << 3000
                                          << " 8010: %1 ist keine serielle Schnittstelle.";
        QTest::newRow("platform port missing") << false << "missing" << PortOpening::Cancelled << 3000
                                               << " 8002: ";
    }
    void waitingForDevice()
    {
        QFETCH(bool, named);
        QFETCH(QString, failure);
        QFETCH(PortOpening, outcome);
        QFETCH(int, retryMs);
        QFETCH(QString, said);
        qunsetenv("TARVO_COM3");
        QTemporaryDir dir;
        const QString comDevice = named ? dir.filePath(QStringLiteral("ttyUSB7")) : QString();
        test::FakeSerialDevice device;
        device.openResult = openFailure(failure);
        ScriptedPrompts prompts;
        Link link(device, prompts, timings);
        std::uint8_t port = 3;
        int asked = 0;
        QCOMPARE(link.port_open(port, comDevice, [&] { return ++asked < 0; }, true), outcome);
        QCOMPARE(asked, outcome == PortOpening::Waiting ? 0 : 1);
        QCOMPARE(link.retryIntervalMs(), retryMs);
        QCOMPARE(prompts.messages.size(), 1);
        QVERIFY2(prompts.messages[0].startsWith(said.arg(comDevice)), qPrintable(prompts.messages[0]));
        if (outcome != PortOpening::Waiting)
            return;
        QVERIFY2(prompts.messages[0].endsWith(QStringLiteral(" Tarvo versucht es alle %1 Sekunden wieder.")
                                                  .arg(retryMs / 1000)),
                 qPrintable(prompts.messages[0]));
        QCOMPARE(link.isRefused(), failure == QLatin1String("refused"));
        // Tried again without another word until the device is there.
        QVERIFY(!link.reopen());
        QCOMPARE(prompts.messages.size() + prompts.notices.size(), 1);
        device.openResult = {true, false, {}, {}, false, {}};
        QVERIFY(link.reopen());
        QCOMPARE(device.openedAs, comDevice);
        QVERIFY(!link.isRefused());
    }

    // While the monitor waits, the device may fail for another reason: an
    // adapter plugged in that another program takes at once. Each new reason
    // is said once.
    void reopenSaysEachNewReasonOnce()
    {
        test::FakeSerialDevice device;
        device.openResult = openFailure(QStringLiteral("missing"));
        ScriptedPrompts prompts;
        Link link(device, prompts, timings);
        std::uint8_t port = 1;
        const QString path = QStringLiteral("/dev/serial/by-id/usb-pbx");
        QCOMPARE(link.port_open(port, path, {}, true), PortOpening::Waiting);
        QVERIFY(!link.reopen());
        device.openResult = openFailure(QStringLiteral("busy"));
        QVERIFY(!link.reopen());
        QVERIFY(!link.reopen());
        device.openResult = openFailure(QStringLiteral("missing"));
        QVERIFY(!link.reopen());
        QCOMPARE(prompts.notices,
                 QStringList{QStringLiteral("%1 wird bereits von einem anderen Programm benutzt, vielleicht von "
                                            "einem zweiten Tarvo. Tarvo versucht es alle 3 Sekunden wieder.")
                                 .arg(path)});
        QCOMPARE(prompts.icons.back(), PromptIcon::Warning);
        device.openResult = {true, false, {}, {}, false, {}};
        QVERIFY(link.reopen());
    }

    // With a user there the program says why in words and runs on without
    // the port, as for any other failure.
    void unusableDeviceWithAUserIsSaidInWords_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("said");
        QTest::newRow("busy") << "busy"
                              << " 8005: /dev/ttyUSB0 wird bereits von einem anderen Programm benutzt, "
                                 "vielleicht von einem zweiten Tarvo.";
        QTest::newRow("no serial device") << "notSerial" << " 8010: /dev/ttyUSB0 ist keine serielle Schnittstelle.";
    }
    void unusableDeviceWithAUserIsSaidInWords()
    {
        QFETCH(QString, failure);
        QFETCH(QString, said);
        test::FakeSerialDevice device;
        device.openResult = openFailure(failure);
        ScriptedPrompts prompts;
        Link link(device, prompts, timings);
        std::uint8_t port = 1;
        QCOMPARE(link.port_open(port, QStringLiteral("/dev/ttyUSB0"), [] { return true; }), PortOpening::Closed);
        QCOMPARE(prompts.messages, QStringList{said});
    }

    // Closing at the end of the program when the line has gone or never
    // opened: a note for the service window, no box to click away.
    void closingAtTheEndWithoutPortSaysNothing()
    {
        test::FakeSerialDevice device;
        ScriptedPrompts prompts;
        Link link(device, prompts, timings);
        QStringList notes;
        connect(&link, &Link::note, this, [&](const QString& n) { notes << n; });
        bool closed = false;
        link.closeAfter({}, [&] { closed = true; });
        QVERIFY(closed);
        QCOMPARE(notes, QStringList{QStringLiteral("Port bereits geschlossen.")});
        QCOMPARE(prompts.messages, QStringList());
    }

    void closeTwiceSaysSo()
    {
        test::FakeSerialDevice device;
        ScriptedPrompts prompts;
        Link link(device, prompts, timings);
        std::uint8_t port = 1;
        link.port_open(port, QStringLiteral("/dev/x"), {});
        QStringList notes;
        connect(&link, &Link::note, this, [&](const QString& n) { notes << n; });
        link.port_close();
        QVERIFY(prompts.messages.isEmpty());
        link.port_close();
        QCOMPARE(notes, QStringList({QStringLiteral("Port geschlossen."), QStringLiteral("Port bereits geschlossen.")}));
        QCOMPARE(prompts.messages, QStringList{QStringLiteral("Port ist bereits geschlossen")});
    }

    void waitRunsEventsWithoutSpinning()
    {
        bool fired = false;
        QTimer::singleShot(0, this, [&] { fired = true; });
        wait_ms(0);
        QVERIFY(fired);

        // A timer that falls inside a send's wait is handled before it returns.
        test::FakeSerialDevice device;
        device.open(QStringLiteral("fake"));
        ScriptedPrompts prompts;
        Link link(device, prompts, timings);
        bool tick = false;
        QTimer::singleShot(30, this, [&] { tick = true; });
        const std::clock_t cpuBefore = std::clock();
        QElapsedTimer wall;
        wall.start();
        link.sendserial({129, 6, 0, 0});
        QVERIFY(tick);
        QVERIFY(wall.elapsed() >= 99);
        // A spinning wait would burn the whole 100 ms of CPU.
        const double cpuMs = 1000.0 * double(std::clock() - cpuBefore) / CLOCKS_PER_SEC;
        QVERIFY2(cpuMs < 50.0, qPrintable(QStringLiteral("CPU used: %1 ms").arg(cpuMs)));
    }

    // A timer that sends while an 8-byte command is half out must not put its
    // packet between the halves; it goes right after, and that sender does not wait.
    void senderDuringLongWriteIsHeldBack()
    {
        test::FakeSerialDevice device;
        device.open(QStringLiteral("fake"));
        ScriptedPrompts prompts;
        Link link(device, prompts, timings);
        qint64 timerSendTook = -1;
        QTimer::singleShot(10, this, [&] {
            QElapsedTimer t;
            t.start();
            link.sendserial({129, 6, 0, 0});
            timerSendTook = t.elapsed();
        });
        link.sendserial_long({3, 221, 0, 105, 131, 90, 150, 165});
        QVERIFY(timerSendTook >= 0);
        QVERIFY2(timerSendTook < 20, "the held-back sender must not wait for its turn");
        QCOMPARE(device.written, bytes({3, 221, 0, 105, 131, 90, 150, 165, 129, 6, 0, 0}));
    }

    void multiPacketMessageStaysTogether()
    {
        test::FakeSerialDevice device;
        device.open(QStringLiteral("fake"));
        ScriptedPrompts prompts;
        Link link(device, prompts, timings);
        QTimer::singleShot(50, this, [&] { link.sendserial_long({3, 221, 1, 0, 131, 0, 0, 0}); });
        std::vector<int> progress;
        link.sendMessage({SendStep{{3, 9, 1, 2}, 100}, SendStep{{3, 3, 4, 5}, 100}, SendStep{{130, 6, 7, 255}, 100}},
                          [&](int done) { progress.push_back(done); });
        QCOMPARE(device.written, bytes({3, 9, 1, 2, 3, 3, 4, 5, 130, 6, 7, 255, 3, 221, 1, 0, 131, 0, 0, 0}));
        QCOMPARE(progress, (std::vector<int>{1, 2, 3}));
    }

    // Closing while a long write is on the wire: the write finishes, queued
    // queries are dropped, a queued command and then the last message go
    // out, and only then the port closes. Nothing sent later goes out.
    void closeAfterLetsTheMessageOnTheWireFinish()
    {
        test::FakeSerialDevice device;
        device.open(QStringLiteral("fake"));
        ScriptedPrompts prompts;
        Link link(device, prompts, timings);
        const Packet query{129, 6, 0, 0};
        const Packet command{129, 12, 0, 0};
        int closed = 0;
        bool openWhenClosed = true;
        link.sendMessage({SendStep{{3, 9, 1, 2}, 20}, SendStep{{3, 3, 4, 5}, 20}, SendStep{{130, 6, 7, 255}, 20}},
                          [&](int done) {
                              if (done == 1) {
                                  link.sendserial(query, SendPurpose::Query);
                                  link.sendserial(command);
                                  link.closeAfter({SendStep{{3, 221, 1, 0}, 5}, SendStep{{131, 0, 0, 0}, 5}}, [&] {
                                      ++closed;
                                      openWhenClosed = device.isOpen();
                                  });
                                  QCOMPARE(closed, 0); // not before the message is out
                              }
                              if (done == 2)
                                  link.sendserial({129, 10, 255, 255});
                          });
        QCOMPARE(device.written,
                 bytes({3, 9, 1, 2, 3, 3, 4, 5, 130, 6, 7, 255, 129, 12, 0, 0, 3, 221, 1, 0, 131, 0, 0, 0}));
        QCOMPARE(closed, 1);
        QVERIFY(!openWhenClosed);
        link.sendserial(command);
        QCOMPARE(device.written.size(), 24);
        QCOMPARE(prompts.messages, QStringList());
    }

    void closeAfterOnAnIdleLinkClosesAtOnce()
    {
        test::FakeSerialDevice device;
        device.open(QStringLiteral("fake"));
        ScriptedPrompts prompts;
        Link link(device, prompts, timings);
        bool closed = false;
        link.closeAfter({SendStep{{3, 221, 1, 0}, 5}}, [&] { closed = true; });
        QVERIFY(closed);
        QVERIFY(!device.isOpen());
        QCOMPARE(device.written, bytes({3, 221, 1, 0}));
    }
};

QTEST_GUILESS_MAIN(TestLink)
#include "test_link.moc"
