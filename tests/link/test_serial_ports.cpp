// The system's serial ports as the user is offered them, and opening a
// device file the user may not open.
#include "qt_serial_device.h"
#include "serial_port_list.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <fcntl.h>
#include <grp.h>
#include <unistd.h>

using namespace tarvo;

namespace {

// The master side of a pseudo-terminal, standing in for the PBX's cable;
// the slave side is the serial device the program opens.
struct PseudoTerminal {
    PseudoTerminal()
    {
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0)
            device = QString::fromLocal8Bit(::ptsname(master));
    }
    ~PseudoTerminal()
    {
        if (master >= 0)
            ::close(master);
    }
    int master = -1;
    QString device;
};

} // namespace

Q_DECLARE_METATYPE(std::vector<SerialPortEntry>)

class TestSerialPorts : public QObject {
    Q_OBJECT

private slots:
    void lineShowsPreferredNameAndDetails_data()
    {
        QTest::addColumn<QString>("stableName");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("manufacturer");
        QTest::addColumn<QString>("serialNumber");
        QTest::addColumn<QString>("line");
        const QString byId = QStringLiteral("/dev/serial/by-id/usb-Prolific_PL2303-if00-port0");
        QTest::newRow("by-id first, device in the details")
            << byId << QStringLiteral("USB-Serial Controller") << QStringLiteral("Prolific") << QStringLiteral("X12")
            << byId + QStringLiteral(" (/dev/ttyUSB0, USB-Serial Controller, Hersteller Prolific, Seriennummer X12)");
        QTest::newRow("no link: the device")
            << QString() << QStringLiteral("USB-Serial Controller") << QString() << QString()
            << QStringLiteral("/dev/ttyUSB0 (USB-Serial Controller)");
        QTest::newRow("nothing known") << QString() << QString() << QString() << QString()
                                       << QStringLiteral("/dev/ttyUSB0");
    }

    void lineShowsPreferredNameAndDetails()
    {
        QFETCH(QString, stableName);
        QFETCH(QString, description);
        QFETCH(QString, manufacturer);
        QFETCH(QString, serialNumber);
        QFETCH(QString, line);
        const SerialPortEntry port{QStringLiteral("/dev/ttyUSB0"), stableName, description, manufacturer,
                                   serialNumber};
        QCOMPARE(portListLine(port), line);
        QCOMPARE(preferredPortName(port), stableName.isEmpty() ? port.device : stableName);
    }

    // --list-ports ends with the settings line for the first port listed,
    // by its stable name where it has one, and says which file it goes in.
    void reportEndsWithTheFirstPortsSettingsLine_data()
    {
        QTest::addColumn<std::vector<SerialPortEntry>>("ports");
        QTest::addColumn<QStringList>("report");
        const QString byId = QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
        const SerialPortEntry usb{QStringLiteral("/dev/ttyUSB0"), byId, QStringLiteral("FT232R USB UART"),
                                  QStringLiteral("FTDI"), QString()};
        const SerialPortEntry onboard{QStringLiteral("/dev/ttyS0"), QString(), QString(), QString(), QString()};
        const QString where = QStringLiteral("In /etc/tarvo/tarvo.conf unter [General] eintragen: ");
        QTest::newRow("none: nothing to put anywhere") << std::vector<SerialPortEntry>{} << QStringList();
        QTest::newRow("an adapter: its stable name")
            << std::vector<SerialPortEntry>{usb}
            << QStringList{portListLine(usb), where + QStringLiteral("ComDevice=") + byId};
        QTest::newRow("two: the first, by its device")
            << std::vector<SerialPortEntry>{onboard, usb}
            << QStringList{portListLine(onboard), portListLine(usb),
                           where + QStringLiteral("ComDevice=/dev/ttyS0")};
    }

    void reportEndsWithTheFirstPortsSettingsLine()
    {
        QFETCH(std::vector<SerialPortEntry>, ports);
        QFETCH(QStringList, report);
        QCOMPARE(portListReport(ports, QStringLiteral("/etc/tarvo/tarvo.conf")), report);
    }

