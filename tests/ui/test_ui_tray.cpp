// The tray icon of a main window over a real Program on a fake port: where
// a minimised window goes with and without a notification area, what the
// icon's clicks and its menu do, and the announcement of incoming calls
// through a desktop notification service on a bus of the test's own.
#include "desktop_notifications.h"
#include "tray_icon.h"
#include "ui_fixture.h"

#include <QAction>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusContext>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvo;

// A desktop's notification daemon as small as it gets: it keeps what it is
// asked to show, or refuses everything.
class NotificationDaemon : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // When set, Notify answers with a D-Bus error instead of recording anything.
    bool refuses = false;
    struct Shown {
        QString appName, appIcon, summary, body, desktopEntry;
        QSize image;
        int expireMs = 0;
    };
    QList<Shown> shown;

public slots:
    // The interface name comes from Q_CLASSINFO, and the slot is exported through ExportAllSlots
    // in OwnConnection::provide, so this signature is what callers on the bus reach.
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int expireTimeout)
    {
        Q_UNUSED(replacesId)
        Q_UNUSED(actions)
        if (refuses) {
            // sendErrorReply from QDBusContext makes the caller receive this error; the returned 0
            // does not reach it as a reply.
            sendErrorReply(QDBusError::Failed, QStringLiteral("no room on the screen"));
            return 0;
        }
        Shown s{appName, appIcon, summary, body, hints.value(QStringLiteral("desktop-entry")).toString(), {},
                expireTimeout};
        // The image hint is read in its structure order: width, height, row stride, alpha flag,
        // bits per sample, channels and the pixel bytes. A size is kept only for consistent 8-bit,
        // four-channel data with alpha, so anything else leaves an invalid QSize that fails the
        // 48×48 check.
        if (hints.contains(QStringLiteral("image-data"))) {
            const auto image = hints.value(QStringLiteral("image-data")).value<QDBusArgument>();
            int width = 0, height = 0, stride = 0, bits = 0, channels = 0;
            bool alpha = false;
            QByteArray bytes;
            image.beginStructure();
            image >> width >> height >> stride >> alpha >> bits >> channels >> bytes;
            image.endStructure();
            if (bytes.size() == stride * height && channels == 4 && bits == 8 && alpha)
                s.image = QSize(width, height);
        }
        shown << s;
        // Ids count up from 1 with each notification kept.
        return static_cast<uint>(shown.size());
    }
};

namespace {

// A session bus of the test's own, so no desktop of the one running the
// tests gets a notification. It knows no services to start on demand, so a
// notification daemon installed on the machine does not answer in the
// test's place.
constexpr char kBusConfig[] =
    "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
    " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
    "<busconfig>\n"
    "  <type>session</type>\n"
    "  <listen>unix:tmpdir=%1</listen>\n"
    "  <policy context=\"default\">\n"
    "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
    "    <allow eavesdrop=\"true\"/>\n"
    "    <allow own=\"*\"/>\n"
    "  </policy>\n"
    "</busconfig>\n";

// Runs a dbus-daemon on a config written to a temporary directory. address() stays empty if the
// config cannot be written or the daemon prints no address within 10 s; incomingCallIsAnnounced
// checks for that.
class PrivateBus {
public:
    PrivateBus()
    {
        const QString config = m_dir.filePath(QStringLiteral("bus.conf"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly)
            || file.write(QString::fromLatin1(kBusConfig).arg(m_dir.path()).toUtf8()) < 0)
            return;
        file.close();
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--config-file=") + config, "--nofork", "--print-address=1"});
        if (m_daemon.waitForStarted() && m_daemon.waitForReadyRead(10000))
            m_address = QString::fromLocal8Bit(m_daemon.readLine()).trimmed();
    }
    ~PrivateBus()
    {
        m_daemon.terminate();
        m_daemon.waitForFinished();
    }
    QString address() const { return m_address; }

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address;
};

// A connection of its own to a bus; it gives up the names it took and
// closes when the test row ends, failed or not, so the next row starts clean.
class OwnConnection {
public:
    // The name keys the connection in Qt's connection registry, so two OwnConnections alive at
    // once need different names, as "daemon" and "program" are.
    OwnConnection(const QString& address, const QString& name)
        : m_name(name)
        , m_connection(QDBusConnection::connectToBus(address, name))
    {
    }
    ~OwnConnection()
    {
        for (const QString& service : std::as_const(m_services))
            m_connection.unregisterService(service);
        QDBusConnection::disconnectFromBus(m_name);
    }
    OwnConnection(const OwnConnection&) = delete;
    OwnConnection& operator=(const OwnConnection&) = delete;

