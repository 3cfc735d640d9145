// "Rufumleitungen": what it shows of the records, what OK takes over and
// sends, what it refuses, and how it closes without storing.
#include "frm_konfiguml.h"
#include "prompts.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <algorithm>

using namespace tarvo;

// Registers TerminalRecord with Qt's meta-type system, which QTest::addColumn and QFETCH need for
// a column of that type.
Q_DECLARE_METATYPE(tarvo::TerminalRecord)

namespace {

using Records = frm_konfiguml::Records;

// Fills only the forwarding fields and the PIN; every other field keeps TerminalRecord's defaults.
TerminalRecord forwarding(std::uint8_t art, std::uint8_t ziel, std::uint8_t modus, const char* nummer = "",
                          const char* pin = "1234")
{
    TerminalRecord k;
    k.uml_art = art;
    k.uml_ziel = ziel;
    k.uml_modus = modus;
    k.uml_nummer = QString::fromLatin1(nummer);
    k.pin = QString::fromLatin1(pin);
    return k;
}

// Each terminal different, so a mix-up of terminals shows.
Records records()
{
    Records r;
    for (std::size_t k = 0; k < r.size(); ++k) {
        // Every terminal starts off, with target 7 - k (terminal 28 down to 21), an empty number
        // and a PIN of four copies of k, e.g. "4444" for k = 4.
        r[k] = forwarding(kUmlAus, static_cast<std::uint8_t>(7 - k), kUmlSofort, "", "");
        r[k].pin = QStringLiteral("%1%1%1%1").arg(k);
        // This dialog does not show amt; k % 5 gives it varied values so that any change to it
        // breaks the record comparisons.
        r[k].amt = static_cast<std::uint8_t>(k % 5);
    }
    // Terminals 22 and 23 carry an external and an internal forwarding, which the neighbour checks
    // rely on.
    r[1] = forwarding(kUmlExtern, 0, kUmlSofort, "01701234567", "2345");
    r[2] = forwarding(kUmlIntern, 2, 5, "", "5078");
    return r;
}

// Members are built in declaration order, so konfig_eg, prompts and written exist before dlg
// receives references to them and the write callback.
struct Rig {
    Records konfig_eg;
    ScriptedPrompts prompts;
    int written = 0;
    frm_konfiguml dlg;

    explicit Rig(const Records& start = records())
        : konfig_eg(start)
        , dlg(konfig_eg, prompts, [this] { ++written; })
    {
        // Shown so that visibility, geometry and focus can be checked.
        dlg.show();
    }

