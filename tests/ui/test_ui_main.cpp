// The main window against a real Program on a fake port: its controls,
// what it shows of the model, and what its menus and buttons make the model do.
#include "call_log.h"
#include "frm_eg.h"
#include "frm_egstatus.h"
#include "frm_optionen.h"
#include "frm_protokoll.h"
#include "menu_entries.h"
#include "ui_fixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTreeWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QSettings>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <utility>

using namespace tarvo;
using tarvo::test::Fixture;
using tarvo::test::rows;

// Something done to the program: a reference action, or a change of its state.
using Reference = void (*)(Program&);
using StateChange = Reference;
using Opener = void (*)(Fixture&);
// Registers the function-pointer types with the meta-type system so QTest data columns and QFETCH
// can carry them; StateChange is the same type as Reference, so this one declaration also serves
// lampsFollowState.
Q_DECLARE_METATYPE(Reference)
Q_DECLARE_METATYPE(Opener)
Q_DECLARE_METATYPE(tarvo::LineLamps::Colour)

namespace {

// One object-name prefix per grid row: a cell is prefix plus column suffix, so "w_" and "a0" give
// "w_a0". The tests pair prefix r with TivbRow r, so this order is the row order the grid is
// checked against.
const QStringList kRowPrefixes = {"g_", "r_", "w_", "d_", "b_", "e_", "dau_"};
// One suffix per column, indexed by path: gridColumnFollowsPath writes monitor().tivb(n) and
// expects the text in the column at index n, so path 3 lands in the "a0" labels.
const QStringList kColumnSuffixes = {"i0", "i1", "i2", "a0", "a1"};
// Line-lamp label bases for Amt 1 (index 0) and Amt 2 (index 1); the tests append "_g" or "_r" for
// the green and red images and use 1 - line to reach the other lamp.
const QStringList kLineLamps = {"i_a0", "i_a1"};

void byMenu(Fixture& fx, const char* entry)
{
    // trigger() emits triggered() at once, so a directly connected handler has run before this
    // returns, as after a menu click.
    fx.child<QAction>(QString::fromLatin1(entry))->trigger();
}

// Each opens its window the way the user (or, for the status, the command line) does.
const Opener openOptions = [](Fixture& fx) { byMenu(fx, "mnue_optionen"); };
const Opener openProtokoll = [](Fixture& fx) { byMenu(fx, "mnue_protokoll"); };
const Opener openEg = [](Fixture& fx) { byMenu(fx, "mnue_endgeraete"); };
// Opened through the fixture by object name rather than through a menu action.
const Opener openEgStatus = [](Fixture& fx) { fx.open<QWidget>("frm_egstatus"); };
const Opener openKonfigAnl = [](Fixture& fx) { byMenu(fx, "mnue_konfig_anlage"); };
const Opener openTermine = [](Fixture& fx) { byMenu(fx, "mnue_termine"); };
const Opener openDebugRaw = [](Fixture& fx) { byMenu(fx, "mnue_debugraw"); };
const Opener openDebugKlar = [](Fixture& fx) { byMenu(fx, "mnue_debugklar"); };
// The command line enables the entry first.
const Opener openService = [](Fixture& fx) {
    QAction* entry = fx.child<QAction>(QStringLiteral("mnue_service"));
    // A disabled QAction ignores trigger(), and menuEntries expects this entry to start disabled,
    // so without this line nothing would open.
    entry->setEnabled(true);
    entry->trigger();
};
// The dialog asks the PBX before it shows; the user clicks again while it waits.
const Opener openTagNachtTwice = [](Fixture& fx) {
    // std::exchange yields true only on the first write and clears the flag, so exactly one extra
    // click is queued, however many writes the query makes.
    bool clickAgain = true;
    // Runs on every write to the fake port; the zero-delay single shot makes the second menu
    // trigger come from the event loop rather than from inside the write.
    fx.device.onWrite = [&fx, &clickAgain](const QByteArray&) {
        if (std::exchange(clickAgain, false))
            QTimer::singleShot(0, &fx.window, [&fx] { byMenu(fx, "mnue_konfig_tagnacht"); });
    };
    byMenu(fx, "mnue_konfig_tagnacht");
    // The hook captures fx and the local flag by reference, so it is removed before the flag goes
    // out of scope; a later write would otherwise reach a dead variable.
    fx.device.onWrite = nullptr;
};

// Collects the top-level widgets among all descendants of the main window whose class inherits
// className. inherits() wants the qualified name, such as "tarvo::frm_eg". A window not parented
// under the main window is not found.
QList<QWidget*> openWindows(Fixture& fx, const char* className)
{
    QList<QWidget*> found;
    for (QWidget* w : fx.window.findChildren<QWidget*>())
        if (w->isWindow() && w->inherits(className))
            found << w;
    return found;
}

// Narrow and wide characters take the same room, so columns line up.
// (Qt's fixedPitch() flag is false for some monospaced fonts.)
bool linesUp(const QFont& font)
{
    const QFontMetricsF m(font);
    // Compares exact floating-point widths, so any difference, however small, counts as not lining
    // up.
    return m.horizontalAdvance(QStringLiteral("i.: ")) == m.horizontalAdvance(QStringLiteral("MWü0"));
}

// A terminal whose call has just ended, ready for the call log.
void prepareEndedCall(cla_teg& t, const QDateTime& begin, const QString& wahl)
{
    t.alias = QStringLiteral("Büro");
    // dir true appears as "Out" in the expected log row of protokollShowsCallsWhileOpen, and the
    // alias follows the terminal number there, as in "21: Büro".
    t.dir = true;
    t.wahl = wahl;
    t.status = 2;
    t.beginn = begin;
    // 323 seconds appears as 00:05:23 in that expected row.
    t.dauer = 323;
    t.kfaktor = Currency::fromLenientText(QStringLiteral(".06"));
    // The expected row shows the cost 00,36 for this factor and these two counters.
    t.kostensav = 130;
    t.kosten = 136;
}

} // namespace

