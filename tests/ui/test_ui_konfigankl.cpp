// "Anklopftöne": the boxes show the three call-waiting fields bit by bit;
// only "OK" answered Yes stores them, hidden boxes included, and writes.
#include "frm_konfigankl.h"
#include "terminal_dialog_rig.h"
#include "ui_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>

using namespace tarvo;

namespace {

using Rig = test::TerminalDialogRig<frm_konfigankl>;
using Records = std::array<TerminalRecord, kTerminals>;

// The rows top to bottom, as their boxes are named.
QStringList rowPrefixes()
{
    // Ten MSN rows, eight terminal rows and four TFE rows, 22 in all. A box is named by its row
    // prefix followed by its column, so row "m3_" in column 5 is "m3_5".
    QStringList rows;
    for (int m = 0; m < 10; ++m)
        rows << QStringLiteral("m%1_").arg(m);
    for (int e = 0; e < 8; ++e)
        rows << QStringLiteral("e%1_").arg(e);
    for (int tfe = 0; tfe < 4; ++tfe)
        rows << QStringLiteral("t%1_").arg(tfe);
    return rows;
}

// The ticked boxes of column t.
QStringList ticked(Rig& r, int t)
{
    // Checked boxes are collected in row order, hidden ones included, so the expected lists below
    // read from top to bottom.
    QStringList names;
    for (const QString& row : rowPrefixes()) {
        const QString name = row + QString::number(t);
        if (r.child(name)->isChecked())
            names << name;
    }
    return names;
}

// The three call-waiting bytes of one terminal, which withTones writes to ankl_eg, ankl_msn and
// ankl_msn_tfe in that order.
struct Tones {
    std::uint8_t eg, msn, msnTfe;
};

Records withTones(const std::array<Tones, kTerminals>& tones)
{
    Records r{};
    for (std::size_t t = 0; t < kTerminals; ++t) {
        // amt and pin get values that vary by terminal and have no boxes. describe prints them
        // too, so a dialog that touched them would fail the comparison.
        r[t].amt = static_cast<std::uint8_t>(t % 5);
        r[t].pin = QStringLiteral("4711");
        r[t].ankl_eg = tones[t].eg;
        r[t].ankl_msn = tones[t].msn;
        r[t].ankl_msn_tfe = tones[t].msnTfe;
    }
    return r;
}

QString describe(const TerminalRecord& k)
{
    // All five fields on one line, so a failed QCOMPARE shows which field of which terminal
    // differs.
    return QStringLiteral("eg=%1 msn=%2 msn_tfe=%3 | amt=%4 pin=%5")
        .arg(k.ankl_eg).arg(k.ankl_msn).arg(k.ankl_msn_tfe).arg(k.amt).arg(k.pin);
}

// Terminal 22 as in the example; terminal 23 hears itself (a hidden box);
// terminal 24 has bits 6 and 7 of the last field set, which have no box.
const std::array<Tones, kTerminals> kStart{
    Tones{0, 0, 0},    Tones{5, 128, 6}, Tones{0x04, 0x01, 0x00}, Tones{0x00, 0x00, 0xC2},
    Tones{0xFF, 0xFF, 0x3F}, Tones{0, 0, 0}, Tones{0x80, 0x00, 0x20}, Tones{0x01, 0x10, 0x01},
};

} // namespace

