// Day/night service: the PBX's answer and the dialog's decisions.
#include "config_rig.h"

#include <QTest>

using namespace tarvo;
using namespace tarvo::test;

class TestTagNacht : public QObject {
    Q_OBJECT

private slots:
    // Only a status byte of 1 means night; 0 and 2 both mean day, so any value other than 1 reads
    // as day.
    void answer_data()
    {
        QTest::addColumn<int>("s");
        QTest::addColumn<bool>("nacht");
        QTest::newRow("1 is night") << 1 << true;
        QTest::newRow("0 is day") << 0 << false;
        QTest::newRow("2 is day") << 2 << false;
    }

    void answer()
    {
        QFETCH(int, s);
        QFETCH(bool, nacht);
        ConfigRig rig;
        // Start from the opposite state, so a pass shows the answer set the flag rather than
        // leaving it as it was.
        rig.config.dayNight.nacht = !nacht;
        QVERIFY(rig.feedAndSettle(bytes({3, 204, 8, 7, 129, s, 0, 0})));
        QCOMPARE(rig.config.dayNight.nacht, nacht);
        QCOMPARE(rig.unknown, 0);
    }

    // The dialog shows what the PBX answered to its query.
    void openAsksThePbx()
    {
        ConfigRig rig;
        rig.device.onWrite = [&rig](const QByteArray& packet) {
            // The night answer is fed only after the query's second packet goes out, so the PBX's
            // reply follows the complete query.
            if (packet == bytes({129, 255, 0, 0}))
                rig.device.feed(bytes({3, 204, 8, 7, 129, 1, 0, 0}));
        };
        QVERIFY(rig.config.dayNight.open());
        QCOMPARE(rig.device.written, bytes({3, 204, 6, 7, 129, 255, 0, 0}));
    }

    void apply_data()
    {
        QTest::addColumn<bool>("nacht");
        QTest::addColumn<bool>("choice");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<int>("questions");
        QTest::addColumn<bool>("nachtAfter");
        // In the unchanged row the choice equals the current state: nothing is asked or written,
        // and the queued yes goes unused.
        QTest::newRow("unchanged") << false << false << true << QByteArray() << 0 << false;
        // Byte 5 of the written message carries the new state, 1 for night and 0 for day; when the
        // user says no, nothing is sent and the state stays.
        QTest::newRow("day to night") << false << true << true << bytes({3, 204, 5, 7, 130, 1, 255, 0}) << 1 << true;
        QTest::newRow("night to day") << true << false << true << bytes({3, 204, 5, 7, 130, 0, 255, 0}) << 1 << false;
        QTest::newRow("day to night, user says no") << false << true << false << QByteArray() << 1 << false;
    }

    void apply()
    {
        QFETCH(bool, nacht);
        QFETCH(bool, choice);
        QFETCH(bool, yes);
        QFETCH(QByteArray, written);
        QFETCH(int, questions);
        QFETCH(bool, nachtAfter);
        ConfigRig rig;
        rig.config.dayNight.nacht = nacht;
        // The answer is queued before apply() runs, so the confirmation prompt can take it when it
        // asks.
        rig.prompts.answers.push_back(yes);
        rig.config.dayNight.apply(choice);
        QCOMPARE(rig.device.written, written);
        QCOMPARE(rig.prompts.questions.size(), questions);
        // The icon is checked only when a question was asked, since `back()` on an empty icon list
        // would be undefined.
        if (questions) {
            QCOMPARE(rig.prompts.questions[0], QStringLiteral("Änderung zur Anlage übertragen?"));
            QCOMPARE(rig.prompts.icons.back(), PromptIcon::Question);
        }
        QCOMPARE(rig.config.dayNight.nacht, nachtAfter);
    }
};

QTEST_GUILESS_MAIN(TestTagNacht)
#include "test_day_night.moc"
