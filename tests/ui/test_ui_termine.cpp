// "Termine": the rows it shows, the two blocks, and what OK checks and stores.
#include "frm_termin_sel.h"
#include "ui_fixture.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTest>
#include <QToolButton>

using namespace tarvo;

namespace {

// Owns a fixture and a pointer to the dialog opened through the menu; the helpers below all work
// on that dialog.
struct Rig {
    test::Fixture f;
    frm_termin_sel* dlg = nullptr;

    Rig() { reopen(); }

    // As the menu entry opens it, with the rows the program holds.
    void reopen()
    {
        // The dialog is then found among the main window's children by object name; qFatal ends
        // the whole run, because every helper would dereference a null dialog.
        f.child<QAction>(QStringLiteral("mnue_termine"))->trigger();
        dlg = f.window.findChild<frm_termin_sel*>(QStringLiteral("frm_termin_sel"));
        if (!dlg)
            qFatal("frm_termin_sel did not open");
    }

    // Looks a child of the dialog up by name and ends the run with its name when it is absent.
    template <typename T> T* child(const QString& name)
    {
        T* found = dlg->findChild<T*>(name);
        if (!found)
            qFatal("no child %s", qPrintable(name));
        return found;
    }
    // Date combo, time field and action combo of shown row r, counted from 0 within the block in
    // view; these names keep the shown index when the block changes.
    QComboBox* d(int r) { return child<QComboBox>(QStringLiteral("d%1").arg(r)); }
    QLineEdit* u(int r) { return child<QLineEdit>(QStringLiteral("u%1").arg(r)); }
    QComboBox* e(int r) { return child<QComboBox>(QStringLiteral("e%1").arg(r)); }

    // Fills shown row r as the user does.
    void fill(int r, const QString& datum, const QString& uhrzeit, const QString& aktion)
    {
        // findText returns −1 for a text not in the list, and setCurrentIndex(−1) leaves the combo
        // without a selection, so a misspelt entry shows up only at a later comparison.
        d(r)->setCurrentIndex(d(r)->findText(datum));
        u(r)->clear();
        // The time is typed key by key after clearing, so the field receives input as from a
        // keyboard.
        QTest::keyClicks(u(r), uhrzeit);
        e(r)->setCurrentIndex(e(r)->findText(aktion));
    }
    // The row numbers in front of the rows, top to bottom.
    QStringList numbers()
    {
        QStringList texts;
        // Relies on the dialog's only labels being the row numbers, found top to bottom.
        for (const QLabel* label : dlg->findChildren<QLabel*>())
            texts << label->text();
        return texts;
    }
    QStringList shown(int r) { return {d(r)->currentText(), u(r)->text(), e(r)->currentText()}; }

    void block(const char* arrow)
    {
        QToolButton* button = nullptr;
        // The arrow is matched by accessible name among the tool buttons of "UpDown"; if several
        // match, the last one wins.
        for (QToolButton* b : child<QWidget>(QStringLiteral("UpDown"))->findChildren<QToolButton*>())
            if (b->accessibleName() == QString::fromUtf8(arrow))
                button = b;
        // QVERIFY returns only from this helper, so after a failed lookup the calling test goes on
        // and fails on its next check.
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    void click(const char* name) { QTest::mouseClick(child<QAbstractButton>(QLatin1String(name)), Qt::LeftButton); }

    QString stored(const char* key)
    {
        // Reads tarvo.ini in the fixture's directory afresh on each call; a missing key reads as
        // an empty string.
        return QSettings(f.dir.filePath(QStringLiteral("tarvo.ini")), QSettings::IniFormat)
            .value(QLatin1String(key))
            .toString();
    }
};

const QString kNight = QStringLiteral("Nachtkonfiguration");

} // namespace

class TestUiTermine : public QObject {
    Q_OBJECT

private slots:
    void opensEmptyWithItsLists()
    {
        Rig r;
        QCOMPARE(r.dlg->windowTitle(), QStringLiteral("Termine"));
        QVERIFY(r.dlg->windowFlags() & Qt::Tool);
        QCOMPARE(r.dlg->minimumSize(), r.dlg->maximumSize());
        QVERIFY(r.child<QAbstractButton>(QStringLiteral("but_ok"))->isEnabled());
        // The field shows the index of the block in view, counted from 0.
        QCOMPARE(r.child<QLineEdit>(QStringLiteral("tbx_select"))->text(), QStringLiteral("0"));
        // Eight date entries, the last of them "Sonntag", and eleven actions, the last "Ruf an
        // Gerät 28".
        QCOMPARE(r.d(9)->count(), 8);
        QCOMPARE(r.d(9)->itemText(7), QStringLiteral("Sonntag"));
        QCOMPARE(r.e(9)->count(), 11);
        QCOMPARE(r.e(9)->itemText(10), QStringLiteral("Ruf an Gerät 28"));
        for (int row = 0; row < kRowsPerBlock; ++row)
            QCOMPARE(r.shown(row), (QStringList{"Datum", "", "(deaktiviert)"}));
    }

