// "Anlagenkonfiguration" over a real program: what it shows of a received
// base configuration, what "Ok" takes over and sends, what it refuses, and
// that Enter and Escape change nothing.
#include "../config/config_rig.h"
#include "frm_konfiganl.h"
#include "grid_placement.h"
#include "ui_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTest>

using namespace tarvo;
using tarvo::test::Fixture;

namespace {

// The length handed to test::anlAnswer together with the record bytes when the answer is fed to
// the device.
constexpr std::size_t kFullRecord = 116;

// Firmware 2.00 with MSN 0 "12345"; MSN j rings terminal 21 + j % 8, MSN 0
// also 28 (0x81); Mehrgeräteanschluss, Euro DSS1, door intercom 27, music on
// hold from terminal 24.
std::vector<std::uint8_t> receivedRecord()
{
    // Starts from test::anlRecord(2, 0) and overwrites five bytes. Every Rig built without an
    // argument gets this record, and showsTheReceivedConfiguration checks what the dialog shows of
    // it.
    std::vector<std::uint8_t> r = test::anlRecord(2, 0);
    r[0] = 0;
    r[5] = 27;
    r[56] = 0;
    r[83] = 0x81;
    r[93] = 4;
    return r;
}

QString boxName(int msn, int terminalIndex)
{
    // The check box of one MSN and one terminal index; boxName(3, 5) is "m3e5", MSN 3 at terminal
    // 26.
    return QStringLiteral("m%1e%2").arg(msn).arg(terminalIndex);
}

// A Fixture whose program already holds a received base configuration. Tests change record()
// before openByMenu so the dialog loads the changes, and they read it afterwards to see what the
// dialog took over.
struct Rig : Fixture {
    // The program has received `record`; the dialog is opened by its menu entry.
    explicit Rig(const std::vector<std::uint8_t>& record = receivedRecord())
    {
        // The program has taken the fed answer in once zeit_konf_anlage is valid. If that never
        // happens, qFatal ends the run instead of letting every check fail on its own.
        device.feed(test::anlAnswer(record, kFullRecord));
        if (!QTest::qWaitFor([this] { return program.config().baseConfig.zeit_konf_anlage.isValid(); }))
            qFatal("the base configuration did not arrive");
        // Known aliases "Gerät 0", "Gerät 1" and so on, set after the configuration arrived; the
        // dialog shows them read-only.
        for (std::size_t k = 0; k < frm_konfiganl::kTerminals; ++k)
            program.monitor().teg()[k].alias = QStringLiteral("Gerät %1").arg(k);
    }

    // A reference into the program's stored record, not a copy.
    BaseRecord& record() { return program.config().baseConfig.konfig_anl; }

    frm_konfiganl* openByMenu()
    {
        // Cleared first so that written holds only what opening the dialog sends;
        // showsTheReceivedConfiguration expects nothing.
        device.written.clear();
        child<QAction>(QStringLiteral("mnue_konfig_anlage"))->trigger();
        // The dialog is found by object name under the main window. A missing or hidden dialog
        // stops the run.
        dialog = window.findChild<frm_konfiganl*>(QStringLiteral("frm_konfiganl"));
        if (!dialog || !dialog->isVisible())
            qFatal("the menu entry did not open the dialog");
        return dialog;
    }

    template <typename T> T* control(const QString& name)
    {
        // A missing control stops the run with its name, instead of a null dereference later on.
        T* found = dialog->findChild<T*>(name);
        if (!found)
            qFatal("no %s in the dialog", qPrintable(name));
        return found;
    }

    void choose(const char* list, const QString& entry)
    {
        auto* box = control<QComboBox>(QString::fromLatin1(list));
        // findText matches the whole text, case-sensitively by default, so "Intern" or "22" must
        // be an exact entry; -1 means there is none.
        const int at = box->findText(entry);
        if (at < 0)
            qFatal("%s has no entry %s", list, qPrintable(entry));
        box->setCurrentIndex(at);
    }

    void clickOk() { QTest::mouseClick(control<QPushButton>(QStringLiteral("btn_ok")), Qt::LeftButton); }

    // A QPointer turns null once the dialog is deleted, which is why the checks after closing read
    // !r.dialog || !r.dialog->isVisible().
    QPointer<frm_konfiganl> dialog;
};

} // namespace