    // A by-id directory as udev makes it: relative links, two of them to one
    // device (the first by name counts), and one whose device is gone.
    void stableNameFollowsTheLinks()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QDir root(dir.path());
        QVERIFY(root.mkdir(QStringLiteral("by-id")));
        for (const char* device : {"ttyUSB0", "ttyUSB1", "ttyS0"}) {
            QFile file(root.filePath(QString::fromLatin1(device)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        const QString byId = root.filePath(QStringLiteral("by-id"));
        const auto link = [&](const char* name, const char* target) {
            return QFile::link(QStringLiteral("../%1").arg(QString::fromLatin1(target)),
                               QDir(byId).filePath(QString::fromLatin1(name)));
        };
        QVERIFY(link("usb-B-if00-port0", "ttyUSB0"));
        QVERIFY(link("usb-A-if00-port0", "ttyUSB0"));
        QVERIFY(link("usb-C-if00-port0", "ttyUSB1"));
        QVERIFY(link("usb-gone-if00-port0", "ttyUSB9"));

        QCOMPARE(stableNameFor(root.filePath(QStringLiteral("ttyUSB0")), byId),
                 QDir(byId).filePath(QStringLiteral("usb-A-if00-port0")));
        QCOMPARE(stableNameFor(root.filePath(QStringLiteral("ttyUSB1")), byId),
                 QDir(byId).filePath(QStringLiteral("usb-C-if00-port0")));
        QCOMPARE(stableNameFor(root.filePath(QStringLiteral("ttyS0")), byId), QString());
        QCOMPARE(stableNameFor(root.filePath(QStringLiteral("ttyUSB9")), byId), QString());
        QCOMPARE(stableNameFor(root.filePath(QStringLiteral("ttyUSB0")), root.filePath(QStringLiteral("none"))),
                 QString());
    }

    // Files that are no usable serial port say why, so the user reads it in
    // words: taken by another program (under this name or another, such as
    // a link in /dev/serial/by-id), or not a serial device at all.
    void unusableDeviceSaysWhy_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("busy");
        QTest::newRow("held under the same name") << "same" << true;
        QTest::newRow("held under a link to it") << "link" << true;
        QTest::newRow("held, opened through the device behind the link") << "device" << true;
        QTest::newRow("/dev/null") << "null" << false;
        QTest::newRow("a folder") << "folder" << false;
        QTest::newRow("a plain file") << "file" << false;
    }

    void unusableDeviceSaysWhy()
    {
        QFETCH(QString, what);
        QFETCH(bool, busy);
        QTemporaryDir dir;
        PseudoTerminal pty;
        QVERIFY(!pty.device.isEmpty());
        const QString link = dir.filePath(QStringLiteral("pbx"));
        QVERIFY(QFile::link(pty.device, link));
        QString path;
        QtSerialDevice holder;
        if (busy) {
            // The other program opened one name; this one tries `path`.
            const QString held = what == QLatin1String("device") ? link : pty.device;
            path = what == QLatin1String("link") ? link : pty.device;
            QVERIFY(holder.open(held).ok);
        } else if (what == QLatin1String("null")) {
            path = QStringLiteral("/dev/null");
        } else if (what == QLatin1String("folder")) {
            path = dir.path();
        } else {
            path = dir.filePath(QStringLiteral("ttyPlain"));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }

        QtSerialDevice device;
        const SerialDevice::OpenResult result = device.open(path);
        QVERIFY(!result.ok);
        QVERIFY(!device.isOpen());
        QCOMPARE(result.busy, busy);
        QCOMPARE(result.notSerial, !busy);
        QVERIFY(!result.invalidPort);
        QVERIFY(!result.permissionDenied);
        if (!busy)
            return;
        // Once the other program lets go, the port is ours.
        holder.close();
        QVERIFY(device.open(path).ok);
    }

    // A device file only its owner may open, tried as another user: the
    // opening says permission was denied and names the file's group. Root
    // passes every file mode, so as root the test opens as "nobody".
    void deniedOpeningNamesTheGroup()
    {
        const group* dialout = ::getgrnam("dialout");
        if (!dialout)
            QSKIP("this system has no group dialout");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The user trying must reach the file to be refused by the file itself.
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                      | QFile::ExeGroup | QFile::ExeOther));
        const QString path = QDir(dir.path()).filePath(QStringLiteral("ttyDenied"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const bool asRoot = ::geteuid() == 0;
        if (asRoot)
            QCOMPARE(::chown(path.toLocal8Bit().constData(), 0, dialout->gr_gid), 0);
        QVERIFY(QFile::setPermissions(path, asRoot ? QFile::ReadOwner | QFile::WriteOwner : QFile::Permissions()));
        const QString expectedGroup = asRoot ? QStringLiteral("dialout") : QFileInfo(path).group();

        QtSerialDevice device;
        constexpr uid_t kNobody = 65534;
        if (asRoot)
            QCOMPARE(::seteuid(kNobody), 0);
        const SerialDevice::OpenResult result = device.open(path);
        if (asRoot)
            QCOMPARE(::seteuid(0), 0);

        QVERIFY(!result.ok);
        QVERIFY(!result.invalidPort);
        QVERIFY(result.permissionDenied);
        QCOMPARE(result.deviceGroup, expectedGroup);
    }
};

QTEST_GUILESS_MAIN(TestSerialPorts)
#include "test_serial_ports.moc"
