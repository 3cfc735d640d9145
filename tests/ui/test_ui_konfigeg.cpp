// "Endgerätekonfiguration": the grid shows the eight records, "OK" takes it
// over and closes before asking, and only Yes writes.
#include "frm_konfigeg.h"
#include "terminal_dialog_rig.h"
#include "ui_fixture.h"

#include <QAction>
#include <QPushButton>
#include <QRadioButton>

using namespace tarvo;

namespace {

using Rig = test::TerminalDialogRig<frm_konfigeg>;
using Records = std::array<TerminalRecord, kTerminals>;

// Option rows top to bottom: row i is code i.
const QStringList kAmt{QStringLiteral("ak_"), QStringLiteral("ai_"), QStringLiteral("ao_"), QStringLiteral("ah_"),
                       QStringLiteral("an_")};
// Six service rows, codes 0 to 5, so a dienst above 5 would check no row; startRecords gives
// dienst (t + 2) % 6, which for t = 0 to 7 runs 2, 3, 4, 5, 0, 1, 2, 3 and so uses every row.
const QStringList kDienst{QStringLiteral("dt_"), QStringLiteral("df_"), QStringLiteral("dm_"),
                          QStringLiteral("dj_"), QStringLiteral("da_"), QStringLiteral("dk_")};

// Builds a control's object name from a row prefix and a terminal index. For example, at("ah_", 3)
// gives "ah_3", restriction row 3 in the column of terminal 24.
QString at(const QString& prefix, int t)
{
    return prefix + QString::number(t);
}

// Every terminal differs; terminal 21 has a restriction code without a row,
// terminal 24 has restriction 3 and service 5; the fields this dialog does
// not show are set, so that a change to them shows.
Records startRecords()
{
    Records r{};
    for (int t = 0; t < kTerminals; ++t) {
        TerminalRecord& k = r[static_cast<std::size_t>(t)];
        // For t = 0 to 7 this gives 0, 1, 2, 3, 4, 0, 1, 2, so every restriction row is used by
        // some terminal.
        k.amt = static_cast<std::uint8_t>(t % 5);
        k.dienst = static_cast<std::uint8_t>((t + 2) % 6);
        // The check boxes follow different patterns: gebimp is set for even t and spa for t = 1, 4
        // and 7, so a shifted column shows as a mismatch.
        k.gebimp = t % 2 == 0;
        k.spa = t % 3 == 1;
        k.uml_art = kUmlExtern;
        k.uml_nummer = QStringLiteral("0301234%1").arg(t);
        k.pin = QStringLiteral("12%1F").arg(t);
        k.uml_ziel = static_cast<std::uint8_t>(7 - t);
        k.uml_modus = 4;
        // One bit per terminal, 1 to 128, which still fits the eight-bit field.
        k.ankl_eg = static_cast<std::uint8_t>(1 << t);
        k.ankl_msn = 0x81;
        k.ankl_msn_tfe = 0xC5;
    }
    // Restriction rows cover only codes 0 to 4, so 7 leaves nothing checked in terminal 21's
    // restriction frame. The next two assignments repeat what the loop already gives terminal 24,
    // so the examples hold even if the loop's arithmetic changes.
    r[0].amt = 7;
    r[3].amt = 3;
    r[3].dienst = 5;
    return r;
}

// Puts every field, shown or not, into one string so that a failing QCOMPARE prints the whole
// record. The two-string arg fills %6 and %7 in one call.
QString describe(const TerminalRecord& k)
{
    return QStringLiteral("amt=%1 dienst=%2 gebimp=%3 spa=%4 | %5 %6 %7 %8 %9 %10 %11 %12")
        .arg(k.amt).arg(k.dienst).arg(k.gebimp).arg(k.spa).arg(k.uml_art).arg(k.uml_nummer, k.pin)
        .arg(k.uml_ziel).arg(k.uml_modus).arg(k.ankl_eg).arg(k.ankl_msn).arg(k.ankl_msn_tfe);
}

} // namespace