    // Rows of both blocks go to the settings as shown, take effect at once
    // and come back on the next opening.
    void okStoresBothBlocks()
    {
        Rig r;
        // The stored index is block × kRowsPerBlock + shown row: shown row 9 in block 1 is stored
        // as row 19, since there are ten rows per block.
        r.fill(3, QStringLiteral("Montag"), QStringLiteral("22:00"), kNight);
        r.block("Blockwahl höher");
        r.fill(9, QStringLiteral("Datum"), QStringLiteral("6:30:15"), QStringLiteral("Tagkonfiguration"));
        r.click("but_ok");
        QVERIFY(!r.dlg->isVisible());
        // No message box was raised for valid rows.
        QVERIFY(r.f.prompts.messages.isEmpty());

        QCOMPARE(r.stored("Termine/Datum3"), QStringLiteral("Montag"));
        QCOMPARE(r.stored("Termine/Uhrzeit3"), QStringLiteral("22:00"));
        QCOMPARE(r.stored("Termine/Aktion3"), kNight);
        QCOMPARE(r.stored("Termine/Uhrzeit19"), QStringLiteral("6:30:15"));
        QCOMPARE(r.stored("Termine/Aktion19"), QStringLiteral("Tagkonfiguration"));
        // Untouched rows are written too, with their "(deaktiviert)" action.
        QCOMPARE(r.stored("Termine/Aktion0"), QStringLiteral("(deaktiviert)"));
        // OK also passes the rows to the program at once, not only to the settings file.
        QVERIFY(r.f.program.termine().termin(3) && r.f.program.termine().termin(19));

        // Waits until the closed dialog is destroyed; otherwise reopen() could find the old one.
        QTRY_VERIFY(!r.f.window.findChild<frm_termin_sel*>());
        r.reopen();
        // The dialog reopens on block 0 with the stored rows in place.
        QCOMPARE(r.shown(3), (QStringList{"Montag", "22:00", kNight}));
        r.block("Blockwahl höher");
        QCOMPARE(r.shown(9), (QStringList{"Datum", "6:30:15", "Tagkonfiguration"}));
    }

    // A row OK cannot take: its message, its block in view, the dialog
    // open, nothing stored.
    void okRefusesARow_data()
    {
        QTest::addColumn<int>("shownRow");
        QTest::addColumn<bool>("secondBlock");
        QTest::addColumn<QString>("uhrzeit");
        QTest::addColumn<QString>("aktion");
        QTest::addColumn<QString>("message");
        // Messages name the row counted from 1 across both blocks: shown row 2 of block 1 is
        // "Zeile 13", shown row 0 of block 0 is "Zeile 1". Only the start of each message is
        // compared.
        QTest::newRow("unreadable time") << 2 << true << "22:75" << kNight << "Zeile 13: \"22:75\" ist keine Uhrzeit.";
        QTest::newRow("action without time") << 0 << false << "" << kNight << "Zeile 1: Für \"Nachtkonfiguration\"";
        QTest::newRow("ringing a terminal") << 5 << true << "07:00" << QStringLiteral("Ruf an Gerät 24")
                                            << "Zeile 16: \"Ruf an Gerät 24\" kann Tarvo nicht ausführen";
    }