// QtTest runs the private slots in declaration order and calls each _data slot first to fill the
// rows of its namesake. Every test that needs the window builds its own Fixture, so the only thing
// carried between tests is the event-loop effect noted at the end.
class TestMain : public QObject {
    Q_OBJECT
private slots:
    void menuEntries_data();
    void menuEntries();
    void menusPlaced();
    void menuRowsNameWindowsOrActions();
    void shortcutLettersDifferWithinAMenu();
    void everyRegisteredWindowOpensOnce();
    void gridLabelsExist();
    void gridColumnFollowsPath_data();
    void gridColumnFollowsPath();
    void gridCellsHoldTheWidestContent_data();
    void gridCellsHoldTheWidestContent();
    void lampsFollowState_data();
    void lampsFollowState();
    void eventListClears();
    void eventListGetsCallLog();
    void eventListDropsOldestWithTheModel();
    void lineLampShowsColourAtOnce_data();
    void lineLampShowsColourAtOnce();
    void lineLampBlinks_data();
    void lineLampBlinks();
    void protokollShowsCallsWhileOpen();
    void protokollColumnsHoldTheWidestCall();
    void menuCommand_data();
    void menuCommand();
    void buttonsRead_data();
    void buttonsRead();
    void windowsOpenOnce_data();
    void windowsOpenOnce();
    void windowFrames_data();
    void windowFrames();
    void shownCentredAndFixed();
    void shownMinimisedAndRestored();
    void closeShutsDownOnceAndClosesOurWindows();
    // Last: QCoreApplication::exit leaves later event loops of this process stopped.
    void unusablePortAsksOnTheComTabUntilCancelled();
    // "Ende" ends the process's event loops for good (QCoreApplication::exit),
    // so no test with a modal dialog may come after these.
    void endEntryClosesAndShutsDown();
    void endWithThePortNeverOpenSaysNothing();
};

// Every entry is expected enabled except mnue_service, which openService has to enable by hand.
void TestMain::menuEntries_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("enabled");
    for (const char* name :
         {"mnue_optionen", "mnue_info", "mnue_ende", "mnue_konfig_anlage_read", "mnue_konfig_anlage_write",
          "mnue_konfig_eg_read", "mnue_konfig_eg_write", "mnue_kosten_read", "mnue_eeprom", "mnue_cli",
          "mnue_konfig_anlage", "mnue_konfig_eg", "mnue_konfig_uml", "mnue_konfig_anklopfen", "mnue_konfig_tagnacht",
          "mnue_kosten", "mnue_debugraw", "mnue_debugklar", "mnue_protokoll", "mnue_endgeraete", "mPopRestore",
          "mPopExit"})
        QTest::newRow(name) << QString::fromLatin1(name) << true;
    QTest::newRow("mnue_service") << QStringLiteral("mnue_service") << false;
    QTest::newRow("mnue_termine") << QStringLiteral("mnue_termine") << true;
    QTest::newRow("mnue_telefonbuch") << QStringLiteral("mnue_telefonbuch") << true;
}

void TestMain::menuEntries()
{
    QFETCH(QString, name);
    QFETCH(bool, enabled);
    // A fresh Fixture for each row, so the state checked is the one right after construction; an
    // empty text would leave the entry blank in its menu.
    Fixture fx;
    QAction* action = fx.child<QAction>(name);
    QCOMPARE(action->isEnabled(), enabled);
    QVERIFY(!action->text().isEmpty());
}

void TestMain::menusPlaced()
{
    Fixture fx;
    QStringList inBar;
    // Each action in the bar stands for a submenu, and the collected names must appear in this
    // left-to-right order.
    for (QAction* a : fx.window.menuBar()->actions())
        inBar << a->menu()->objectName();
    QCOMPARE(inBar, (QStringList{"mnu_tarvo", "mnu_anlage", "mnu_fenster"}));

    auto* baseConfig = fx.child<QMenu>(QStringLiteral("mnu_anlage"));
    auto* direkt = fx.child<QMenu>(QStringLiteral("mnu_anlage_direkt"));
    // The direct-command submenu must be the first item of the configuration menu, and the
    // command-line entry must sit inside it.
    QCOMPARE(baseConfig->actions().front()->menu(), direkt);
    QVERIFY(direkt->actions().contains(fx.child<QAction>(QStringLiteral("mnue_cli"))));

    QMenu* tray = fx.window.sysTrayMenu();
    QCOMPARE(tray->objectName(), QStringLiteral("mPopupSys"));
    // The tray menu holds exactly these two actions, restore before exit, and no others.
    QCOMPARE(tray->actions(), (QList<QAction*>{fx.child<QAction>(QStringLiteral("mPopRestore")),
                                               fx.child<QAction>(QStringLiteral("mPopExit"))}));
}

// Two entries of one menu with the same letter after "&" would make the
// letter cycle between them instead of opening one.
void TestMain::shortcutLettersDifferWithinAMenu()
{
    QSet<QString> seen;
    for (const MenuEntry& entry : tarvo::menuEntries()) {
        const QString caption = QString::fromUtf8(entry.caption);
        // Only the first '&' counts; captions without one, or ending in it, have no mnemonic
        // letter and are skipped.
        const qsizetype amp = caption.indexOf(QLatin1Char('&'));
        if (amp < 0 || amp + 1 >= caption.size())
            continue;
        // The key pairs menu and letter, so the same letter in two different menus is allowed;
        // lower-casing makes "&A" and "&a" clash. A caption "&Anlage" in menu m gives "m a".
        const QString key = QString::fromLatin1(entry.menu) + QLatin1Char(' ') + caption.at(amp + 1).toLower();
        // The failure message names the caption that repeats a letter already seen in its menu.
        QVERIFY2(!seen.contains(key), qPrintable(caption));
        seen << key;
    }
}

void TestMain::menuRowsNameWindowsOrActions()
{
    Fixture fx;
    QSet<QString> seen;
    for (const MenuEntry& entry : tarvo::menuEntries()) {
        const QString name = QString::fromLatin1(entry.name);
        // Object names must be unique, or findChild would return whichever action it meets first.
        QVERIFY2(!seen.contains(name), qPrintable(name));
        seen << name;
        QVERIFY2(fx.window.findChild<QAction*>(name), entry.name);
        // Every row opens a registered window or runs an action.
        QVERIFY2(entry.target.window || entry.target.action, entry.name);
        // The window name must be one the registry knows, or the entry would open nothing.
        if (entry.target.window)
            QVERIFY2(fx.window.windows().contains(QString::fromLatin1(entry.target.window)), entry.target.window);
    }
}