// Each private slot is one test. A slot ending in _data feeds rows to the slot of the same name,
// which reads them with QFETCH.
class TestUiKonfigEg : public QObject {
    Q_OBJECT

private slots:
    void showsTheRecords()
    {
        const Records start = startRecords();
        Rig r(start);
        QCOMPARE(r.dlg.windowTitle(), QStringLiteral("Endgerätekonfiguration"));
        QVERIFY(r.framedAsADialog());
        const QRect screen = r.dlg.screen()->availableGeometry();
        // The frame's centre may lie at most 2 pixels, counted along both axes, from the centre of
        // the available screen area, which allows for rounding.
        QVERIFY((r.dlg.frameGeometry().center() - screen.center()).manhattanLength() <= 2);

        for (int t = 0; t < kTerminals; ++t) {
            const TerminalRecord& k = start[static_cast<std::size_t>(t)];
            // Within a column, exactly the row whose index equals amt is checked. For terminal 21,
            // amt 7 matches no index, so all five rows stay unchecked.
            for (int code = 0; code < kAmt.size(); ++code)
                QVERIFY2(r.child(at(kAmt[code], t))->isChecked() == (code == k.amt), qPrintable(at(kAmt[code], t)));
            for (int code = 0; code < kDienst.size(); ++code)
                QVERIFY2(r.child(at(kDienst[code], t))->isChecked() == (code == k.dienst),
                         qPrintable(at(kDienst[code], t)));
            QCOMPARE(r.child(at(QStringLiteral("gi_"), t))->isChecked(), k.gebimp);
            QCOMPARE(r.child(at(QStringLiteral("spa_"), t))->isChecked(), k.spa);
        }
        // The two examples, said once more without the loop's arithmetic.
        QVERIFY(r.child(QStringLiteral("ah_3"))->isChecked());
        QVERIFY(r.child(QStringLiteral("dk_3"))->isChecked());
        for (const QString& prefix : kAmt)
            QVERIFY(!r.child(at(prefix, 0))->isChecked());
        // The accessible name joins the row's meaning with the terminal number, which is 21 plus
        // the column index.
        QCOMPARE(r.child(QStringLiteral("ai_3"))->accessibleName(), QStringLiteral("Amtsbeschränkung Inland, Endgerät 24"));

        QCOMPARE(r.child<QPushButton>(QStringLiteral("ok"))->text(), QStringLiteral("OK"));
        QCOMPARE(r.child<QPushButton>(QStringLiteral("abbruch"))->text(), QStringLiteral("Abbrechen"));
        // With Abbrechen as the default button, Enter on any control closes the dialog without
        // writing, as closingChangesNothing checks.
        QVERIFY(r.child<QPushButton>(QStringLiteral("abbruch"))->isDefault());
        QVERIFY(r.prompts.questions.isEmpty());
    }

    // Row by row through the three frames, then the buttons.
    void tabFollowsTheGrid()
    {
        Rig r(startRecords());
        QStringList expected;
        // The expected order runs frame by frame, row by row, and terminal 0 to 7 within a row. So
        // ak_7 is followed by ai_0, and spa_7 by the OK button.
        for (const QStringList& rows : {kAmt, kDienst, QStringList{QStringLiteral("gi_"), QStringLiteral("spa_")}}) {
            for (const QString& prefix : rows) {
                for (int t = 0; t < kTerminals; ++t)
                    expected << at(prefix, t);
            }
        }
        expected << QStringLiteral("ok") << QStringLiteral("abbruch");
        QCOMPARE(r.tabOrder(), expected);
    }

    // Each terminal's controls stand in its column, under its head, in every frame.
    void controlsStandUnderTheirTerminal()
    {
        Rig r(startRecords());
        const QStringList checks{QStringLiteral("gi_"), QStringLiteral("spa_")};
        // misplacedControl gives an empty string when every listed control stands in place;
        // otherwise it gives the name of one that does not, which becomes the failure text.
        const QString misplaced = r.misplacedControl(kAmt + kDienst + checks);
        QVERIFY2(misplaced.isEmpty(), qPrintable(misplaced));
    }

    // A terminal's options are one choice; the frames are choices of their own.
    void eachColumnIsOneChoicePerFrame()
    {
        Rig r(startRecords());
        r.click(QStringLiteral("ai_3"));
        // Clicking ai_3 moves terminal 24's restriction from row 3 to row 1. The neighbour an_4
        // (terminal 25, amt 4) and terminal 24's service row 5 in the other frame must stay
        // checked.
        QVERIFY(!r.child(QStringLiteral("ah_3"))->isChecked());
        QVERIFY(r.child(QStringLiteral("ai_3"))->isChecked());
        QVERIFY(r.child(QStringLiteral("an_4"))->isChecked()); // terminal 25's own choice stays
        QVERIFY(r.child(QStringLiteral("dk_3"))->isChecked());
    }