class TestUiKonfigAnkl : public QObject {
    Q_OBJECT

private slots:
    void showsTheBits()
    {
        // Column 1 traced: eg 5 sets bits 0 and 2 (e0, e2) and msn 128 sets bit 7 (m7). msn_tfe 6
        // sets bits 1 and 2, which are m9 and t0, because bits 0 and 1 of that byte are MSN 8 and
        // 9 and bits 2 to 5 are the four TFE rows.
        Rig r(withTones(kStart));
        QCOMPARE(r.dlg.windowTitle(), QStringLiteral("Anklopftöne"));
        QVERIFY(r.framedAsADialog());
        QCOMPARE(ticked(r, 1), (QStringList{QStringLiteral("m7_1"), QStringLiteral("m9_1"), QStringLiteral("e0_1"),
                                            QStringLiteral("e2_1"), QStringLiteral("t0_1")}));
        QCOMPARE(ticked(r, 2), (QStringList{QStringLiteral("m0_2"), QStringLiteral("e2_2")}));
        // Terminal 24's 0xC2 shows only m9: bit 1 has a box, bits 6 and 7 have none.
        QCOMPARE(ticked(r, 3), (QStringList{QStringLiteral("m9_3")}));
        QCOMPARE(ticked(r, 4).size(), 22); // every box, its own hidden one included
        QCOMPARE(ticked(r, 7), (QStringList{QStringLiteral("m4_7"), QStringLiteral("m8_7"), QStringLiteral("e0_7")}));
        // Terminal 21 starts with all three bytes zero, so nothing is ticked.
        QVERIFY(ticked(r, 0).isEmpty());

        // A terminal's box for itself is there but not shown.
        for (int e = 0; e < kTerminals; ++e) {
            for (int t = 0; t < kTerminals; ++t) {
                const QString name = QStringLiteral("e%1_%2").arg(e).arg(t);
                QVERIFY2(r.child(name)->isHidden() == (e == t), qPrintable(name));
            }
        }
        // Column 5 is terminal 26, since the terminal number is 21 plus the column.
        QCOMPARE(r.child(QStringLiteral("m3_5"))->accessibleName(), QStringLiteral("Anklopfen MSN 3, Endgerät 26"));
        QCOMPARE(r.child<QPushButton>(QStringLiteral("but_cancel"))->text(), QStringLiteral("Schließen"));
        QCOMPARE(r.child<QPushButton>(QStringLiteral("but_ok"))->text(), QStringLiteral("OK"));
        // Schließen, not OK, is the default button. The Enter row of nothingIsStoredWithout
        // expects no question either.
        QVERIFY(r.child<QPushButton>(QStringLiteral("but_cancel"))->isDefault());
    }

    // Each terminal's boxes stand in its column, under its head.
    void boxesStandUnderTheirTerminal()
    {
        Rig r(withTones(kStart));
        // The test passes only on an empty result; any other text becomes the failure message.
        const QString misplaced = r.misplacedControl(rowPrefixes());
        QVERIFY2(misplaced.isEmpty(), qPrintable(misplaced));
    }

    // Row by row, the hidden boxes skipped, then the buttons.
    void tabFollowsTheGrid()
    {
        Rig r(withTones(kStart));
        QStringList expected;
        for (int row = 0; row < rowPrefixes().size(); ++row) {
            for (int t = 0; t < kTerminals; ++t) {
                // Rows 10 to 17 are the terminal rows e0 to e7. The box where row minus 10 equals
                // the column is the hidden one, so row 12 skips e2_2.
                if (!(row >= 10 && row < 18 && row - 10 == t))
                    expected << rowPrefixes()[row] + QString::number(t);
            }
        }
        // After the grid, Schließen comes before OK.
        expected << QStringLiteral("but_cancel") << QStringLiteral("but_ok");
        QCOMPARE(r.tabOrder(), expected);
    }