void TestMain::everyRegisteredWindowOpensOnce()
{
    Fixture fx;
    fx.window.show();
    // Works over whatever the registry holds, so a newly registered window is covered without
    // editing this test; an empty registry fails instead of passing with nothing checked.
    const QStringList names = fx.window.windows().names();
    QVERIFY(!names.isEmpty());
    for (const QString& name : names) {
        // QPointer clears itself when the widget is deleted, which the end of the loop relies on.
        QPointer<QWidget> opened = fx.window.windows().open(name);
        QVERIFY2(opened, qPrintable(name));
        QVERIFY2(opened->isWindow() && opened->isVisible(), qPrintable(name));
        QVERIFY2(!opened->isModal(), qPrintable(name));
        // Opening a window that is still open must hand back the same widget instead of creating
        // another.
        QCOMPARE(fx.window.windows().open(name), opened.data());
        opened->close();
        // Closing must delete the window, not just hide it; QTRY_VERIFY turns the event loop until
        // the pointer goes null, so deferred deletion is allowed.
        QTRY_VERIFY2(opened.isNull(), qPrintable(name));
    }
}

void TestMain::gridLabelsExist()
{
    Fixture fx;
    for (const QString& prefix : kRowPrefixes) {
        for (const QString& suffix : kColumnSuffixes) {
            QLabel* cell = fx.window.findChild<QLabel*>(prefix + suffix);
            QVERIFY2(cell, qPrintable(prefix + suffix));
            // Cells start empty; text appears only once the model sets it.
            QVERIFY(cell->text().isEmpty());
        }
    }
    QCOMPARE(fx.child<QLabel>(QStringLiteral("g_a1"))->alignment(), Qt::AlignCenter);
}

void TestMain::gridColumnFollowsPath_data()
{
    QTest::addColumn<int>("path");
    // One data row per column, named after its suffix and carrying its path index.
    for (int n = 0; n < kColumnSuffixes.size(); ++n)
        QTest::newRow(qPrintable(kColumnSuffixes[n])) << n;
}

void TestMain::gridColumnFollowsPath()
{
    QFETCH(int, path);
    Fixture fx;
    // Each cell gets a text naming its path and row, so path 1, row 2 gives "p1 row2", and a label
    // showing some other cell's text is caught.
    for (int r = 0; r < kTivbRows; ++r)
        fx.program.monitor().tivb(path).setText(static_cast<TivbRow>(r), QStringLiteral("p%1 row%2").arg(path).arg(r));

    for (int c = 0; c < kColumnSuffixes.size(); ++c) {
        for (int r = 0; r < kTivbRows; ++r) {
            const QString name = kRowPrefixes[r] + kColumnSuffixes[c];
            // Only the column of this path may show text; every label of the other columns must
            // stay empty.
            const QString expected = c == path ? QStringLiteral("p%1 row%2").arg(path).arg(r) : QString();
            QCOMPARE(fx.child<QLabel>(name)->text(), expected);
        }
    }

    // Setting an empty text must clear the label too, not leave the previous value behind.
    fx.program.monitor().tivb(path).setText(TivbRow::Wahl, QString());
    QVERIFY(fx.child<QLabel>(QStringLiteral("w_") + kColumnSuffixes[path])->text().isEmpty());
}

void TestMain::gridCellsHoldTheWidestContent_data()
{
    QTest::addColumn<qreal>("fontScale");
    QTest::newRow("100 %") << 1.0;
    QTest::newRow("200 %") << 2.0;
}

void TestMain::gridCellsHoldTheWidestContent()
{
    QFETCH(qreal, fontScale);
    // Declared before the Fixture, so it exists while the window is built and outlives the window.
    const test::ScaledFont font(fontScale);
    Fixture fx;
    // One widest sample per row, in row order, used for every column: a terminal number, a
    // direction, a 20-digit number, a date and three times.
    const QStringList widest = {"28", "Out", "09876543210987654321", "28.12.2026", "23:58:58", "23:59:59", "08:08:08"};
    for (int path = 0; path < kColumnSuffixes.size(); ++path)
        for (int r = 0; r < kTivbRows; ++r)
            fx.program.monitor().tivb(path).setText(static_cast<TivbRow>(r), widest[r]);
    // false shows the window unminimised, so layout has run before the labels are measured.
    fx.window.showMainWindow(false);

    QStringList cut;
    for (const QString& prefix : kRowPrefixes) {
        for (const QString& suffix : kColumnSuffixes) {
            const auto* cell = fx.child<QLabel>(prefix + suffix);
            // Every cut cell is collected before the check fails, so one run reports all of them.
            if (!test::showsWholeText(*cell))
                cut << QStringLiteral("%1 \"%2\"").arg(cell->objectName(), cell->text());
        }
    }
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(", "))));
}

void TestMain::lampsFollowState_data()
{
    QTest::addColumn<QString>("lamp");
    QTest::addColumn<StateChange>("change");
    QTest::addColumn<bool>("green");

    // Capture-less lambdas convert to the plain function pointer StateChange, which is what lets
    // them travel in a data column.
    const StateChange none = [](Program&) {};
    const StateChange bereit = [](Program& p) { p.state.readiness.bereit = true; };
    const StateChange bereit20 = [](Program& p) { p.state.readiness.bereit20 = true; };
    const StateChange kanl = [](Program& p) {
        p.config().baseConfig.zeit_konf_anlage = QDateTime(QDate(2003, 3, 1), QTime(9, 0));
    };
    const StateChange keg = [](Program& p) {
        p.config().terminalConfig.zeit_konf_eg = QDateTime(QDate(2003, 3, 1), QTime(9, 0));
        // Both the time and the flag are set; kegPartly below sets only the time, and that case
        // must leave i_keg red.
        p.config().terminalConfig.lastTerminalReceived = true;
    };
    // A read cut off before terminal 28.
    const StateChange kegPartly = [](Program& p) {
        p.config().terminalConfig.zeit_konf_eg = QDateTime(QDate(2003, 3, 1), QTime(9, 0));
    };

    // Rows come in pairs: a change that turns its own lamp green, and a change to a neighbouring
    // flag that must leave this lamp red.
    QTest::newRow("bereit20 on") << "i_bereit20" << bereit20 << true;
    QTest::newRow("bereit20 off") << "i_bereit20" << none << false;
    QTest::newRow("bereit20 not from bereit") << "i_bereit20" << bereit << false;
    QTest::newRow("bereit on") << "i_bereit" << bereit << true;
    QTest::newRow("bereit not from bereit20") << "i_bereit" << bereit20 << false;
    QTest::newRow("kanl received") << "i_kanl" << kanl << true;
    QTest::newRow("kanl not from keg") << "i_kanl" << keg << false;
    QTest::newRow("keg received") << "i_keg" << keg << true;
    QTest::newRow("keg never") << "i_keg" << kanl << false;
    QTest::newRow("keg without terminal 28") << "i_keg" << kegPartly << false;
    // The two line lamps are expected green whatever readiness change is made, and the ISDN-card
    // lamp red.
    QTest::newRow("Amt 1 free") << "i_a0" << bereit20 << true;
    QTest::newRow("Amt 2 free") << "i_a1" << none << true;
    QTest::newRow("no ISDN card") << "i_capi" << bereit20 << false;
}