    const QDBusConnection& connection() const { return m_connection; }
    // The service name is remembered as soon as it is registered, so the destructor releases it
    // even when registering the object fails.
    bool provide(const QString& service, const QString& path, QObject* object)
    {
        if (!m_connection.registerService(service))
            return false;
        m_services << service;
        return m_connection.registerObject(path, object, QDBusConnection::ExportAllSlots);
    }

private:
    QString m_name;
    QDBusConnection m_connection;
    QStringList m_services;
};

// NoBus connects to an address where no bus listens; BusWithoutService reaches the private bus,
// where nobody owns the notification name; RefusingService owns the name but answers each request
// with an error.
enum class Desktop { NoBus, BusWithoutService, NotificationService, RefusingService };


// The desktop is pretended to have a notification area or not; what the
// icon would announce is kept.
struct TrayFixture : test::Fixture {
    // The real availability check is replaced by a constant, and balloon messages are collected as
    // "title: text" instead of being shown.
    explicit TrayFixture(bool trayAvailable)
    {
        window.trayIcon().setAvailabilityCheck([trayAvailable] { return trayAvailable; });
        window.trayIcon().setMessageSink(
            [this](const QString& title, const QString& text) { announced << title + QStringLiteral(": ") + text; });
    }

    // Searches the tray menu's top-level actions by object name and ends the run when none
    // matches.
    QAction* trayEntry(const char* name)
    {
        for (QAction* action : window.sysTrayMenu()->actions())
            if (action->objectName() == QLatin1String(name))
                return action;
        qFatal("no %s in the tray menu", name);
    }

    // Emits the icon's activated signal directly, as the toolkit would on a click.
    void click(QSystemTrayIcon::ActivationReason reason) { emit window.trayIcon().icon().activated(reason); }

    QStringList announced;
};

} // namespace

// Registers both types so they can serve as QTest data columns.
Q_DECLARE_METATYPE(QSystemTrayIcon::ActivationReason)
Q_DECLARE_METATYPE(Desktop)

class TestTray : public QObject {
    Q_OBJECT
private slots:
    void iconLivesFromStartUpToShutdown();
    void minimising_data();
    void minimising();
    void startMinimised_data();
    void startMinimised();
    void clicksOnTheIcon_data();
    void clicksOnTheIcon();
    void restoreEntryShowsTheHiddenWindow();
    void exitEntryRunsTheShutdownFromTheTray_data();
    void exitEntryRunsTheShutdownFromTheTray();
    void incomingCallIsAnnounced_data();
    void incomingCallIsAnnounced();

private:
    // One bus, started when TestTray is constructed, serves every row; each row opens and closes
    // its own connections to it.
    PrivateBus m_bus;
};

void TestTray::iconLivesFromStartUpToShutdown()
{
    TrayFixture fx(true);
    TrayIcon& tray = fx.window.trayIcon();
    QCOMPARE(tray.icon().toolTip(), QStringLiteral("Tarvo"));
    QCOMPARE(tray.icon().contextMenu(), fx.window.sysTrayMenu());
    QVERIFY(!tray.icon().icon().isNull());
    // The icon is added only once the main window is shown, and removed again on shutdown.
    QVERIFY(!tray.isAdded());

    fx.window.showMainWindow(false);
    QVERIFY(tray.isAdded());

    QVERIFY(fx.window.close());
    // Shutdown finishes through queued events, so the removal is polled.
    QTRY_VERIFY(!tray.isAdded());
}

void TestTray::minimising_data()
{
    QTest::addColumn<bool>("trayAvailable");
    QTest::addColumn<bool>("hidden");
    QTest::newRow("into the tray") << true << true;
    // Hidden, it could not be reached again: it stays in the task bar.
    QTest::newRow("no tray") << false << false;
}

void TestTray::minimising()
{
    QFETCH(bool, trayAvailable);
    QFETCH(bool, hidden);
    TrayFixture fx(trayAvailable);
    fx.window.showMainWindow(false);
    QVERIFY(fx.window.isVisible());

    // processEvents lets the window react to the change to the minimised state.
    fx.window.showMinimized();
    QCoreApplication::processEvents();
    QCOMPARE(fx.window.isVisible(), !hidden);
    QVERIFY(fx.window.isMinimized());
}