    void okYesStoresTheBoxes()
    {
        Rig r(withTones(kStart));
        // The one prompt that comes up is answered Yes.
        r.prompts.answers = {true};
        // Terminal 21 gets MSN 0, MSN 8, terminal 28 and TFE 4; terminal 22
        // loses MSN 7 and TFE 1; terminal 25 loses MSN 9.
        for (const char* name : {"m0_0", "m8_0", "e7_0", "t3_0", "m7_1", "t0_1", "m9_4"})
            r.click(QString::fromLatin1(name));
        r.click(QStringLiteral("but_ok"));

        // Traced per byte: terminal 21 ends with msn 0x01 (m0), eg 0x80 (e7) and msn_tfe 0x01 |
        // 0x20 = 0x21 (m8, t3). Terminal 22's msn 128 drops to 0 and its msn_tfe 6 to 2. Terminal
        // 25's 0x3F loses bit 1 (m9) and becomes 0x3D.
        Records expected = withTones(kStart);
        expected[0].ankl_msn = 0x01;
        expected[0].ankl_msn_tfe = 0x21;
        expected[0].ankl_eg = 0x80;
        expected[1].ankl_msn = 0;
        expected[1].ankl_msn_tfe = 0x02;
        expected[3].ankl_msn_tfe = 0x02; // bits 6 and 7 have no box
        expected[4].ankl_msn_tfe = 0x3D;
        for (std::size_t t = 0; t < kTerminals; ++t)
            QCOMPARE(describe(r.records[t]), describe(expected[t]));
        // Terminal 23's bit for itself (0x04) came through its hidden box.
        QCOMPARE(r.records[2].ankl_eg, std::uint8_t{0x04});

        // Asked once, with the question icon, and shownWhenAsked holds true, so the dialog was
        // still shown when the question came.
        QCOMPARE(r.prompts.questions, QStringList{QStringLiteral("Daten zur Anlage übertragen?")});
        QCOMPARE(r.prompts.questionIcons, std::vector<PromptIcon>{PromptIcon::Question});
        QCOMPARE(r.prompts.shownWhenAsked, std::vector<bool>{true});
        // Exactly one write, and the records at that moment already hold the stored boxes, so
        // storing comes before writing.
        QCOMPARE(r.writes, 1);
        for (std::size_t t = 0; t < kTerminals; ++t)
            QCOMPARE(describe(r.recordsWhenWritten[t]), describe(expected[t]));
        // Yes also closes the dialog.
        QVERIFY(!r.dlg.isVisible());
    }

    void nothingIsStoredWithout_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("focus");
        // The first two rows click a button; the last two press a key on box m2_2.
        QTest::newRow("OK answered No") << QStringLiteral("but_ok") << QString();
        QTest::newRow("Schließen") << QStringLiteral("but_cancel") << QString();
        QTest::newRow("Escape") << QStringLiteral("Escape") << QStringLiteral("m2_2");
        QTest::newRow("Enter on a box") << QStringLiteral("Enter") << QStringLiteral("m2_2");
    }

    void nothingIsStoredWithout()
    {
        QFETCH(QString, how);
        QFETCH(QString, focus);
        const Records start = withTones(kStart);
        Rig r(start);
        // No answers the prompt that OK raises. Three boxes in three columns are then changed, so
        // anything stored would differ from start.
        r.prompts.answers = {false};
        for (const char* name : {"m2_2", "e0_1", "t3_3"})
            r.click(QString::fromLatin1(name));
        // An empty focus means the row's control is clicked. Otherwise that box gets the focus and
        // the key goes to it, Return standing for Enter.
        if (focus.isEmpty()) {
            r.click(how);
        } else {
            r.child(focus)->setFocus();
            QTest::keyClick(r.child(focus), how == QStringLiteral("Escape") ? Qt::Key_Escape : Qt::Key_Return);
        }
        // Every way ends with the dialog closed, OK answered No included.
        QVERIFY(!r.dlg.isVisible());
        QCOMPARE(r.writes, 0);
        QCOMPARE(r.prompts.questions.size(), how == QStringLiteral("but_ok") ? 1 : 0);
        for (std::size_t t = 0; t < kTerminals; ++t)
            QCOMPARE(describe(r.records[t]), describe(start[t]));
    }

    void opensFromItsMenuEntry()
    {
        test::Fixture fx;
        // Bit 3 of terminal 26's ankl_msn is set before the menu entry fires, so it must appear as
        // box m3_5.
        fx.program.config().terminalConfig.konfig_eg[5].ankl_msn = 0x08;
        fx.child<QAction>(QStringLiteral("mnue_konfig_anklopfen"))->trigger();
        auto* dlg = fx.window.findChild<frm_konfigankl*>(QStringLiteral("frm_konfigankl"));
        QVERIFY(dlg);
        QVERIFY(dlg->isVisible());
        QVERIFY(dlg->findChild<QCheckBox*>(QStringLiteral("m3_5"))->isChecked());
        // Opening raises no message.
        QVERIFY(fx.prompts.messages.isEmpty());
    }
};

QTEST_MAIN(TestUiKonfigAnkl)
#include "test_ui_konfigankl.moc"