void TestMain::lampsFollowState()
{
    QFETCH(QString, lamp);
    QFETCH(StateChange, change);
    QFETCH(bool, green);
    Fixture fx;
    // Shown because isVisible() of a label is false while any ancestor is hidden, which would make
    // every green and red check meaningless.
    fx.window.show();
    change(fx.program);
    // The changes edit fields directly, so the signal is emitted by hand for the window to pick
    // them up.
    emit fx.program.lampsChanged();
    // Each lamp is a pair of labels with exactly one visible: "_g" for green, "_r" for red.
    QCOMPARE(fx.child<QLabel>(lamp + "_g")->isVisible(), green);
    QCOMPARE(fx.child<QLabel>(lamp + "_r")->isVisible(), !green);
}

void TestMain::eventListClears()
{
    Fixture fx;
    fx.program.monitor().events().add(QStringLiteral("21 -> Amt 1"));
    fx.program.monitor().events().add(QStringLiteral("22 <- Amt 2"));
    auto* list = fx.child<LineList>(QStringLiteral("lis_event"));
    // rows() reads the lines the LineList shows; both added lines must appear in the order they
    // were added.
    QCOMPARE(rows(*list), (QStringList{QStringLiteral("21 -> Amt 1"), QStringLiteral("22 <- Amt 2")}));
    QTest::mouseClick(fx.child<QPushButton>(QStringLiteral("but_event_clear")), Qt::LeftButton);
    // The button must empty the model as well as the view.
    QCOMPARE(rows(*list), QStringList());
    QVERIFY(fx.program.monitor().events().lines().isEmpty());
    // After clearing, new lines start the list again.
    fx.program.monitor().events().add(QStringLiteral("23 -> Amt 1"));
    QCOMPARE(rows(*list), QStringList{QStringLiteral("23 -> Amt 1")});
}

void TestMain::eventListGetsCallLog()
{
    Fixture fx;
    // With settings.protokoll switched off, the call log must still feed the event list.
    fx.program.settings.protokoll = false;
    auto* list = fx.child<LineList>(QStringLiteral("lis_event"));
    QStringList expected;
    // Terminal index 4 is logged before index 1, with hours 13 and 10, so the expected order shows
    // that lines follow the order of logging, not terminal order.
    for (int i : {4, 1}) {
        cla_teg& t = fx.program.monitor().teg()[static_cast<std::size_t>(i)];
        prepareEndedCall(t, QDateTime(QDate(2003, 3, 1), QTime(9 + i, 15, 0)), QStringLiteral("030%1").arg(i));
        fx.program.monitor().callLog().log_call(t);
        // formatEventListLine supplies the reference text, so the check covers which lines arrive
        // and in what order, not their format.
        expected << formatEventListLine(t);
    }
    QCOMPARE(rows(*list), expected);
}

void TestMain::eventListDropsOldestWithTheModel()
{
    Fixture fx;
    auto* list = fx.child<LineList>(QStringLiteral("lis_event"));
    EventList& events = fx.program.monitor().events();
    // One line past the model's limit, so the view must follow whatever the model drops; the
    // newest line, numbered kMaxLines, must come last.
    for (int i = 0; i < EventList::kMaxLines + 1; ++i)
        events.add(QString::number(i));
    QCOMPARE(rows(*list), events.lines());
    QCOMPARE(events.lines().constLast(), QString::number(EventList::kMaxLines));
}

void TestMain::lineLampShowsColourAtOnce_data()
{
    QTest::addColumn<int>("line");
    QTest::newRow("Amt 1") << 0;
    QTest::newRow("Amt 2") << 1;
}

void TestMain::lineLampShowsColourAtOnce()
{
    QFETCH(int, line);
    Fixture fx;
    fx.window.show();
    const QString lamp = kLineLamps[line];
    const QString other = kLineLamps[1 - line];
    // The lamp starts green (see lampsFollowState), so each step of red, green, red is a real
    // change of colour.
    for (const auto colour : {LineLamps::Colour::Red, LineLamps::Colour::Green, LineLamps::Colour::Red}) {
        fx.program.monitor().lineLamps().setColour(line, colour);
        const bool green = colour == LineLamps::Colour::Green;
        QCOMPARE(fx.child<QLabel>(lamp + "_g")->isVisible(), green);
        QCOMPARE(fx.child<QLabel>(lamp + "_r")->isVisible(), !green);
        // The other line's lamp must stay green throughout, so a colour set for one line cannot
        // leak to the other.
        QVERIFY(fx.child<QLabel>(other + "_g")->isVisible());
        QVERIFY(!fx.child<QLabel>(other + "_r")->isVisible());
    }
}

void TestMain::lineLampBlinks_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<LineLamps::Colour>("before");
    QTest::addColumn<LineLamps::Colour>("after"); // set while it blinks, shown when it stops

    // Each row ends on the colour it did not start with, so the final checks tell the two apart.
    QTest::newRow("Amt 1, free then busy") << 0 << LineLamps::Colour::Green << LineLamps::Colour::Red;
    QTest::newRow("Amt 2, busy then free") << 1 << LineLamps::Colour::Red << LineLamps::Colour::Green;
}