class TestUiKonfigAnl : public QObject {
    Q_OBJECT

private slots:
    // The boxes hold what they must show, at 100 % and with the font of a
    // screen scaled to 200 %: a 23-character alias is shown from its start,
    // every MSN box takes ten digits.
    void boxesHoldTheLongestAliasAndMsn_data()
    {
        QTest::addColumn<qreal>("fontScale");
        QTest::newRow("100 %") << 1.0;
        QTest::newRow("200 %") << 2.0;
    }

    void boxesHoldTheLongestAliasAndMsn()
    {
        QFETCH(qreal, fontScale);
        // Lives until the test ends, so the scaled font is in place when openByMenu opens the
        // dialog.
        const test::ScaledFont font(fontScale);
        Rig r;
        // "Geschäftsführung Zimmer" is 23 characters and "0987654321" is ten digits. Both are set
        // before opening, so the dialog loads them.
        r.program.monitor().teg()[3].alias = QStringLiteral("Geschäftsführung Zimmer");
        r.record().msn[9] = QStringLiteral("0987654321");
        r.openByMenu();
        // A cursor at 0 means the alias is shown from its first character, not scrolled to its
        // end.
        QCOMPARE(r.control<QLineEdit>(QStringLiteral("tbx_alias3"))->cursorPosition(), 0);
        // Every clipped text is collected, so one failure names all of them.
        QStringList cut;
        for (int k = 0; k < frm_konfiganl::kTerminals; ++k) {
            auto* alias = r.control<QLineEdit>(QStringLiteral("tbx_alias%1").arg(k));
            if (!test::showsWholeText(*alias))
                cut << alias->text();
        }
        for (int j = 0; j < kMsnAnzahl; ++j) {
            auto* msn = r.control<QLineEdit>(QStringLiteral("tbx_msn%1").arg(j));
            if (!test::showsWholeText(*msn))
                cut << msn->text();
        }
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(", "))));
    }

    void showsTheReceivedConfiguration()
    {
        Rig r;
        r.openByMenu();
        // Opening by menu uses the configuration already received and sends no read request;
        // compare buttonReadsThenOpens.
        QVERIFY2(r.device.written.isEmpty(), "read again although a configuration is there");
        QCOMPARE(r.dialog->windowTitle(), QStringLiteral("Anlagenkonfiguration"));
        // A tool window without minimise or maximise buttons, not modal, of fixed size because
        // minimum equals maximum, whose frame fits a 1280 × 800 screen.
        QVERIFY(r.dialog->windowFlags() & Qt::Tool);
        QVERIFY(!(r.dialog->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QVERIFY(!r.dialog->isModal());
        QCOMPARE(r.dialog->minimumSize(), r.dialog->maximumSize());
        QVERIFY(QRect(0, 0, 1280, 800).contains(QRect(QPoint(), r.dialog->frameGeometry().size())));

        QCOMPARE(r.control<QLineEdit>(QStringLiteral("tbx_msn0"))->text(), QStringLiteral("12345"));
        for (int j = 1; j < kMsnAnzahl; ++j)
            QVERIFY(r.control<QLineEdit>(QStringLiteral("tbx_msn%1").arg(j))->text().isEmpty());

        // 0x81 ticks terminals 21 and 28 for MSN 0; every other MSN rings one terminal.
        QSet<QString> ticked{boxName(0, 0), boxName(0, 7)};
        // MSN j rings terminal index j % 8, so MSN 8 ticks m8e0 and MSN 9 ticks m9e1.
        for (int j = 1; j < kMsnAnzahl; ++j)
            ticked << boxName(j, j % 8);
        // Every box is checked both ways: ticked where the set has it, clear everywhere else.
        for (int j = 0; j < kMsnAnzahl; ++j) {
            for (int k = 0; k < frm_konfiganl::kTerminals; ++k)
                QVERIFY2(r.control<QCheckBox>(boxName(j, k))->isChecked() == ticked.contains(boxName(j, k)),
                         qPrintable(boxName(j, k)));
        }
        for (int k = 0; k < frm_konfiganl::kTerminals; ++k) {
            auto* alias = r.control<QLineEdit>(QStringLiteral("tbx_alias%1").arg(k));
            QCOMPARE(alias->text(), QStringLiteral("Gerät %1").arg(k));
            QVERIFY(alias->isReadOnly());
        }

        // The received record selects Mehrgeräteanschluss and DSS1, so the other button of each
        // pair must be off.
        QVERIFY(r.control<QRadioButton>(QStringLiteral("opt_anschlmg"))->isChecked());
        QVERIFY(!r.control<QRadioButton>(QStringLiteral("opt_anschlan"))->isChecked());
        QVERIFY(r.control<QRadioButton>(QStringLiteral("opt_protDSS1"))->isChecked());
        QVERIFY(!r.control<QRadioButton>(QStringLiteral("opt_prot1TR6"))->isChecked());
        QCOMPARE(r.control<QComboBox>(QStringLiteral("cbx_tfestelle"))->currentText(), QStringLiteral("27"));
        QCOMPARE(r.control<QComboBox>(QStringLiteral("cbx_mohport"))->currentText(), QStringLiteral("24"));
        QCOMPARE(r.control<QLabel>(QStringLiteral("lab_firmware"))->text(), QStringLiteral("2.00"));
    }

    // Each box stands under its MSN's head and beside its terminal's
    // caption, each alias beside its terminal's.
    void boxesStandInTheirMsnAndTerminal()
    {
        Rig r;
        r.openByMenu();
        // The column heads are the MSN numbers "0" to "9"; the row captions are the terminal
        // numbers with a colon, from "21:".
        QStringList msnHeads;
        for (int j = 0; j < kMsnAnzahl; ++j)
            msnHeads << QString::number(j);
        QStringList terminalCaptions;
        for (int k = 0; k < frm_konfiganl::kTerminals; ++k)
            terminalCaptions << QStringLiteral("%1:").arg(21 + k);
        for (int k = 0; k < frm_konfiganl::kTerminals; ++k) {
            for (int j = 0; j < kMsnAnzahl; ++j) {
                const auto* box = r.control<QCheckBox>(boxName(j, k));
                // The row is checked only when the column fits, so each box gives at most one
                // message.
                QString wrong = test::misplacement(*box, test::GridAxis::Column, msnHeads, j);
                if (wrong.isEmpty())
                    wrong = test::misplacement(*box, test::GridAxis::Row, terminalCaptions, k);
                QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
            }
            const QString wrong = test::misplacement(*r.control<QLineEdit>(QStringLiteral("tbx_alias%1").arg(k)),
                                                     test::GridAxis::Row, terminalCaptions, k);
            QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        }
    }

    // The grid as it reads: the MSNs, then row by row the check boxes and
    // the alias, then the settings and the buttons.
    void tabOrderFollowsTheGrid()
    {
        Rig r;
        r.openByMenu();
        QStringList expected;
        for (int j = 0; j < kMsnAnzahl; ++j)
            expected << QStringLiteral("tbx_msn%1").arg(j);
        for (int k = 0; k < frm_konfiganl::kTerminals; ++k) {
            for (int j = 0; j < kMsnAnzahl; ++j)
                expected << boxName(j, k);
            expected << QStringLiteral("tbx_alias%1").arg(k);
        }
        expected << QStringList{"opt_anschlan", "opt_anschlmg", "opt_prot1TR6", "opt_protDSS1",
                                "cbx_tfestelle", "cbx_mohport", "btn_ok", "btn_close"};

        // Walks the focus chain once round from the first MSN box. Only named widgets of this
        // dialog that take focus by Tab are kept, so unnamed helpers and other windows drop out.
        QWidget* first = r.control<QWidget>(QStringLiteral("tbx_msn0"));
        QStringList chain{first->objectName()};
        for (QWidget* w = first->nextInFocusChain(); w != first; w = w->nextInFocusChain()) {
            if (w->window() == r.dialog.data() && (w->focusPolicy() & Qt::TabFocus) && !w->objectName().isEmpty())
                chain << w->objectName();
        }
        QCOMPARE(chain, expected);
    }

    void okTakesTheValuesOverAndAsks_data()
    {
        QTest::addColumn<bool>("send");
        QTest::newRow("No keeps the edits and sends nothing") << false;
        QTest::newRow("Yes sends them") << true;
    }

    void okTakesTheValuesOverAndAsks()
    {
        QFETCH(bool, send);
        Rig r;
        // Copied before opening; the edits below are then applied to this copy by hand to form the
        // expected record.
        BaseRecord expected = r.record();
        r.openByMenu();
        // MSN 8 gets 0815, MSN 0 gets 0301 and MSN 9 gets 4AE7, whose A and E are allowed letters.
        r.control<QLineEdit>(QStringLiteral("tbx_msn8"))->setText(QStringLiteral("0815"));
        // The first and the last MSN as well.
        r.control<QLineEdit>(QStringLiteral("tbx_msn0"))->setText(QStringLiteral("0301"));
        r.control<QLineEdit>(QStringLiteral("tbx_msn9"))->setText(QStringLiteral("4AE7"));
        for (int k = 0; k < frm_konfiganl::kTerminals; ++k)
            r.control<QCheckBox>(boxName(9, k))->setChecked(false);
        r.control<QCheckBox>(boxName(3, 5))->setChecked(true);
        r.control<QCheckBox>(boxName(0, 7))->setChecked(false);
        r.control<QRadioButton>(QStringLiteral("opt_anschlan"))->setChecked(true);
        r.control<QRadioButton>(QStringLiteral("opt_prot1TR6"))->setChecked(true);
        r.choose("cbx_tfestelle", QStringLiteral("22"));
        r.choose("cbx_mohport", QStringLiteral("Intern"));
        // The one question is answered with the row's value.
        r.prompts.answers.push_back(send);
        r.clickOk();

        QCOMPARE(r.prompts.questions, QStringList{QStringLiteral("Anlagendaten zur TK-Anlage übertragen?")});
        QCOMPARE(r.prompts.icons.back(), PromptIcon::Question);
        QVERIFY(r.prompts.messages.isEmpty());
        // After OK the dialog is closed or deleted, whatever the answer.
        QVERIFY(!r.dialog || !r.dialog->isVisible());

        expected.msn[0] = QStringLiteral("0301");
        expected.msn[8] = QStringLiteral("0815");
        expected.msn[9] = QStringLiteral("4AE7");
        // Traced from the received bits, where MSN j sets bit j % 8 and MSN 0 held 0x81. Clearing
        // m0e7 leaves 0x01, ticking m3e5 adds 0x20 to 0x08, MSN 8 keeps 0x01, and clearing the
        // whole MSN 9 row leaves 0x00.
        expected.msn_eg = {0x01, 0x02, 0x04, 0x08 | 0x20, 0x10, 0x20, 0x40, 0x80, 0x01, 0x00};
        expected.anschluss = true;
        expected.protokoll_dss1 = false;
        // "22" is index 1 of the door intercom list. "Intern" sets moh_intern and stores port 0.
        expected.tfe_eg = 1;
        expected.moh_intern = true;
        expected.moh_port = 0;
        // The record is taken over even when No is answered.
        QCOMPARE(r.record(), expected);

        const QByteArray sent = r.device.written;
        QByteArray reference;
        // The reference is what schreibe_konf_anlage writes for the stored record. With No it
        // stays empty, so the dialog must have sent nothing. Spaced hex makes any difference
        // readable byte by byte.
        if (send) {
            r.device.written.clear();
            r.program.config().baseConfig.schreibe_konf_anlage();
            reference = r.device.written;
            QVERIFY(!reference.isEmpty());
        }
        QCOMPARE(sent.toHex(' '), reference.toHex(' '));
    }

    // A value the lists have no terminal for is shown and kept until the
    // user picks another; "Intern" outranks a port.
    void listsShowAndKeepWhatTheRecordHolds_data()
    {
        QTest::addColumn<int>("tfe");
        QTest::addColumn<bool>("intern");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("tfeShown");
        QTest::addColumn<QString>("mohShown");
        QTest::addColumn<QString>("tfePick"); // empty: left as shown
        QTest::addColumn<QString>("mohPick");
        QTest::addColumn<int>("tfeAfter");
        QTest::addColumn<bool>("internAfter");
        QTest::addColumn<int>("portAfter");

        const QString none;
        // The door intercom value t shows terminal 21 + t and music port p shows 20 + p, so tfe 3
        // is "24" and port 8 is "28". A tfe of 8 or more, or a port above 8, gets an extra entry
        // marked "(unbekannt)"; tfe 15 is "36 (unbekannt)".
        QTest::newRow("terminals") << 3 << false << 8 << "24" << "28" << none << none << 3 << false << 8;
        QTest::newRow("no music") << 0 << false << 0 << "21" << "Aus" << none << none << 0 << false << 0;
        // With intern set, port 5 is not shown and is stored back as 0.
        QTest::newRow("Intern whatever the port") << 7 << true << 5 << "28" << "Intern" << none << none << 7 << true << 0;
        QTest::newRow("door intercom 29 kept") << 8 << false << 0 << "29 (unbekannt)" << "Aus" << none << none << 8
                                               << false << 0;
        QTest::newRow("small byte passed through kept") << 15 << false << 0 << "36 (unbekannt)" << "Aus" << none
                                                        << none << 15 << false << 0;
        // Picking "25" replaces tfe 8 with index 4.
        QTest::newRow("door intercom replaced") << 8 << false << 0 << "29 (unbekannt)" << "Aus" << "25" << none << 4
                                                << false << 0;
        QTest::newRow("music port 9 kept") << 2 << false << 9 << "23" << "29 (unbekannt)" << none << none << 2
                                           << false << 9;
        // Picking "21" replaces port 9 with port 1.
        QTest::newRow("music port 9 replaced") << 2 << false << 9 << "23" << "29 (unbekannt)" << none << "21" << 2
                                               << false << 1;
    }

    void listsShowAndKeepWhatTheRecordHolds()
    {
        QFETCH(int, tfe);
        QFETCH(bool, intern);
        QFETCH(int, port);
        QFETCH(QString, tfeShown);
        QFETCH(QString, mohShown);
        QFETCH(QString, tfePick);
        QFETCH(QString, mohPick);
        QFETCH(int, tfeAfter);
        QFETCH(bool, internAfter);
        QFETCH(int, portAfter);
        Rig r;
        r.record().tfe_eg = static_cast<std::uint8_t>(tfe);
        r.record().moh_intern = intern;
        r.record().moh_port = static_cast<std::uint8_t>(port);
        r.openByMenu();

        auto* tfeList = r.control<QComboBox>(QStringLiteral("cbx_tfestelle"));
        auto* mohList = r.control<QComboBox>(QStringLiteral("cbx_mohport"));
        QCOMPARE(tfeList->currentText(), tfeShown);
        QCOMPARE(mohList->currentText(), mohShown);
        // The terminals are always there; a value of none of them adds one entry.
        QCOMPARE(tfeList->itemText(0), QStringLiteral("21"));
        QCOMPARE(tfeList->itemText(7), QStringLiteral("28"));
        QCOMPARE(tfeList->count(), tfe < 8 ? 8 : 9);
        // The music list has Intern at index 1 and 28 at index 9: ten entries, or eleven when a
        // port above 8 needs its own.
        QCOMPARE(mohList->itemText(1), QStringLiteral("Intern"));
        QCOMPARE(mohList->itemText(9), QStringLiteral("28"));
        QCOMPARE(mohList->count(), !intern && port > 8 ? 11 : 10);

        if (!tfePick.isEmpty())
            r.choose("cbx_tfestelle", tfePick);
        if (!mohPick.isEmpty())
            r.choose("cbx_mohport", mohPick);
        // OK without a pick must store back the value the record held.
        r.clickOk();
        QCOMPARE(int(r.record().tfe_eg), tfeAfter);
        QCOMPARE(r.record().moh_intern, internAfter);
        QCOMPARE(int(r.record().moh_port), portAfter);
    }

    void enterAndEscapeChangeNothing_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        // Return in a text box, Enter on a check box, and Escape.
        QTest::newRow("Enter in an MSN") << "tbx_msn3" << int(Qt::Key_Return);
        QTest::newRow("Enter on a check box") << "m2e4" << int(Qt::Key_Enter);
        QTest::newRow("Escape") << "tbx_msn3" << int(Qt::Key_Escape);
    }

    void enterAndEscapeChangeNothing()
    {
        QFETCH(QString, focus);
        QFETCH(int, key);
        Rig r;
        const BaseRecord before = r.record();
        r.openByMenu();
        // An MSN edit and a ticked box that would change the record if anything were taken over.
        r.control<QLineEdit>(QStringLiteral("tbx_msn3"))->setText(QStringLiteral("999"));
        r.control<QCheckBox>(QStringLiteral("m2e4"))->setChecked(true);
        QWidget* target = r.control<QWidget>(focus);
        target->setFocus();
        QTest::keyClick(target, static_cast<Qt::Key>(key));

        // Each key closes the dialog with no question and nothing written, and the record stays as
        // before.
        QVERIFY(!r.dialog || !r.dialog->isVisible());
        QCOMPARE(r.record(), before);
        QVERIFY(r.prompts.questions.isEmpty());
        QVERIFY(r.device.written.isEmpty());
    }

    // A number the record cannot hold is refused with one message naming the
    // MSN and the characters allowed; the dialog stays open and nothing is
    // taken over. What fits is taken. Every MSN is checked, the first and the
    // last included.
    void msnsTheRecordCannotHoldAreRefused_data()
    {
        QTest::addColumn<int>("j");
        QTest::addColumn<QString>("msn");
        QTest::addColumn<bool>("refused");
        QTest::newRow("blank inside") << 4 << "0815 4711" << true;
        QTest::newRow("trailing blank") << 4 << "4711 " << true;
        QTest::newRow("dash") << 4 << "08-15" << true;
        QTest::newRow("letter beyond F") << 4 << "12G4" << true;
        QTest::newRow("umlaut") << 4 << "Ä1" << true;
        // Eleven digits are more than the ten the record holds.
        QTest::newRow("eleven digits") << 4 << "01234567890" << true;
        QTest::newRow("ten digits") << 4 << "0123456789" << false;
        QTest::newRow("hex letters to E, either case") << 4 << "abcDE" << false;
        QTest::newRow("empty") << 4 << "" << false;
        // F fills unused places: "12F4" would come back as "124".
        QTest::newRow("F, the filler") << 4 << "12F4" << true;
        QTest::newRow("f, the filler") << 4 << "f" << true;
        QTest::newRow("first MSN") << 0 << "12F4" << true;
        QTest::newRow("last MSN") << 9 << "12F4" << true;
        QTest::newRow("last MSN, blank") << 9 << "0815 4711" << true;
        QTest::newRow("last MSN fits") << 9 << "0815" << false;
    }

    void msnsTheRecordCannotHoldAreRefused()
    {
        QFETCH(int, j);
        QFETCH(QString, msn);
        QFETCH(bool, refused);
        Rig r;
        const BaseRecord before = r.record();
        r.openByMenu();
        auto* box = r.control<QLineEdit>(QStringLiteral("tbx_msn%1").arg(j));
        box->setText(msn);
        // A box ticked in the same MSN row shows whether the rest of the dialog is taken over;
        // terminal index 2 is bit 2 of msn_eg[j].
        r.control<QCheckBox>(boxName(j, 2))->setChecked(true);
        r.clickOk();

        if (refused) {
            QCOMPARE(r.prompts.messages.size(), 1);
            const QString message = r.prompts.messages[0];
            // The message starts with the MSN number and the refused text in German quotes, such
            // as "MSN 4: „08-15“". It names the length limit for a text over ten characters and
            // the allowed characters in every other case.
            QVERIFY2(message.startsWith(QStringLiteral("MSN %1: „%2“").arg(j).arg(msn)), qPrintable(message));
            const QString said = msn.size() > 10 ? QStringLiteral("höchstens 10")
                                                 : QStringLiteral("Ziffern 0 bis 9 und die Buchstaben A bis E");
            QVERIFY2(message.contains(said), qPrintable(message));
            QCOMPARE(r.prompts.icons.back(), PromptIcon::Warning);
            QVERIFY(r.prompts.questions.isEmpty());
            // Refused: the dialog stays open and the focus goes back to the refused box, which
            // keeps its text. The record, ticked box included, is unchanged.
            QVERIFY(r.dialog && r.dialog->isVisible());
            QCOMPARE(r.dialog->focusWidget(), box);
            QCOMPARE(box->text(), msn);
            QCOMPARE(r.record(), before);
        } else {
            // Accepted: the text and the ticked box are taken over, and the send question comes
            // up.
            QVERIFY(r.prompts.messages.isEmpty());
            QCOMPARE(r.prompts.questions.size(), 1);
            QCOMPARE(r.record().msn[static_cast<std::size_t>(j)], msn);
            QCOMPARE(r.record().msn_eg[static_cast<std::size_t>(j)],
                     std::uint8_t(before.msn_eg[static_cast<std::size_t>(j)] | 0x04));
        }
        // Nothing is written in either case.
        QVERIFY(r.device.written.isEmpty());
    }

    // The button reads the configuration every time, then opens the dialog.
    void buttonReadsThenOpens()
    {
        Rig r;
        r.device.written.clear();
        // Clicked right after the Rig received the configuration, so the read is sent even though
        // one is already there.
        QTest::mouseClick(r.child<QPushButton>(QStringLiteral("but_konf_anl")), Qt::LeftButton);
        const QByteArray sent = r.device.written;
        r.device.written.clear();
        // The bytes the click sent must equal what lies_konf_anlage writes when called directly.
        r.program.befehle().lies_konf_anlage();
        QCOMPARE(sent.toHex(' '), r.device.written.toHex(' '));
        auto* dialog = r.window.findChild<frm_konfiganl*>(QStringLiteral("frm_konfiganl"));
        QVERIFY(dialog && dialog->isVisible());
    }
};

// QTEST_MAIN provides main, which runs each private slot, with every _data row as its own case.
QTEST_MAIN(TestUiKonfigAnl)
#include "test_ui_konfiganl.moc"
