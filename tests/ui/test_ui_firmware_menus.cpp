// The menu entries that need a newer firmware follow each base configuration
// that arrives, on and off again.
#include "ui_fixture.h"

#include <QAction>
#include <QTest>

using namespace tarvo;
using tarvo::test::Fixture;

class TestUiFirmwareMenus : public QObject {
    Q_OBJECT

private slots:
    // Each arrival emits baseConfigReceived with one firmware number, and after it both entries
    // must be enabled exactly as the table says.
    void entriesFollowTheFirmware()
    {
        Fixture fx;
        // Enabled at 200 and 305, disabled at 192, 199 and 193. The order goes on, off, on, off
        // and off again, so the entries must follow every arrival, not only the first change.
        const struct {
            int firmware;
            bool enabled;
        } arrivals[] = {{200, true}, {192, false}, {305, true}, {199, false}, {193, false}};
        for (const auto& a : arrivals) {
            // The signal is emitted straight from the test, not from a received answer.
            emit fx.program.config().baseConfig.baseConfigReceived(a.firmware);
            for (const char* entry : {"mnue_konfig_anklopfen", "mnue_konfig_tagnacht"})
                QVERIFY2(fx.child<QAction>(QString::fromLatin1(entry))->isEnabled() == a.enabled,
                         qPrintable(QStringLiteral("%1 after %2").arg(QLatin1String(entry)).arg(a.firmware)));
        }
    }
};

QTEST_MAIN(TestUiFirmwareMenus)
#include "test_ui_firmware_menus.moc"