void TestTray::startMinimised_data()
{
    QTest::addColumn<bool>("trayAvailable");
    QTest::addColumn<bool>("shown");
    QTest::newRow("only the tray icon") << true << false;
    QTest::newRow("no tray: minimised in the task bar") << false << true;
}

void TestTray::startMinimised()
{
    QFETCH(bool, trayAvailable);
    QFETCH(bool, shown);
    TrayFixture fx(trayAvailable);
    // true starts the window minimised; the icon is added in both rows, and without a notification
    // area the window stays visible in the task bar.
    fx.window.showMainWindow(true);
    QCoreApplication::processEvents();
    QCOMPARE(fx.window.isVisible(), shown);
    QVERIFY(fx.window.isMinimized());
    QVERIFY(fx.window.trayIcon().isAdded());
}

void TestTray::clicksOnTheIcon_data()
{
    QTest::addColumn<QSystemTrayIcon::ActivationReason>("reason");
    QTest::addColumn<bool>("restores");
    QTest::newRow("left click") << QSystemTrayIcon::Trigger << true;
    QTest::newRow("double click") << QSystemTrayIcon::DoubleClick << true;
    // The right button opens the menu, which the toolkit does by itself.
    QTest::newRow("right button") << QSystemTrayIcon::Context << false;
    QTest::newRow("middle button") << QSystemTrayIcon::MiddleClick << false;
}

void TestTray::clicksOnTheIcon()
{
    QFETCH(QSystemTrayIcon::ActivationReason, reason);
    QFETCH(bool, restores);
    TrayFixture fx(true);
    fx.window.showMainWindow(true);
    // Started minimised with a notification area, the window is hidden and reachable only through
    // the icon.
    QVERIFY(!fx.window.isVisible());

    fx.click(reason);
    QCoreApplication::processEvents();
    QCOMPARE(fx.window.isVisible(), restores);
    // A restoring click both shows the window and ends its minimised state; the other clicks leave
    // it hidden and minimised.
    QCOMPARE(fx.window.isMinimized(), !restores);
}

void TestTray::restoreEntryShowsTheHiddenWindow()
{
    TrayFixture fx(true);
    fx.window.showMainWindow(false);
    fx.window.showMinimized();
    QCoreApplication::processEvents();
    QVERIFY(!fx.window.isVisible());

    fx.trayEntry("mPopRestore")->trigger();
    QCoreApplication::processEvents();
    QVERIFY(fx.window.isVisible());
    QVERIFY(!fx.window.isMinimized());
}

void TestTray::exitEntryRunsTheShutdownFromTheTray_data()
{
    QTest::addColumn<bool>("startedMinimised");
    QTest::newRow("started in the tray, never shown") << true;
    QTest::newRow("minimised into the tray") << false;
}

void TestTray::exitEntryRunsTheShutdownFromTheTray()
{
    QFETCH(bool, startedMinimised);
    TrayFixture fx(true);
    fx.window.showMainWindow(startedMinimised);
    if (!startedMinimised)
        fx.window.showMinimized();
    QCoreApplication::processEvents();
    QVERIFY(!fx.window.isVisible());
    // A changed setting shows that the shutdown stores the settings; clearing the record leaves
    // only the bytes sent on exit.
    fx.program.settings.mindestdauer = 42;
    fx.device.written.clear();

    fx.trayEntry("mPopExit")->trigger();
    QTRY_VERIFY(!fx.window.trayIcon().isAdded());
    QCOMPARE(fx.device.written, QByteArray::fromHex("03dd0100" "83000000")); // diagnostic mode off
    QVERIFY(!fx.device.isOpen());
    const QSettings stored(fx.dir.filePath(QStringLiteral("tarvo.ini")), QSettings::IniFormat);
    QCOMPARE(stored.value(QStringLiteral("Mindestgesprächsdauer")).toString(), QStringLiteral("42"));
    // The shutdown runs without raising any message.
    QVERIFY(fx.prompts.messages.isEmpty());
}