    void okTakesTheGridOver_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Yes writes") << true;
        QTest::newRow("No keeps the change unsent") << false;
    }

    void okTakesTheGridOver()
    {
        QFETCH(bool, yes);
        const Records start = startRecords();
        Rig r(start);
        // One scripted answer for the one question that OK asks.
        r.prompts.answers = {yes};
        // The first and the last row of each frame too: codes 0, 4 and 5.
        for (const char* name : {"ai_3", "df_0", "gi_0", "spa_1", "spa_5", "an_7", "ak_4", "dt_1", "dk_2"})
            r.click(QString::fromLatin1(name));
        r.click(QStringLiteral("ok"));

        // Each click's effect, traced: ai_3 sets terminal 24's amt to 1; df_0 sets terminal 21's
        // dienst to 1; ak_4 takes terminal 25's amt from 4 to 0; dt_1 takes terminal 22's dienst
        // from 3 to 0; dk_2 takes terminal 23's dienst from 4 to 5; an_7 takes terminal 28's amt
        // from 2 to 4. gi_0 and spa_1 clear boxes that were set, and spa_5 sets one that was
        // clear. All other fields must come back as in start.
        Records expected = start;
        expected[3].amt = 1;
        expected[0].dienst = 1;
        expected[4].amt = 0;
        expected[1].dienst = 0;
        expected[2].dienst = 5;
        expected[0].gebimp = false;
        expected[1].spa = false;
        expected[5].spa = true;
        expected[7].amt = 4;
        // Terminal 21's restriction 7 has no row and stays.
        QCOMPARE(r.records[0].amt, std::uint8_t{7});
        // Compared as describe strings, so a failure shows every field of the terminal.
        for (std::size_t t = 0; t < kTerminals; ++t)
            QCOMPARE(describe(r.records[t]), describe(expected[t]));

        QCOMPARE(r.prompts.questions, QStringList{QStringLiteral("Endgerätedaten zur TK-Anlage übertragen?")});
        QCOMPARE(r.prompts.questionIcons, std::vector<PromptIcon>{PromptIcon::Question});
        // false means the dialog was already hidden when the question came, because OK closes the
        // dialog first.
        QCOMPARE(r.prompts.shownWhenAsked, std::vector<bool>{false});
        // Both rows expect the same records, so the grid is taken over before the answer, and only
        // Yes leads to a single write.
        QCOMPARE(r.writes, yes ? 1 : 0);
        if (yes)
            QCOMPARE(describe(r.recordsWhenWritten[3]), describe(expected[3]));
        QVERIFY(!r.dlg.isVisible());
    }

    void closingChangesNothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("focus"); // the control that has the focus for a key
        QTest::newRow("Abbrechen") << QStringLiteral("abbruch") << QString();
        // For the key rows, the key goes to the control named in the focus column; Abbrechen is
        // clicked and needs no focus.
        QTest::newRow("Escape") << QStringLiteral("Escape") << QStringLiteral("ah_2");
        QTest::newRow("Enter on a check box") << QStringLiteral("Enter") << QStringLiteral("gi_2");
        QTest::newRow("Enter on an option") << QStringLiteral("Enter") << QStringLiteral("ah_2");
    }

    void closingChangesNothing()
    {
        QFETCH(QString, how);
        QFETCH(QString, focus);
        const Records start = startRecords();
        Rig r(start);
        // Edits to terminals 23 and 27 that closing must discard.
        for (const char* name : {"ah_2", "gi_2", "dm_6"})
            r.click(QString::fromLatin1(name));
        if (how == QStringLiteral("abbruch")) {
            r.click(how);
        } else {
            r.child(focus)->setFocus();
            QTest::keyClick(r.child(focus), how == QStringLiteral("Escape") ? Qt::Key_Escape : Qt::Key_Return);
        }
        QVERIFY(!r.dlg.isVisible());
        QVERIFY(r.prompts.questions.isEmpty());
        QCOMPARE(r.writes, 0);
        // Each terminal, edited or not, must equal its start record.
        for (std::size_t t = 0; t < kTerminals; ++t)
            QCOMPARE(describe(r.records[t]), describe(start[t]));
    }

    // Through the program: the menu entry and the main window's button open
    // the dialog over the program's records.
    void opensFromTheMainWindow_data()
    {
        QTest::addColumn<bool>("button");
        QTest::newRow("menu entry") << false;
        QTest::newRow("button") << true;
    }

    void opensFromTheMainWindow()
    {
        QFETCH(bool, button);
        test::Fixture fx;
        // Set before opening, so a checked ah_3 shows that the dialog was filled from the
        // program's configuration.
        fx.program.config().terminalConfig.konfig_eg[3].amt = 3;
        if (button)
            QTest::mouseClick(fx.child<QPushButton>(QStringLiteral("but_konf_eg")), Qt::LeftButton);
        else
            fx.child<QAction>(QStringLiteral("mnue_konfig_eg"))->trigger();
        // The dialog is looked up by object name among the main window's children.
        auto* dlg = fx.window.findChild<frm_konfigeg*>(QStringLiteral("frm_konfigeg"));
        QVERIFY(dlg);
        QVERIFY(dlg->isVisible());
        QVERIFY(dlg->findChild<QRadioButton*>(QStringLiteral("ah_3"))->isChecked());
        // Opening the dialog shows no message box.
        QVERIFY(fx.prompts.messages.isEmpty());
    }
};

QTEST_MAIN(TestUiKonfigEg)
#include "test_ui_konfigeg.moc"