    template <typename T> T* child(const QString& name)
    {
        T* found = dlg.findChild<T*>(name);
        // A missing control stops the run with its name, instead of leaving a later dereference to
        // crash.
        if (!found)
            qFatal("no child %s", qPrintable(name));
        return found;
    }
    // For example, child<QLineEdit>("tp_", 3) finds "tp_3", the PIN box of terminal 24.
    template <typename T> T* child(const char* prefix, int k) { return child<T>(QLatin1String(prefix) + QString::number(k)); }
    void click(const char* name) { QTest::mouseClick(child<QAbstractButton>(QString::fromLatin1(name)), Qt::LeftButton); }
    void type(const char* prefix, int k, const QString& text)
    {
        QLineEdit* box = child<QLineEdit>(prefix, k);
        // Selecting first makes the typed keys replace the box's text instead of adding to it.
        box->selectAll();
        QTest::keyClicks(box, text);
    }
    // The option of terminal k that is checked: "oa", "oe", "oi", or empty.
    QString checkedOption(int k)
    {
        QString checked;
        for (const char* prefix : {"oa_", "oe_", "oi_"}) {
            if (child<QRadioButton>(prefix, k)->isChecked())
                checked += QString::fromLatin1(prefix).chopped(1);
        }
        return checked;
    }
};

// Returns the list's entries in index order.
QStringList items(QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

} // namespace

class TestUiKonfigUml : public QObject {
    Q_OBJECT

private slots:
    void layout()
    {
        Rig r;
        QCOMPARE(r.dlg.windowTitle(), QStringLiteral("Rufumleitungen"));
        QVERIFY(r.dlg.windowFlags() & Qt::Tool);
        QVERIFY(!(r.dlg.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        // Equal minimum and maximum sizes mean the dialog cannot be resized.
        QCOMPARE(r.dlg.minimumSize(), r.dlg.maximumSize());
        // On a 1280 x 800 screen, with room for a title bar and a task bar.
        QVERIFY2(r.dlg.frameGeometry().width() <= 1280 && r.dlg.frameGeometry().height() <= 800 - 80,
                 qPrintable(QStringLiteral("%1 x %2").arg(r.dlg.width()).arg(r.dlg.height())));
        const QRect screen = r.dlg.screen()->availableGeometry();
        QVERIFY((r.dlg.frameGeometry().center() - screen.center()).manhattanLength() <= 2);

        // 21 to 24 down the left column, 25 to 28 down the right.
        QList<QGroupBox*> frames = r.dlg.findChildren<QGroupBox*>();
        QCOMPARE(frames.size(), kTerminals);
        // The titles "Gerät 21:" to "Gerät 28:" have equal length, so sorting by text sorts by
        // terminal number.
        std::sort(frames.begin(), frames.end(), [](QGroupBox* a, QGroupBox* b) { return a->title() < b->title(); });
        for (int k = 0; k < kTerminals; ++k) {
            QGroupBox* frame = frames[k];
            QCOMPARE(frame->title(), QStringLiteral("Gerät %1:").arg(21 + k));
            QVERIFY(frame->isAncestorOf(r.child<QLineEdit>("tp_", k)));
            const QPoint at = frame->geometry().topLeft();
            // Within a column, each frame lies below the previous one; from the fifth frame on,
            // each lies right of the frame four places earlier.
            if (k % 4 != 0)
                QVERIFY(at.y() > frames[k - 1]->geometry().bottom());
            if (k >= 4)
                QVERIFY(at.x() > frames[k - 4]->geometry().right());
        }
        QCOMPARE(r.child<QRadioButton>("oe_", 4)->text(), QStringLiteral("Extern:"));
        QCOMPARE(r.child<QComboBox>("ci_", 2)->accessibleName(), QStringLiteral("Rufumleitung Ziel, Endgerät 23"));

        QComboBox* ziel = r.child<QComboBox>("ci_", 7);
        QComboBox* modus = r.child<QComboBox>("cm_", 7);
        QVERIFY(!ziel->isEditable() && !modus->isEditable());
        // Index i stands for terminal 21 + i, so the target's index is the stored uml_ziel.
        QCOMPARE(items(ziel), (QStringList{"21", "22", "23", "24", "25", "26", "27", "28"}));
        // As the data rows below show, a ring count n is shown at index n - 1; for example, 5
        // rings show as "5 Rufz." at index 4.
        QCOMPARE(items(modus), (QStringList{"sofort", "Besetzt", "3 Rufz.", "4 Rufz.", "5 Rufz.", "6 Rufz.", "7 Rufz.",
                                            "8 Rufz.", "9 Rufz.", "10 Rufz."}));
    }

    void tabOrderFollowsTheFrames()
    {
        Rig r;
        QStringList expected;
        for (int k = 0; k < kTerminals; ++k) {
            for (const char* prefix : {"oi_", "ci_", "cm_", "oe_", "te_", "oa_", "tp_"})
                expected << QLatin1String(prefix) + QString::number(k);
        }
        // In the tab order, Abbrechen comes before OK.
        expected << QStringLiteral("Abbrechen") << QStringLiteral("OK");

        QStringList chain;
        // The focus chain is circular, so the walk stops once it has as many names as expected.
        // Only widgets that take Tab focus are counted.
        for (QWidget* w = r.child<QWidget>("oi_", 0); w && chain.size() < expected.size(); w = w->nextInFocusChain()) {
            if (w->focusPolicy() & Qt::TabFocus)
                chain << w->objectName();
        }
        QCOMPARE(chain, expected);
    }

    void opensWithTheRecords_data()
    {
        QTest::addColumn<TerminalRecord>("record");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("ziel");
        QTest::addColumn<int>("modus"); // index in the condition list
        QTest::newRow("internal to 23 after 5 rings")
            << forwarding(kUmlIntern, 2, 5) << "oi" << "23" << 4;
        // Rings 3 and 10 are the two ends of the list, at indexes 2 and 9.
        QTest::newRow("internal to 21 after 3 rings, the fewest")
            << forwarding(kUmlIntern, 0, 3) << "oi" << "21" << 2;
        QTest::newRow("internal to 28 after 10 rings, the most")
            << forwarding(kUmlIntern, 7, 10) << "oi" << "28" << 9;
        // An external forwarding still shows its target 0 as "21" in the target list.
        QTest::newRow("external") << forwarding(kUmlExtern, 0, kUmlSofort, "0891234") << "oe" << "21" << 0;
        // A condition of 0 selects no entry (index -1). Kind 3, which matches none of the options,
        // leaves all three unchecked while the target and condition still show.
        QTest::newRow("off, no condition") << forwarding(kUmlAus, 7, 0) << "oa" << "28" << -1;
        QTest::newRow("unknown kind") << forwarding(3, 1, kUmlBesetzt) << "" << "22" << 1;
    }

    void opensWithTheRecords()
    {
        QFETCH(TerminalRecord, record);
        QFETCH(QString, option);
        QFETCH(QString, ziel);
        QFETCH(int, modus);
        Records start = records();
        // The test record goes to terminal 26, between neighbours that have their own data.
        start[5] = record;
        Rig r(start);
        QCOMPARE(r.checkedOption(5), option);
        QCOMPARE(r.child<QComboBox>("ci_", 5)->currentText(), ziel);
        QCOMPARE(r.child<QComboBox>("cm_", 5)->currentIndex(), modus);
        QCOMPARE(r.child<QLineEdit>("te_", 5)->text(), record.uml_nummer);
        QCOMPARE(r.child<QLineEdit>("tp_", 5)->text(), record.pin);
        // The neighbours show their own records.
        QCOMPARE(r.child<QLineEdit>("te_", 1)->text(), QStringLiteral("01701234567"));
        QCOMPARE(r.child<QLineEdit>("tp_", 4)->text(), QStringLiteral("4444"));

        // What is shown is what "OK" keeps.
        r.click("OK");
        // OK without edits must store the record exactly as it came, including an unknown kind or
        // a condition of 0.
        QVERIFY(r.konfig_eg[5] == record);
    }

    void okTakesOverAndAsks_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Yes") << true;
        QTest::newRow("No") << false;
    }

    void okTakesOverAndAsks()
    {
        QFETCH(bool, yes);
        Rig r;
        const Records before = r.konfig_eg;
        // The edits: terminal 24 becomes external with a new number and a two-digit PIN, and
        // terminal 27's condition becomes entry 1, "Besetzt".
        QTest::mouseClick(r.child<QRadioButton>("oe_", 3), Qt::LeftButton);
        r.type("te_", 3, QStringLiteral("0891234"));
        r.type("tp_", 3, QStringLiteral("12")); // short: the PBX gets nibbles 0
        r.child<QComboBox>("cm_", 6)->setCurrentIndex(1);
        r.prompts.answers = {yes};
        r.click("OK");

        QVERIFY(!r.dlg.isVisible());
        QCOMPARE(r.prompts.questions, QStringList{QStringLiteral("Endgerätedaten zur TK-Anlage übertragen?")});
        // icons.back() is the icon of the last prompt, here the question.
        QCOMPARE(r.prompts.icons.back(), PromptIcon::Question);
        QVERIFY(r.prompts.messages.isEmpty());
        QCOMPARE(r.written, yes ? 1 : 0);
        // Taken over before the question, so No keeps them for a later write.
        Records expected = before;
        expected[3].uml_art = kUmlExtern;
        expected[3].uml_nummer = QStringLiteral("0891234");
        expected[3].pin = QStringLiteral("12");
        expected[6].uml_modus = kUmlBesetzt;
        for (std::size_t k = 0; k < kTerminals; ++k)
            QVERIFY2(r.konfig_eg[k] == expected[k], qPrintable(QStringLiteral("terminal %1").arg(21 + k)));

        // Opened again over the same records, the dialog shows the edits.
        frm_konfiguml again(r.konfig_eg, r.prompts, nullptr);
        QVERIFY(again.findChild<QRadioButton*>(QStringLiteral("oe_3"))->isChecked());
        QCOMPARE(again.findChild<QLineEdit*>(QStringLiteral("te_3"))->text(), QStringLiteral("0891234"));
        QCOMPARE(again.findChild<QComboBox*>(QStringLiteral("cm_6"))->currentText(), QStringLiteral("Besetzt"));
    }

    // Nothing chosen in the condition list keeps uml_modus 0.
    void okKeepsNoCondition()
    {
        Records start = records();
        // An internal forwarding with condition 0, which the list shows as nothing chosen.
        start[4] = forwarding(kUmlIntern, 1, 0);
        Rig r(start);
        r.click("OK");
        // A condition list with nothing chosen writes nothing back, so 0 survives OK.
        QCOMPARE(int(r.konfig_eg[4].uml_modus), 0);
        QCOMPARE(int(r.konfig_eg[4].uml_art), int(kUmlIntern));
    }

    // A target beyond terminal 28 (from a busy or after-rings byte) is shown
    // as such and kept, unless a terminal is chosen.
    void targetBeyondTheTerminals_data()
    {
        QTest::addColumn<int>("choose"); // -1: left as opened
        QTest::addColumn<int>("stored");
        QTest::newRow("kept") << -1 << 11;
        QTest::newRow("terminal 24 chosen") << 3 << 3;
    }

    void targetBeyondTheTerminals()
    {
        QFETCH(int, choose);
        QFETCH(int, stored);
        Records start = records();
        // Target 11 names terminal 21 + 11 = 32, beyond the eight terminals, which is why the list
        // shows "32 (ungültig)".
        start[0] = forwarding(kUmlIntern, 11, 4);
        Rig r(start);
        QComboBox* ziel = r.child<QComboBox>("ci_", 0);
        QCOMPARE(r.checkedOption(0), QStringLiteral("oi"));
        QCOMPARE(ziel->currentText(), QStringLiteral("32 (ungültig)"));
        // Only this terminal's target list gets the extra entry: nine items, against eight for
        // terminal 22.
        QCOMPARE(ziel->count(), kTerminals + 1);
        QCOMPARE(r.child<QComboBox>("ci_", 1)->count(), kTerminals);
        if (choose >= 0)
            ziel->setCurrentIndex(choose);
        r.click("OK");
        QCOMPARE(int(r.konfig_eg[0].uml_ziel), stored);
        // The condition 4 stays in both rows.
        QCOMPARE(int(r.konfig_eg[0].uml_modus), 4);
    }

    // A number the PBX could not hold is named, nothing is taken over, and
    // the dialog stays open with the box focused.
    void okRefusesNumbersThePbxCannotHold_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("k");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("field");
        const QString nummer = QStringLiteral("Umleitungsnummer");
        QTest::newRow("number with a blank") << "te_" << 3 << "0891 234" << nummer;
        QTest::newRow("number with a dash") << "te_" << 0 << "089-1234" << nummer;
        // 21 digits are more than the PBX can hold for a number.
        QTest::newRow("number of 21 digits") << "te_" << 7 << "012345678901234567890" << nummer;
        // F fills a number's unused places: "0891F234" would come back as "0891234".
        QTest::newRow("number with the filler F") << "te_" << 4 << "0891F234" << nummer;
        // A PIN is refused with five places, with a letter beyond F, or with a blank, while F
        // itself passes, as okTakesWhatComesBack shows.
        QTest::newRow("PIN of 5 digits") << "tp_" << 5 << "12345" << "PIN";
        QTest::newRow("PIN with a letter beyond F") << "tp_" << 2 << "12G4" << "PIN";
        QTest::newRow("PIN with a blank") << "tp_" << 6 << "12 4" << "PIN";
    }