void TestMain::lineLampBlinks()
{
    QFETCH(int, line);
    QFETCH(LineLamps::Colour, before);
    QFETCH(LineLamps::Colour, after);
    Fixture fx;
    fx.window.show();
    LineLamps& model = fx.program.monitor().lineLamps();
    const QString lamp = kLineLamps[line];
    const QString other = kLineLamps[1 - line];
    QLabel* green = fx.child<QLabel>(lamp + "_g");
    QLabel* red = fx.child<QLabel>(lamp + "_r");
    // Each line has its own blink timer, found by name: "tim_anruf_a0" for Amt 1, "tim_anruf_a1"
    // for Amt 2.
    QTimer* pace = fx.child<QTimer>(QStringLiteral("tim_anruf_a%1").arg(line));
    // The spy counts timeouts, so the test can wait for each tick instead of sleeping.
    QSignalSpy ticks(pace, &QTimer::timeout);

    model.setColour(line, before);
    model.setBlinking(line, true);
    // Starting the blink must start the timer at 300 ms; each wait below allows up to 2000 ms for
    // one tick.
    QCOMPARE(pace->interval(), 300);
    // Each tick flips the green image; red shows exactly when green did before.
    auto tick = [&] {
        const bool greenBefore = green->isVisible();
        // QVERIFY and QCOMPARE inside a lambda return only from the lambda, so failures are picked
        // up through QTest::currentTestFailed() in ticksOf and after each call.
        QVERIFY(ticks.wait(2000));
        QCOMPARE(green->isVisible(), !greenBefore);
        QCOMPARE(red->isVisible(), greenBefore);
    };
    auto ticksOf = [&](int n) {
        // Stops early once a tick has failed, so later waits do not pile up timeouts.
        for (int i = 0; i < n && !QTest::currentTestFailed(); ++i)
            tick();
    };
    const bool afterGreen = after == LineLamps::Colour::Green;

    // After an even number of ticks the lamp shows `before`, so taking the
    // new colour underneath the blink would show.
    ticksOf(2);
    if (QTest::currentTestFailed())
        return;
    model.setColour(line, after);
    // setColour during the blink must leave the shown image alone. Trace for Amt 1, green then
    // red: after two ticks green shows, and after this call green still shows.
    QCOMPARE(green->isVisible(), !afterGreen);
    QCOMPARE(red->isVisible(), afterGreen);
    QVERIFY(pace->isActive());

    // Stopping where the blink shows `before` again: the model's colour must come.
    ticksOf(2);
    if (QTest::currentTestFailed())
        return;
    // Two more ticks bring the blink back to its `before` image, as it was before the colour
    // change.
    QCOMPARE(green->isVisible(), !afterGreen);
    // Stopping the blink must show the colour last set in the model, not the blink phase: for Amt
    // 1, green hides and red shows.
    model.setBlinking(line, false);
    QCOMPARE(green->isVisible(), afterGreen);
    QCOMPARE(red->isVisible(), !afterGreen);
    QVERIFY(!pace->isActive());
    // The other lamp stayed green through the whole blink.
    QVERIFY(fx.child<QLabel>(other + "_g")->isVisible());
}

void TestMain::protokollShowsCallsWhileOpen()
{
    Fixture fx;
    fx.program.settings.protokoll = false;
    fx.window.show();
    // teg() is indexed from 0, and index 0 appears as terminal 21 in the expected row "21: Büro".
    auto& calls = fx.program.monitor().teg();
    // Three calls at 10:00, 10:01 and 10:02 dialling "00", "01" and "02", so each row can be told
    // apart.
    for (int i = 0; i < 3; ++i)
        prepareEndedCall(calls[static_cast<std::size_t>(i)], QDateTime(QDate(2003, 3, 1), QTime(10, i, 0)),
                         QStringLiteral("0%1").arg(i));
    auto rowsShown = [](QTreeWidget* list) {
        QList<QStringList> shown;
        for (int row = 0; row < list->topLevelItemCount(); ++row) {
            QStringList texts;
            for (int c = 0; c < list->columnCount(); ++c)
                texts << list->topLevelItem(row)->text(c);
            shown << texts;
        }
        return shown;
    };
    // The parts of the call-log line, each in its column.
    auto row = [](const cla_teg& call) {
        // Built from the same fields the call log uses, with terminal and alias joined as in "21:
        // Büro", in the order of the headings checked below.
        const CallLogFields f = callLogFields(call, callLogLocale());
        return QStringList{f.date, f.time, f.terminal + QStringLiteral(": ") + f.alias, f.duration, f.direction,
                           f.cost, f.wahl};
    };

    fx.child<QAction>(QStringLiteral("mnue_protokoll"))->trigger();
    QPointer<QWidget> window = fx.child<QWidget>(QStringLiteral("frm_protokoll"));
    auto* list = window->findChild<QTreeWidget*>(QStringLiteral("lis_protokoll"));
    QVERIFY(list);
    // The list font must line up narrow and wide characters; see linesUp.
    QVERIFY(linesUp(list->font()));
    QStringList headings;
    for (int c = 0; c < list->columnCount(); ++c)
        headings << list->headerItem()->text(c);
    QCOMPARE(headings, QStringList({"Datum", "Start", "Gerät", "Dauer", "Richtung", "Kosten", "Wahl"}));
    // A freshly opened window shows no rows; rows come only from calls logged while it is open.
    QVERIFY(rowsShown(list).isEmpty());

    fx.program.monitor().callLog().log_call(calls[0]);
    QCOMPARE(rowsShown(list), QList<QStringList>{row(calls[0])});
    // The exact text pins the format: dotted date, 00:05:23 for 323 s, "Out" for dir true, the
    // cost with a decimal comma, and the dialled "00".
    QCOMPARE(rowsShown(list).front().join(QLatin1Char('|')),
             QStringLiteral("01.03.2003|10:00:00|21: Büro|00:05:23|Out|00,36|00"));

    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("but_close")), Qt::LeftButton);
    // The close button must delete the window; the pointer going null proves it.
    QTRY_VERIFY(window.isNull());
    fx.program.monitor().callLog().log_call(calls[1]); // ends while closed: not shown later

    fx.child<QAction>(QStringLiteral("mnue_protokoll"))->trigger();
    // Looked up again, since the old list went with the deleted window.
    list = fx.child<QTreeWidget>(QStringLiteral("lis_protokoll"));
    // The call logged while the window was closed does not appear in the new window.
    QVERIFY(rowsShown(list).isEmpty());
    fx.program.monitor().callLog().log_call(calls[2]);
    QCOMPARE(rowsShown(list), QList<QStringList>{row(calls[2])});
}