void TestTray::incomingCallIsAnnounced_data()
{
    QTest::addColumn<Desktop>("desktop");
    QTest::addColumn<bool>("trayAvailable");
    QTest::addColumn<bool>("anrufmeldung");
    QTest::addColumn<QStringList>("notified"); // by the desktop's service: summary, then body
    QTest::addColumn<QStringList>("balloons");
    // The alias set on terminal index 2 below appears in the text with its number 23 (21 + 2).
    const QString text = QStringLiteral("Anruf auf Amt 2 für 23 Büro");
    const QStringList byDesktop{"Anruf auf Amt 2", text};
    const QStringList byBalloon{"Tarvo: " + text};
    // A working desktop service replaces the balloon and needs no notification area; every failure
    // of the service falls back to a balloon if there is a tray; with the setting off or with
    // neither, nothing is announced.
    QTest::newRow("desktop service") << Desktop::NotificationService << true << true << byDesktop << QStringList{};
    QTest::newRow("desktop service, no tray") << Desktop::NotificationService << false << true << byDesktop
                                              << QStringList{};
    QTest::newRow("bus without service: balloon") << Desktop::BusWithoutService << true << true << QStringList{}
                                                  << byBalloon;
    QTest::newRow("no bus: balloon") << Desktop::NoBus << true << true << QStringList{} << byBalloon;
    QTest::newRow("service refuses: balloon") << Desktop::RefusingService << true << true << QStringList{}
                                              << byBalloon;
    QTest::newRow("switched off") << Desktop::NotificationService << true << false << QStringList{} << QStringList{};
    QTest::newRow("neither service nor tray") << Desktop::BusWithoutService << false << true << QStringList{}
                                              << QStringList{};
}

void TestTray::incomingCallIsAnnounced()
{
    QFETCH(Desktop, desktop);
    QFETCH(bool, trayAvailable);
    QFETCH(bool, anrufmeldung);
    QFETCH(QStringList, notified);
    QFETCH(QStringList, balloons);
    QVERIFY2(!m_bus.address().isEmpty(), "dbus-daemon did not start");

    NotificationDaemon daemon;
    // The daemon's connection is opened in every row, so BusWithoutService has a live bus where
    // nobody owns the notification name.
    OwnConnection service(m_bus.address(), QStringLiteral("daemon"));
    QVERIFY(service.connection().isConnected());
    daemon.refuses = desktop == Desktop::RefusingService;
    if (desktop == Desktop::NotificationService || desktop == Desktop::RefusingService)
        QVERIFY(service.provide(FreedesktopNotifications::serviceName(),
                                QStringLiteral("/org/freedesktop/Notifications"), &daemon));
    // In the NoBus row the program's connection points at a socket path that does not exist, so it
    // never connects.
    const OwnConnection program(desktop == Desktop::NoBus ? QStringLiteral("unix:path=/nonexistent/bus")
                                                          : m_bus.address(),
                                QStringLiteral("program"));

    TrayFixture fx(trayAvailable);
    fx.window.trayIcon().setNotificationService(
        std::make_unique<FreedesktopNotifications>(program.connection(), fx.window.windowIcon()));
    fx.program.settings.anrufmeldung = anrufmeldung;
    fx.program.monitor().teg()[2].alias = QStringLiteral("Büro");
    fx.window.showMainWindow(false);

    // Terminal 23 rings, is lifted and is switched to Amt 2.
    DiagnosticHandlers& pbx = fx.program.monitor().diagnose();
    // The handlers are called directly, with no bytes on the port.
    pbx.msg_ruf(2, 1);
    pbx.msg_schleife(2, 1);
    pbx.msg_ruf(2, 0);
    pbx.msg_matrix(2, 1, 1);
    if (notified.isEmpty()) {
        // Absence can only be shown by waiting a while; a call still travelling after 200 ms would
        // go unnoticed.
        QTest::qWait(200); // long enough for a call on the bus to arrive
        QCOMPARE(daemon.shown.size(), 0);
    } else {
        QTRY_COMPARE(daemon.shown.size(), 1);
        const NotificationDaemon::Shown& shown = daemon.shown.front();
        QCOMPARE(QStringList({shown.summary, shown.body}), notified);
        QCOMPARE(shown.appName, QStringLiteral("Tarvo"));
        QCOMPARE(shown.appIcon, QStringLiteral("tarvo"));
        QCOMPARE(shown.desktopEntry, QStringLiteral("de.holmbrek.Tarvo"));
        QCOMPARE(shown.image, QSize(48, 48)); // the program's own picture, for an uninstalled program
        QVERIFY(shown.expireMs > 0);
    }
    // For rows that expect no balloon, QTRY_COMPARE passes as soon as the list is still empty.
    QTRY_COMPARE(fx.announced, balloons); // after a refusal the balloon comes with the answer
}

QTEST_MAIN(TestTray)
#include "test_ui_tray.moc"
