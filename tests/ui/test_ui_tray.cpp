// The tray icon of a main window over a real Program on a fake port: where
// a minimised window goes with and without a notification area, what the
// icon's clicks and its menu do, and the announcement of incoming calls.
#include "tray_icon.h"
#include "ui_fixture.h"

#include <QAction>
#include <QMenu>
#include <QSettings>
#include <QTest>

using namespace tarvo;

namespace {

// The desktop is pretended to have a notification area or not; what the
// icon would announce is kept.
struct TrayFixture : test::Fixture {
    explicit TrayFixture(bool trayAvailable)
    {
        window.trayIcon().setAvailabilityCheck([trayAvailable] { return trayAvailable; });
        window.trayIcon().setMessageSink(
            [this](const QString& title, const QString& text) { announced << title + QStringLiteral(": ") + text; });
    }

    QAction* trayEntry(const char* name)
    {
        for (QAction* action : window.sysTrayMenu()->actions())
            if (action->objectName() == QLatin1String(name))
                return action;
        qFatal("no %s in the tray menu", name);
    }

    void click(QSystemTrayIcon::ActivationReason reason) { emit window.trayIcon().icon().activated(reason); }

    QStringList announced;
};

} // namespace

Q_DECLARE_METATYPE(QSystemTrayIcon::ActivationReason)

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
};

void TestTray::iconLivesFromStartUpToShutdown()
{
    TrayFixture fx(true);
    TrayIcon& tray = fx.window.trayIcon();
    QCOMPARE(tray.icon().toolTip(), QStringLiteral("Tarvo"));
    QCOMPARE(tray.icon().contextMenu(), fx.window.sysTrayMenu());
    QVERIFY(!tray.icon().icon().isNull());
    QVERIFY(!tray.isAdded());

    fx.window.showMainWindow(false);
    QVERIFY(tray.isAdded());

    QVERIFY(fx.window.close());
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
    QVERIFY(!fx.window.isVisible());

    fx.click(reason);
    QCoreApplication::processEvents();
    QCOMPARE(fx.window.isVisible(), restores);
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
    fx.program.settings.mindestdauer = 42;
    fx.device.written.clear();

    fx.trayEntry("mPopExit")->trigger();
    QTRY_VERIFY(!fx.window.trayIcon().isAdded());
    QCOMPARE(fx.device.written, QByteArray::fromHex("03dd0100" "83000000")); // diagnostic mode off
    QVERIFY(!fx.device.isOpen());
    const QSettings stored(fx.dir.filePath(QStringLiteral("tarvo.ini")), QSettings::IniFormat);
    QCOMPARE(stored.value(QStringLiteral("Mindestgesprächsdauer")).toString(), QStringLiteral("42"));
    QVERIFY(fx.prompts.messages.isEmpty());
}

void TestTray::incomingCallIsAnnounced_data()
{
    QTest::addColumn<bool>("trayAvailable");
    QTest::addColumn<bool>("anrufmeldung");
    QTest::addColumn<QStringList>("announced");
    QTest::newRow("announced") << true << true << QStringList{"Tarvo: Anruf auf Amt 2 für 23 Büro"};
    QTest::newRow("switched off") << true << false << QStringList{};
    QTest::newRow("no tray to show it") << false << true << QStringList{};
}

void TestTray::incomingCallIsAnnounced()
{
    QFETCH(bool, trayAvailable);
    QFETCH(bool, anrufmeldung);
    QFETCH(QStringList, announced);
    TrayFixture fx(trayAvailable);
    fx.program.settings.anrufmeldung = anrufmeldung;
    fx.program.monitor().teg()[2].alias = QStringLiteral("Büro");
    fx.window.showMainWindow(false);

    // Terminal 23 rings, is lifted and is switched to Amt 2.
    DiagnosticHandlers& pbx = fx.program.monitor().diagnose();
    pbx.msg_ruf(2, 1);
    pbx.msg_schleife(2, 1);
    pbx.msg_ruf(2, 0);
    pbx.msg_matrix(2, 1, 1);
    QCOMPARE(fx.announced, announced);
}

QTEST_MAIN(TestTray)
#include "test_ui_tray.moc"