void TestMain::protokollColumnsHoldTheWidestCall()
{
    Fixture fx;
    fx.program.settings.protokoll = false;
    fx.window.show();
    // Index 7 is terminal 28, the same widest terminal number the grid test uses.
    cla_teg& call = fx.program.monitor().teg()[7];
    prepareEndedCall(call, QDateTime(QDate(2026, 12, 28), QTime(23, 58, 58)), QStringLiteral("09876543210987654321"));
    call.alias = QStringLiteral("Geschäftsführung Zimmer"); // the line keeps 15 of its 23 characters
    // 86399 s, shown as 23:59:59, the longest duration below one day.
    call.dauer = 23 * 3600 + 59 * 60 + 59;
    // The dearest call: every unit the counter holds at the highest factor, negative.
    call.kfaktor = Currency::fromUnits(-1000);
    call.kostensav = 0;
    call.kosten = 65535;
    fx.child<QAction>(QStringLiteral("mnue_protokoll"))->trigger();
    auto* list = fx.child<QAbstractItemView>(QStringLiteral("lis_protokoll"));
    // Logged after the window has opened, so the row appears in it.
    fx.program.monitor().callLog().log_call(call);

    // Nothing of the row is cut: each text gets the room the view finds it
    // needs, and the row fits the list without scrolling sideways.
    const QAbstractItemModel& model = *list->model();
    for (int c = 0; c < model.columnCount(); ++c) {
        const QModelIndex cell = model.index(0, c);
        const QString text = cell.data().toString();
        // Each cell must be at least as wide as the view says its content needs, and must end
        // inside the viewport.
        QVERIFY2(list->visualRect(cell).width() >= list->sizeHintForIndex(cell).width(), qPrintable(text));
        QVERIFY2(list->visualRect(cell).right() < list->viewport()->width(), qPrintable(text));
    }
    QVERIFY(!list->horizontalScrollBar()->isVisible());

    // Each part sits in its column, under a heading that is as wide as the column.
    auto* columns = qobject_cast<QTreeWidget*>(list);
    // If the view is not a QTreeWidget, the column checks below cannot run, so the test fails with
    // a reason.
    QVERIFY2(columns, "the parts of the call are not in columns under headings");
    // Column 5 is the cost, following the heading order Datum, Start, Gerät, Dauer, Richtung,
    // Kosten, Wahl.
    QCOMPARE(columns->topLevelItem(0)->text(5), QStringLiteral("-65535000,00"));
    for (int c = 0; c < columns->columnCount(); ++c) {
        // Headings must fit too: no column may be narrower than its header section's size hint.
        QVERIFY2(columns->columnWidth(c) >= columns->header()->sectionSizeHint(c),
                 qPrintable(columns->headerItem()->text(c)));
    }
}

void TestMain::menuCommand_data()
{
    QTest::addColumn<QString>("name");
    // The answers are handed to the fake prompts in order; an empty list means the entry must ask
    // nothing.
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QString>("question"); // checked when not empty
    QTest::addColumn<Reference>("reference"); // sends what the entry must send
    QTest::addColumn<QString>("message"); // the one message shown, if any

    // A null reference means the entry must send no bytes at all.
    const Reference none = nullptr;
    const Reference baseConfig = [](Program& p) { p.befehle().lies_konf_anlage(); };
    const Reference eg = [](Program& p) { p.befehle().lies_konf_eg(); };
    const Reference kosten = [](Program& p) { p.befehle().lies_kosten(); };
    const Reference eeprom = [](Program& p) { p.befehle().schreibe_eeprom(); };
    // The dialog entries must read their data only if it has never been read, so the reference
    // makes the same conditional read.
    const Reference anlageOnce = [](Program& p) { p.readBaseConfigIfNeverRead(); };
    const Reference egOnce = [](Program& p) { p.readTerminalConfigIfNeverRead(); };
    const QString writeAnlage = QStringLiteral("Anlagendaten zur TK-Anlage übertragen?");
    const QString writeEg = QStringLiteral("Endgerätedaten zur TK-Anlage übertragen?");
    const Reference writeAnlageRef = [](Program& p) { p.config().baseConfig.schreibe_konf_anlage(); };
    const Reference writeEgRef = [](Program& p) { p.config().terminalConfig.schreibe_konf_eg(); };
    const Reference dayNight = [](Program& p) { p.befehle().lies_tagnacht(); };
    // The test's PBX never answers, so nothing was read that could be written.
    const QString anlageUnread = QStringLiteral(
        "Die Anlagenkonfiguration wurde noch nicht von der TK-Anlage gelesen. Sie kann deshalb nicht geschrieben werden.");
    const QString egUnread = QStringLiteral(
        "Die Endgerätekonfiguration wurde noch nicht von der TK-Anlage gelesen. Sie kann deshalb nicht geschrieben werden.");

    QTest::newRow("direct base read") << "mnue_konfig_anlage_read" << QList<bool>{} << QString() << baseConfig << QString();
    QTest::newRow("direct terminal read") << "mnue_konfig_eg_read" << QList<bool>{} << QString() << eg << QString();
    QTest::newRow("direct charges read") << "mnue_kosten_read" << QList<bool>{} << QString() << kosten << QString();
    QTest::newRow("EEPROM yes") << "mnue_eeprom" << QList<bool>{true} << QString() << eeprom << QString();
    QTest::newRow("EEPROM no") << "mnue_eeprom" << QList<bool>{false} << QString() << none << QString();
    // A yes both sends what schreibe_konf_anlage sends and shows the not-yet-read message; a no
    // sends nothing and shows nothing.
    QTest::newRow("write base yes") << "mnue_konfig_anlage_write" << QList<bool>{true} << writeAnlage << writeAnlageRef << anlageUnread;
    QTest::newRow("write base no") << "mnue_konfig_anlage_write" << QList<bool>{false} << writeAnlage << none << QString();
    QTest::newRow("write terminals yes") << "mnue_konfig_eg_write" << QList<bool>{true} << writeEg << writeEgRef << egUnread;
    QTest::newRow("write terminals no") << "mnue_konfig_eg_write" << QList<bool>{false} << writeEg << none << QString();
    QTest::newRow("base dialog") << "mnue_konfig_anlage" << QList<bool>{} << QString() << anlageOnce << QString();
    QTest::newRow("terminal dialog") << "mnue_konfig_eg" << QList<bool>{} << QString() << egOnce << QString();
    // Diversions and call waiting read the terminal configuration first, like the terminal dialog.
    QTest::newRow("diversions") << "mnue_konfig_uml" << QList<bool>{} << QString() << egOnce << QString();
    QTest::newRow("call waiting") << "mnue_konfig_anklopfen" << QList<bool>{} << QString() << egOnce << QString();
    QTest::newRow("day/night") << "mnue_konfig_tagnacht" << QList<bool>{} << QString() << dayNight << QString();
    QTest::newRow("charges") << "mnue_kosten" << QList<bool>{} << QString() << kosten << QString();
    // Windows that only show data must send nothing when opened.
    QTest::newRow("debug raw") << "mnue_debugraw" << QList<bool>{} << QString() << none << QString();
    QTest::newRow("debug text") << "mnue_debugklar" << QList<bool>{} << QString() << none << QString();
    QTest::newRow("log") << "mnue_protokoll" << QList<bool>{} << QString() << none << QString();
    QTest::newRow("terminals") << "mnue_endgeraete" << QList<bool>{} << QString() << none << QString();
}