    void okRefusesARow()
    {
        QFETCH(int, shownRow);
        QFETCH(bool, secondBlock);
        QFETCH(QString, uhrzeit);
        QFETCH(QString, aktion);
        QFETCH(QString, message);
        Rig r;
        // A valid row is filled first, so the checks below also show that one bad row keeps the
        // valid ones from being stored.
        r.fill(1, QStringLiteral("Datum"), QStringLiteral("21:00"), kNight);
        if (secondBlock)
            r.block("Blockwahl höher");
        r.fill(shownRow, QStringLiteral("Freitag"), uhrzeit, aktion);
        // Block 0 is back in view before OK, so the check of tbx_select proves that OK brings the
        // faulty row's block into view.
        if (secondBlock)
            r.block("Blockwahl niedriger");
        r.click("but_ok");

        QCOMPARE(r.f.prompts.messages.size(), 1);
        QVERIFY2(r.f.prompts.messages.front().startsWith(message), qPrintable(r.f.prompts.messages.front()));
        QVERIFY(r.dlg->isVisible());
        QCOMPARE(r.child<QLineEdit>(QStringLiteral("tbx_select"))->text(), QString::number(secondBlock ? 1 : 0));
        QCOMPARE(r.shown(shownRow), (QStringList{"Freitag", uhrzeit, aktion}));
        // The settings file must not exist at all: nothing was written, not even in part.
        QVERIFY(!QFile::exists(r.f.dir.filePath(QStringLiteral("tarvo.ini"))));
        QVERIFY(!r.f.program.termine().termin(1));
    }

    void blocksKeepTheirRows()
    {
        Rig r;
        // The labels a block should show, such as "11:" … "20:" for the block starting at 11.
        const auto numbered = [](int first) {
            QStringList texts;
            for (int n = first; n < first + kRowsPerBlock; ++n)
                texts << QStringLiteral("%1:").arg(n);
            return texts;
        };
        QCOMPARE(r.numbers(), numbered(1));
        r.fill(0, QStringLiteral("Dienstag"), QStringLiteral("08:15"), kNight);
        r.block("Blockwahl höher");
        QCOMPARE(r.child<QLineEdit>(QStringLiteral("tbx_select"))->text(), QStringLiteral("1"));
        QCOMPARE(r.numbers(), numbered(11));
        QCOMPARE(r.u(0)->accessibleName(), QStringLiteral("Zeile 11 Uhrzeit"));
        QCOMPARE(r.shown(0), (QStringList{"Datum", "", "(deaktiviert)"}));
        r.fill(0, QStringLiteral("Samstag"), QStringLiteral("09:00"), QStringLiteral("Tagkonfiguration"));
        // Pressing higher on the last block keeps index 1, so there are two blocks.
        r.block("Blockwahl höher"); // already the last block
        QCOMPARE(r.child<QLineEdit>(QStringLiteral("tbx_select"))->text(), QStringLiteral("1"));

        // Each block keeps its own row values across switching.
        r.block("Blockwahl niedriger");
        QCOMPARE(r.numbers(), numbered(1));
        QCOMPARE(r.shown(0), (QStringList{"Dienstag", "08:15", kNight}));
        r.block("Blockwahl höher");
        QCOMPARE(r.shown(0), (QStringList{"Samstag", "09:00", "Tagkonfiguration"}));
    }

    void cancelStoresNothing()
    {
        Rig r;
        r.fill(4, QStringLiteral("Datum"), QStringLiteral("12:00"), kNight);
        r.click("but_cancel");
        QVERIFY(!r.dlg->isVisible());
        QVERIFY(!QFile::exists(r.f.dir.filePath(QStringLiteral("tarvo.ini"))));
        // Cancel passes nothing to the program either.
        QVERIFY(!r.f.program.termine().termin(4));
    }
};

QTEST_MAIN(TestUiTermine)
#include "test_ui_termine.moc"