    void okRefusesNumbersThePbxCannotHold()
    {
        QFETCH(QString, box);
        QFETCH(int, k);
        QFETCH(QString, typed);
        QFETCH(QString, field);
        Rig r;
        const Records before = r.konfig_eg;
        // A valid edit elsewhere that must not be taken over either.
        QTest::mouseClick(r.child<QRadioButton>("oa_", 2), Qt::LeftButton);
        r.type(qPrintable(box), k, typed);
        // Yes is scripted so that an unwanted question would lead to a write; the test expects no
        // question at all.
        r.prompts.answers = {true};
        r.click("OK");

        QCOMPARE(r.prompts.messages.size(), 1);
        const QString message = r.prompts.messages.constFirst();
        // For example, typing "12345" into tp_5 must give a message that begins "PIN von Gerät 26"
        // and also quotes the typed text.
        QVERIFY2(message.startsWith(QStringLiteral("%1 von Gerät %2").arg(field).arg(21 + k)), qPrintable(message));
        QVERIFY2(message.contains(typed), qPrintable(message));
        QCOMPARE(r.prompts.icons.back(), PromptIcon::Warning);
        QVERIFY(r.prompts.questions.isEmpty());
        QCOMPARE(r.written, 0);
        QVERIFY(r.konfig_eg == before);
        QVERIFY(r.dlg.isVisible());
        // Focus goes back to the box whose text was refused.
        QCOMPARE(r.dlg.focusWidget(), r.child<QLineEdit>(qPrintable(box), k));
    }