void TestMain::menuCommand()
{
    QFETCH(QString, name);
    QFETCH(QList<bool>, answers);
    QFETCH(QString, question);
    QFETCH(Reference, reference);
    QFETCH(QString, message);
    Fixture fx;
    // Answers are queued before the trigger, because the questions are answered from this queue
    // while the entry runs.
    for (bool a : answers)
        fx.prompts.answers.push_back(a);

    fx.child<QAction>(name)->trigger();
    // Copied at once, because the reference run below clears and reuses the same buffer.
    const QByteArray sent = fx.device.written;

    if (answers.isEmpty()) {
        QVERIFY(fx.prompts.questions.isEmpty());
    } else {
        // Every queued answer must have been used; one left over means the entry asked fewer
        // questions than expected.
        QVERIFY2(fx.prompts.answers.empty(), "the entry did not ask");
        if (!question.isEmpty())
            QCOMPARE(fx.prompts.questions, QStringList{question});
    }
    if (!message.isEmpty())
        QCOMPARE(fx.prompts.messages, QStringList{message});
    else
        QVERIFY(fx.prompts.messages.isEmpty());

    QByteArray expected;
    // The expected bytes come from running the reference on the same program, so no protocol bytes
    // are written into the test; the reference must send something, or the comparison would prove
    // nothing.
    if (reference) {
        fx.device.written.clear();
        reference(fx.program);
        expected = fx.device.written;
        QVERIFY(!expected.isEmpty());
    }
    // Hex with spaces gives a readable byte-by-byte difference on failure; two empty arrays match
    // for entries that must send nothing.
    QCOMPARE(sent.toHex(' '), expected.toHex(' '));
}

void TestMain::buttonsRead_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<Reference>("reference");
    QTest::newRow("base") << "but_konf_anl" << Reference([](Program& p) { p.butKonfAnlClicked(); });
    QTest::newRow("terminals") << "but_konf_eg" << Reference([](Program& p) { p.butKonfEgClicked(); });
}

void TestMain::buttonsRead()
{
    QFETCH(QString, button);
    QFETCH(Reference, reference);
    Fixture fx;
    // The click and the matching Program slot must send identical, non-empty bytes.
    QTest::mouseClick(fx.child<QPushButton>(button), Qt::LeftButton);
    const QByteArray sent = fx.device.written;
    fx.device.written.clear();
    reference(fx.program);
    QVERIFY(!sent.isEmpty());
    QCOMPARE(sent.toHex(' '), fx.device.written.toHex(' '));
}

void TestMain::windowsOpenOnce_data()
{
    QTest::addColumn<Opener>("open");
    QTest::addColumn<QString>("className");
    QTest::newRow("options") << openOptions << "tarvo::frm_optionen";
    QTest::newRow("log") << openProtokoll << "tarvo::frm_protokoll";
    QTest::newRow("terminals") << openEg << "tarvo::frm_eg";
    QTest::newRow("terminal status") << openEgStatus << "tarvo::frm_egstatus";
    QTest::newRow("base configuration") << openKonfigAnl << "tarvo::frm_konfiganl";
    QTest::newRow("debug raw") << openDebugRaw << "tarvo::frm_debugraw";
    QTest::newRow("service") << openService << "tarvo::frm_service";
    QTest::newRow("day/night, clicked twice during its query") << openTagNachtTwice << "tarvo::frm_konfigtagnacht";
    QTest::newRow("appointments") << openTermine << "tarvo::frm_termin_sel";
}

void TestMain::windowsOpenOnce()
{
    QFETCH(Opener, open);
    QFETCH(QString, className);
    // Kept in a named QByteArray so the char pointer passed to openWindows stays valid for the
    // whole test.
    const QByteArray cls = className.toLatin1();
    Fixture fx;
    fx.window.show();
    // Opening twice in a row must still leave a single window.
    open(fx);
    open(fx);
    QList<QWidget*> windows = openWindows(fx, cls.constData());
    QCOMPARE(windows.size(), 1);
    QPointer<QWidget> first = windows.front();
    QVERIFY(first->isVisible());
    QVERIFY(!first->isModal());

    // Closing discards it; the next opening makes a new, visible one.
    first->close();
    // The window must be deleted on close, so the next opening cannot reuse a stale one.
    QTRY_VERIFY(first.isNull());
    open(fx);
    windows = openWindows(fx, cls.constData());
    QCOMPARE(windows.size(), 1);
    QVERIFY(windows.front()->isVisible());
}

void TestMain::windowFrames_data()
{
    QTest::addColumn<Opener>("open");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QSize>("size"); // none: as large as its contents need
    QTest::addColumn<QStringList>("timers"); // name=interval in ms, running while open

    QTest::newRow("log") << openProtokoll << "frm_protokoll" << "Protokoll" << QSize() << QStringList{};
    QTest::newRow("terminals") << openEg << "frm_eg" << "Endgeräte" << QSize()
                               << QStringList{"tim_update=500", "tim_clear=60000"};
    // Fixed-size windows list their size in pixels; those given QSize() must match their size
    // hint.
    QTest::newRow("terminal status") << openEgStatus << "frm_egstatus" << "egt-Status" << QSize(168, 243)
                                     << QStringList{"Timer1=500"};
    QTest::newRow("debug raw") << openDebugRaw << "frm_debugraw" << "Anlagenmeldungen" << QSize(420, 460)
                               << QStringList{};
    QTest::newRow("debug text") << openDebugKlar << "frm_debugklar" << "Anlagenmeldungen - Klartext"
                                << QSize(420, 460) << QStringList{};
    QTest::newRow("service") << openService << "frm_service" << "Servicemode" << QSize(760, 560) << QStringList{};
}

void TestMain::windowFrames()
{
    QFETCH(Opener, open);
    QFETCH(QString, name);
    QFETCH(QString, title);
    QFETCH(QSize, size);
    QFETCH(QStringList, timers);
    Fixture fx;
    fx.window.show();
    open(fx);
    auto* w = fx.child<QWidget>(name);
    QVERIFY(w->isWindow());
    QVERIFY(w->isVisible());
    QCOMPARE(w->windowTitle(), title);
    // An invalid QSize in the data means the window must be exactly its size hint.
    QCOMPARE(w->size(), size.isValid() ? size : w->sizeHint());
    // Equal minimum and maximum sizes mean the user cannot resize the window.
    QCOMPARE(w->minimumSize(), w->maximumSize());
    QVERIFY(!(w->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    for (const QString& timer : timers) {
        // Each entry is split at '=' into object name and interval, so "tim_update=500" means
        // tim_update runs every 500 ms.
        const QStringList parts = timer.split(QLatin1Char('='));
        auto* t = w->findChild<QTimer*>(parts[0]);
        QVERIFY2(t, qPrintable(parts[0]));
        QVERIFY(t->isActive());
        QCOMPARE(t->interval(), parts[1].toInt());
    }
}

void TestMain::shownCentredAndFixed()
{
    Fixture fx;
    // false shows the window normally; shownMinimisedAndRestored passes true.
    fx.window.showMainWindow(false);
    QVERIFY(fx.window.isVisible());
    QVERIFY(!fx.window.isMinimized());
    QCOMPARE(fx.window.minimumSize(), fx.window.maximumSize());
    QVERIFY(!(fx.window.windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(fx.window.windowTitle(), QStringLiteral("Tarvo"));
    QVERIFY(!fx.window.windowIcon().isNull());
    // Both icon sizes must be present, for small and large renderings.
    for (const int size : {48, 256})
        QVERIFY2(fx.window.windowIcon().availableSizes().contains(QSize(size, size)), qPrintable(QString::number(size)));
    // The frame centre may lie at most 2 px, x plus y, from the centre of the screen's available
    // area, leaving room for rounding.
    const QPoint offset = fx.window.frameGeometry().center() - fx.window.screen()->availableGeometry().center();
    QVERIFY2(offset.manhattanLength() <= 2, qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
}

void TestMain::shownMinimisedAndRestored()
{
    Fixture fx;
    fx.window.showMainWindow(true);
    QVERIFY(fx.window.isMinimized());
    // The tray's restore entry must bring the window back from minimised.
    fx.child<QAction>(QStringLiteral("mPopRestore"))->trigger();
    QVERIFY(fx.window.isVisible());
    QVERIFY(!fx.window.isMinimized());
}

void TestMain::closeShutsDownOnceAndClosesOurWindows()
{
    Fixture fx;
    fx.window.showMainWindow(false);
    fx.child<QAction>(QStringLiteral("mnue_optionen"))->trigger();
    // QPointer notices if closing the main window deletes the options window.
    QPointer<frm_optionen> options = fx.window.findChild<frm_optionen*>();
    QVERIFY(options && options->isVisible());

    // close() returning true means the close event was accepted.
    QVERIFY(fx.window.close());
    QVERIFY(!fx.window.isVisible());
    // The options window may be deleted or merely hidden; either passes.
    QVERIFY(!options || !options->isVisible());
    QVERIFY(!fx.device.isOpen());
    const QByteArray afterFirst = fx.device.written;
    QVERIFY(!afterFirst.isEmpty()); // shutdown left diagnostic mode

    // A second close event, sent directly, must still be accepted but repeat none of the shutdown:
    // no new bytes and no messages.
    QCloseEvent again;
    QCoreApplication::sendEvent(&fx.window, &again);
    QVERIFY(again.isAccepted());
    QCOMPARE(fx.device.written, afterFirst);
    QVERIFY(fx.prompts.messages.isEmpty()); // a second port close would complain
}

void TestMain::endEntryClosesAndShutsDown()
{
    Fixture fx;
    fx.window.showMainWindow(false);
    // The menu entry must both hide the window and close the port.
    fx.child<QAction>(QStringLiteral("mnue_ende"))->trigger();
    QVERIFY(!fx.window.isVisible());
    QVERIFY(!fx.device.isOpen());
}

// "Ende" when the port never opened (or the line has gone): the shutdown
// goes through without a box that someone would have to click away.
void TestMain::endWithThePortNeverOpenSaysNothing()
{
    Fixture fx;
    // The port is closed before the window shows, so the shutdown finds it never open.
    fx.device.close();
    fx.window.showMainWindow(false);
    fx.child<QAction>(QStringLiteral("mnue_ende"))->trigger();
    QVERIFY(!fx.window.isVisible());
    // No message of any kind may be shown.
    QCOMPARE(fx.prompts.messages, QStringList());
}

// A device that is not there: the options open on their "COM" tab, "OK"
// tries again, "Abbrechen" ends the start-up.
void TestMain::unusablePortAsksOnTheComTabUntilCancelled()
{
    Fixture fx;
    {
        // Scoped so the QSettings object is destroyed, writing the values to the store file,
        // before startup reads them.
        QSettings stored(fx.store.location(), QSettings::IniFormat);
        stored.setValue(QStringLiteral("ComPort"), QStringLiteral("1"));
        // The device path points inside fx.dir.
        stored.setValue(QStringLiteral("ComDevice"), fx.dir.filePath(QStringLiteral("ttyUSB7")));
    }
    fx.device.close();
    // The fake port reports a failed open until the handler below sets ok.
    fx.device.openResult = {false, true, QStringLiteral("No such file or directory"), {}, false, {}};
    QStringList tabsShown;
    QTimer answer;
    answer.setInterval(20);
    // Polls every 20 ms for the options dialog that startup shows modally; ticks while no such
    // dialog is active are ignored.
    connect(&answer, &QTimer::timeout, &fx.window, [&] {
        auto* options = qobject_cast<frm_optionen*>(QApplication::activeModalWidget());
        if (!options)
            return;
        const auto* tabs = options->findChild<QTabWidget*>(QStringLiteral("sstab"));
        tabsShown << tabs->tabText(tabs->currentIndex());
        // A start-up that ignored Abbrechen would ask for ever: let it go on.
        if (tabsShown.size() > 2)
            fx.device.openResult.ok = true;
        // On the first showing OK is clicked, so startup tries the port again and asks again; on
        // the second, Abbrechen, which must end start-up.
        const char* button = tabsShown.size() == 1 ? "okbutton" : "cancelbutton";
        QTest::mouseClick(options->findChild<QAbstractButton*>(QString::fromLatin1(button)), Qt::LeftButton);
    });
    answer.start();

    // startup returns false when cancelled; the timer does the clicking while it waits.
    QVERIFY(!fx.program.startup(fx.window));
    // The dialog appears exactly twice, both times on the COM tab.
    QCOMPARE(tabsShown, (QStringList{QStringLiteral("COM"), QStringLiteral("COM")}));
    // Two messages in all; only the start of the first is checked.
    QCOMPARE(fx.prompts.messages.size(), 2);
    QVERIFY2(fx.prompts.messages[0].startsWith(QStringLiteral(" 8002: Die Gerätedatei ")),
             qPrintable(fx.prompts.messages[0]));
    // A cancelled start-up leaves the main window hidden.
    QVERIFY(!fx.window.isVisible());
}

QTEST_MAIN(TestMain)
#include "test_ui_main.moc"