    // A PIN keeps its F on the way back, and A to E come back in a number.
    void okTakesWhatComesBack()
    {
        Rig r;
        // The two F places stay in the PIN as typed.
        r.type("tp_", 0, QStringLiteral("12FF"));
        // A to E are kept in a forwarding number; only F is refused there.
        r.type("te_", 1, QStringLiteral("0AE9"));
        r.click("OK");
        QVERIFY2(r.prompts.messages.isEmpty(), qPrintable(r.prompts.messages.join(QLatin1Char('\n'))));
        QCOMPARE(r.konfig_eg[0].pin, QStringLiteral("12FF"));
        QCOMPARE(r.konfig_eg[1].uml_nummer, QStringLiteral("0AE9"));
    }

    void closesWithoutStoring_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<int>("key");
        QTest::newRow("Enter in a number box") << "te_1" << int(Qt::Key_Return);
        // Key_Enter is the keypad key and Key_Return the main one; the rows cover both.
        QTest::newRow("Enter on an option") << "oi_1" << int(Qt::Key_Enter);
        QTest::newRow("Enter in a list") << "cm_1" << int(Qt::Key_Return);
        QTest::newRow("Escape") << "tp_1" << int(Qt::Key_Escape);
        QTest::newRow("Abbrechen") << "" << 0;
    }

    void closesWithoutStoring()
    {
        QFETCH(QString, where);
        QFETCH(int, key);
        Rig r;
        const Records before = r.konfig_eg;
        // Edits to terminal 22 that must be discarded however the dialog closes.
        QTest::mouseClick(r.child<QRadioButton>("oi_", 1), Qt::LeftButton);
        r.type("te_", 1, QStringLiteral("999"));
        r.type("tp_", 1, QStringLiteral("0000"));
        if (where.isEmpty()) {
            r.click("Abbrechen");
        } else {
            QWidget* w = r.child<QWidget>(where);
            w->setFocus();
            // The key code comes from an int column and is cast back to Qt::Key.
            QTest::keyClick(w, Qt::Key(key));
        }
        QVERIFY(!r.dlg.isVisible());
        QVERIFY(r.konfig_eg == before);
        QVERIFY(r.prompts.questions.isEmpty());
        QCOMPARE(r.written, 0);
    }
};

QTEST_MAIN(TestUiKonfigUml)
#include "test_ui_konfiguml.moc"
