// The history writer and its spool: every finished call reaches the store
// once and in order, whatever the store does and whenever the program dies.
#include "call_spool.h"
#include "controlled_store.h"
#include "file_call_store.h"
#include "history_records.h"
#include "history_writer.h"
#include "spool_line.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <memory>

using namespace tarvo;

namespace {

// Upper bound for every poll and signal wait in these tests; when it runs out, the wait returns
// false and the QVERIFY around it fails instead of hanging.
constexpr int kLongWaitMs = 60000;
// Short, so the tests see several retries without waiting seconds for them.
constexpr RetryDelays kQuickRetries{20, 200};

// Builds a writer on folder with the quick retry delays and starts it before handing it back.
// Tests that must connect a QSignalSpy before start() build their writer themselves.
std::unique_ptr<HistoryWriter> startedWriter(const QString& folder, CallStoreFactory factory)
{
    auto writer = std::make_unique<HistoryWriter>(folder, std::move(factory), kQuickRetries);
    writer->start();
    return writer;
}

// Keeps the order of the records, so comparing the result with range() checks order and duplicates
// in one go.
QList<qint64> callNumbers(const QList<CallRecord>& records)
{
    QList<qint64> numbers;
    for (const CallRecord& r : records)
        numbers << callNumber(r);
    return numbers;
}

// Both ends are included: range(0, 319) gives 320 numbers. When first is past last the list is
// empty.
QList<qint64> range(qint64 first, qint64 last)
{
    QList<qint64> numbers;
    for (qint64 n = first; n <= last; ++n)
        numbers << n;
    return numbers;
}

// A file that cannot be opened reads as empty, so a missing file compares equal to an empty one.
// The checks on the set-aside file and on the emptied spool rely on this.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QVERIFY and QCOMPARE return from this void helper only; the calling test goes on but is already
// marked failed.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The serial and the call number are the same here, and the line ends in its newline, so several
// of these can be joined into a spool.
QByteArray spoolLine(qint64 serial)
{
    return toSpoolLine({serial, numberedCall(serial)});
}

// Uses >= so that stores beyond count do not stall the wait; the exact list is compared afterwards
// by each caller.
bool storedAtLeast(const StoreControl& control, qsizetype count)
{
    return QTest::qWaitFor([&] { return control.storedRecords().size() >= count; }, kLongWaitMs);
}

// The numbered calls a FileCallStore in folder holds, in the order it took them.
QList<qint64> fileStoreNumbers(const QString& folder)
{
    QList<qint64> numbers;
    // Reads store.jsonl, the file a FileCallStore on this folder writes.
    for (const SpoolEntry& e : FileCallStore::read(QDir(folder).filePath(QStringLiteral("store.jsonl"))))
        numbers << callNumber(e.record);
    return numbers;
}

// A spool_kill_helper run, killed with SIGKILL once it has added `count` calls.
// Gives the calls whose add() had returned.
QList<qint64> runAndKill(const QString& folder, qint64 first, const char* store, int count)
{
    QProcess helper;
    // The helper's stderr goes straight to the test's stderr. Its stdout stays in the pipe, where
    // the "added" lines are read.
    helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The helper gets the folder, the number of its first call and the kind of store to use.
    helper.start(QStringLiteral(TARVO_SPOOL_KILL_HELPER),
                 {folder, QString::number(first), QString::fromLatin1(store)});
    QByteArray output;
    // Polls until count lines have come or the helper has ended by itself. The kill follows in
    // either case, so the helper may add more calls between the last read and the signal.
    const bool enough = QTest::qWaitFor(
        [&] {
            output += helper.readAllStandardOutput();
            // Every newline is counted, not only those of "added" lines.
            return output.count('\n') >= count || helper.state() == QProcess::NotRunning;
        },
        kLongWaitMs);
    ::kill(static_cast<pid_t>(helper.processId()), SIGKILL);
    helper.waitForFinished(kLongWaitMs);
    // Only a warning: the callers judge the run by how many calls came back.
    if (!enough || helper.exitStatus() != QProcess::CrashExit)
        qWarning() << "the helper did not run until killed:" << helper.exitCode();
    // Picks up what the helper wrote between the last poll and its death.
    output += helper.readAllStandardOutput();
    QList<qint64> added;
    // Only whole lines: one cut by the kill may have lost digits.
    QList<QByteArray> lines = output.split('\n');
    // The piece after the last newline is empty when the output ends in a newline, and a cut line
    // otherwise; either way it is dropped. Empty output splits into one empty piece, which leaves
    // the list empty.
    lines.removeLast();
    // mid(6) skips the six characters of "added "; toLongLong gives 0 for text that is no number.
    for (const QByteArray& line : lines)
        if (line.startsWith("added "))
            added << line.mid(6).toLongLong();
    return added;
}

} // namespace

class TestHistoryWriter : public QObject {
    Q_OBJECT

private slots:
    void spoolLineKeepsEveryField_data();
    void spoolLineKeepsEveryField();
    void damagedSpoolLineIsRefused_data();
    void damagedSpoolLineIsRefused();
    void recordsReachTheStoreInOrderOnce();
    void failingStoreIsToldOnceAndCatchesUp_data();
    void failingStoreIsToldOnceAndCatchesUp();
    void spoolOfAnEarlierRunGoesFirst();
    void spoolLeftBehind_data();
    void spoolLeftBehind();
    void spoolThatCannotBeWrittenStillStores();
    void addDoesNotWaitForASlowStore();
    void shutdownDoesNotWaitForAHangingStore();
    void killedWhileTheStoreHangs();
    void killedAtAnyMoment();
};

// Each row is a record with fields at their edges, which must survive the trip through a spool
// line unchanged.
void TestHistoryWriter::spoolLineKeepsEveryField_data()
{
    QTest::addColumn<CallRecord>("record");
    QTest::newRow("outgoing") << numberedCall(0);
    QTest::newRow("missed, with the terminals that rang") << numberedCall(3);

    CallRecord berlin = numberedCall(1);
    // July in this zone is summer time, so the offset check in spoolLineKeepsEveryField covers a
    // non-standard offset.
    const QTimeZone zone("Europe/Berlin");
    // Begin and end fall on different dates.
    berlin.begin = QDateTime(QDate(2026, 7, 14), QTime(23, 59, 58), zone);
    berlin.end = QDateTime(QDate(2026, 7, 15), QTime(0, 0, 3), zone);
    QTest::newRow("summer time, across midnight") << berlin;

    CallRecord awkward = numberedCall(2);
    // Quote, semicolon, line break, tab, backslash and non-ASCII characters in one alias; the line
    // break must be escaped, since the line may hold only its final newline.
    awkward.alias = QStringLiteral("Chef \"Süd\";\nZimmer 2\t\\ ß€");
    // A null number, not just an empty one.
    awkward.number = QString();
    awkward.site = QStringLiteral("Hamburg-Altona Lager 3");
    QTest::newRow("quotes, line break and umlauts in the alias") << awkward;

    CallRecord extreme = numberedCall(5);
    extreme.cost = Currency::max();
    extreme.durationSeconds = 400LL * 24 * 3600;
    extreme.units = 2147483647;
    // A null end, for a call whose end is not known.
    extreme.end = QDateTime();
    QTest::newRow("largest cost, no end known") << extreme;

    CallRecord negative = numberedCall(6);
    // A raw cost below zero.
    negative.cost = Currency::fromRaw(-35'000);
    // Eight terminals, 21 to 28.
    negative.rang = {21, 22, 23, 24, 25, 26, 27, 28};
    QTest::newRow("a refund, every terminal rang") << negative;
}

void TestHistoryWriter::spoolLineKeepsEveryField()
{
    QFETCH(CallRecord, record);
    // Serial 4711 goes with every record, so only the record differs between rows.
    const QByteArray line = toSpoolLine({4711, record});
    // Exactly one newline and at the end: the spool is read line by line, so a break inside the
    // record would split it.
    QCOMPARE(line.count('\n'), 1);
    QVERIFY(line.endsWith('\n'));
    const std::optional<SpoolEntry> back = fromSpoolLine(line);
    QVERIFY(back);
    QCOMPARE(back->serial, 4711);
    QCOMPARE(back->record, record);
    // QDateTime equality compares moments only, so the offset of begin needs its own check.
    QCOMPARE(back->record.begin.offsetFromUtc(), record.begin.offsetFromUtc());
}

void TestHistoryWriter::damagedSpoolLineIsRefused_data()
{
    // trimmed() drops the newline. The next line proves that the untouched line is accepted, so
    // each row below fails for its own edit only.
    const QByteArray good = spoolLine(7).trimmed();
    QVERIFY(fromSpoolLine(good));
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("cut in half") << good.left(good.size() / 2);
    QTest::newRow("cut before the closing brace") << good.chopped(1);
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not JSON") << QByteArray("Anruf 21 um 14:05");
    QTest::newRow("a JSON array") << QByteArray("[1,2,3]");
    // Each edit works on a copy of good. If the text to replace were absent, the copy would stay a
    // valid line and the row would fail.
    QTest::newRow("unknown kind") << QByteArray(good).replace("\"verpasst\"", "\"fax\"");
    QTest::newRow("no serial") << QByteArray(good).replace("\"serial\"", "\"seriel\"");
    // Serial zero is refused, like a missing serial.
    QTest::newRow("serial zero") << QByteArray(good).replace("\"serial\":7", "\"serial\":0");
    // A cost is taken only as a whole number of raw units.
    QTest::newRow("cost with a fraction") << QByteArray(good).replace("\"cost\":8400", "\"cost\":8400.5");
    QTest::newRow("no begin") << QByteArray(good).replace("\"begin\":\"2026", "\"begin\":\"x2026");
}

void TestHistoryWriter::damagedSpoolLineIsRefused()
{
    QFETCH(QByteArray, line);
    QVERIFY(!fromSpoolLine(line));
}

void TestHistoryWriter::recordsReachTheStoreInOrderOnce()
{
    QTemporaryDir dir;
    auto control = std::make_shared<StoreControl>();
    auto writer = startedWriter(dir.path(), ControlledStore::factory(control));
    // The first 300 go in with no event processing between them, so they can pile up before the
    // writer's thread hands them over.
    for (qint64 n = 0; n < 300; ++n)
        writer->add(numberedCall(n));
    QVERIFY(storedAtLeast(*control, 300));
    // The last 20 go in one at a time, with events processed between them.
    for (qint64 n = 300; n < 320; ++n) {
        writer->add(numberedCall(n));
        QCoreApplication::processEvents();
    }
    QVERIFY(storedAtLeast(*control, 320));
    // Ends the run before the store's list and the spool files are read.
    writer.reset();

    const QList<CallRecord> stored = control->storedRecords();
    QCOMPARE(callNumbers(stored), range(0, 319));
    // A whole record, not only its number, must arrive as it was added.
    QCOMPARE(stored.at(3), numberedCall(3));
    // All stored: the marker has passed every line and the spool is empty.
    CallSpool spool(dir.path());
    // Serials start at 1, so the 320 calls had serials 1 to 320 and the marker holds the serial of
    // the last one stored.
    QCOMPARE(readFile(spool.markerPath()).trimmed(), QByteArray("320"));
    QCOMPARE(readFile(spool.spoolPath()), QByteArray());
}

void TestHistoryWriter::failingStoreIsToldOnceAndCatchesUp_data()
{
    QTest::addColumn<bool>("cannotOpen");
    QTest::newRow("the store refuses the records") << false;
    QTest::newRow("the store cannot be opened") << true;
}

void TestHistoryWriter::failingStoreIsToldOnceAndCatchesUp()
{
    QFETCH(bool, cannotOpen);
    // Points at one of the two StoreControl flags, so the same body tests both faults.
    bool StoreControl::*const fault = cannotOpen ? &StoreControl::cannotOpen : &StoreControl::refuses;
    QTemporaryDir dir;
    auto control = std::make_shared<StoreControl>();
    control->set(fault, true);
    auto writer = std::make_unique<HistoryWriter>(dir.path(), ControlledStore::factory(control), kQuickRetries);
    // Connected before start(), so no early notice is missed.
    QSignalSpy failed(writer.get(), &HistoryWriter::storeFailed);
    QSignalSpy back(writer.get(), &HistoryWriter::storeBack);
    writer->start();

    for (qint64 n = 0; n < 50; ++n) {
        writer->add(numberedCall(n));
        QCoreApplication::processEvents();
    }
    // Exactly one notice, however many adds and attempts fail.
    QVERIFY(QTest::qWaitFor([&] { return failed.size() == 1; }, kLongWaitMs));
    // Several attempts, still one notice.
    QVERIFY(QTest::qWaitFor([&] { return control->openCount() >= 5; }, kLongWaitMs));
    QCOMPARE(failed.size(), 1);
    // The notice carries a non-empty text as its first argument.
    QVERIFY(!failed.at(0).at(0).toString().isEmpty());
    QCOMPARE(back.size(), 0);
    // Nothing reaches the store while the fault lasts.
    QVERIFY(control->storedRecords().isEmpty());

    // Clearing the fault must bring one storeBack, the 50 waiting calls, and then a new call
    // straight after them.
    control->set(fault, false);
    QVERIFY(back.wait(kLongWaitMs));
    QVERIFY(storedAtLeast(*control, 50));
    writer->add(numberedCall(50));
    QVERIFY(storedAtLeast(*control, 51));
    writer.reset();
    // After all the failed attempts every call is there once and in order.
    QCOMPARE(callNumbers(control->storedRecords()), range(0, 50));
    QCOMPARE(failed.size(), 1);
    QCOMPARE(back.size(), 1);
}

// The first run's store refuses everything, so all five calls stay in the spool for the second
// run.
void TestHistoryWriter::spoolOfAnEarlierRunGoesFirst()
{
    QTemporaryDir dir;
    QList<CallRecord> first;
    for (qint64 n : {0, 1, 2, 3, 5})
        first << numberedCall(n);
    // A quote and a line break in the alias, written to and read back from the spool.
    first[2].alias = QStringLiteral("Empfang \"Nord\"\nmit Zeilenumbruch");
    // A wall time that occurs twice in this zone, when clocks go back in autumn; the second run
    // must give back the same begin.
    first[3].begin = QDateTime(QDate(2026, 10, 25), QTime(2, 30, 0), QTimeZone("Europe/Berlin"));
    {
        auto down = std::make_shared<StoreControl>();
        down->set(&StoreControl::refuses, true);
        auto writer = std::make_unique<HistoryWriter>(dir.path(), ControlledStore::factory(down), kQuickRetries);
        QSignalSpy failed(writer.get(), &HistoryWriter::storeFailed);
        writer->start();
        for (const CallRecord& r : first)
            writer->add(r);
        // Ensures the refused attempt happened before the block ends and the writer is destroyed.
        QVERIFY(failed.wait(kLongWaitMs));
    }

    auto control = std::make_shared<StoreControl>();
    auto writer = startedWriter(dir.path(), ControlledStore::factory(control));
    writer->add(numberedCall(100));
    writer->add(numberedCall(101));
    // Seven: the five left behind plus the two new ones.
    QVERIFY(storedAtLeast(*control, 7));
    writer.reset();
    // The earlier run's calls come first and unchanged, then the new ones.
    QCOMPARE(control->storedRecords(), first + QList<CallRecord>({numberedCall(100), numberedCall(101)}));
}

// Each row is a spool and marker as a run might have left them, what the next run must hand over,
// what it must set aside and report, and the serial it then gives.
void TestHistoryWriter::spoolLeftBehind_data()
{
    QTest::addColumn<QByteArray>("spool");
    QTest::addColumn<QByteArray>("marker");  // "-": no marker file
    QTest::addColumn<QList<qint64>>("handedOver");
    QTest::addColumn<QByteArray>("setAside");
    QTest::addColumn<int>("problems");
    QTest::addColumn<qint64>("newSerial");  // the serial the next call added gets

    // Three whole lines with serials 1 to 3.
    const QByteArray lines = spoolLine(1) + spoolLine(2) + spoolLine(3);
    const QByteArray half = spoolLine(3).left(40);
    // Nothing left behind: the first call added gets serial 1.
    QTest::newRow("nothing") << QByteArray() << QByteArray("-") << QList<qint64>{} << QByteArray() << 0 << 1LL;
    QTest::newRow("no marker yet") << lines << QByteArray("-") << QList<qint64>{1, 2, 3} << QByteArray() << 0 << 4LL;
    // Marker 2 says serials up to 2 are stored, so only 3 is handed over and the new call gets 4.
    QTest::newRow("marker between") << lines << QByteArray("2\n") << QList<qint64>{3} << QByteArray() << 0 << 4LL;
    // The marker has reached the last line but the spool was never emptied: nothing is handed over
    // twice.
    QTest::newRow("all stored, not yet emptied")
        << lines << QByteArray("3\n") << QList<qint64>{} << QByteArray() << 0 << 4LL;
    // An empty spool with marker 3 still makes the next serial 4, so serials go on from the
    // marker.
    QTest::newRow("emptied after the last") << QByteArray() << QByteArray("3\n") << QList<qint64>{} << QByteArray()
                                            << 0 << 4LL;
    // The cut tail is set aside with a newline added and reported once; the last whole serial is
    // 2, so the new call gets 3.
    QTest::newRow("last line cut off") << spoolLine(1) + spoolLine(2) + half << QByteArray("-")
                                       << QList<qint64>{1, 2} << half + '\n' << 1 << 3LL;
    QTest::newRow("damaged line between")
        << spoolLine(1) + "{\"serial\":2,\"be\x01\n" + spoolLine(3) << QByteArray("-") << QList<qint64>{1, 3}
        << QByteArray("{\"serial\":2,\"be\x01\n") << 1 << 4LL;
    // A marker that is no number is one problem, and then every line is handed over.
    QTest::newRow("unreadable marker") << spoolLine(1) + spoolLine(2) << QByteArray("zwei\n")
                                       << QList<qint64>{1, 2} << QByteArray() << 1 << 3LL;
}

void TestHistoryWriter::spoolLeftBehind()
{
    QFETCH(QByteArray, spool);
    QFETCH(QByteArray, marker);
    QFETCH(QList<qint64>, handedOver);
    QFETCH(QByteArray, setAside);
    QFETCH(int, problems);
    QFETCH(qint64, newSerial);
    QTemporaryDir dir;
    CallSpool files(dir.path());
    writeFile(files.spoolPath(), spool);
    // "-" in the marker column means no marker file at all.
    if (marker != "-")
        writeFile(files.markerPath(), marker);

    // A run whose store is down adds one call to what it found ...
    {
        auto down = std::make_shared<StoreControl>();
        down->set(&StoreControl::refuses, true);
        auto writer = std::make_unique<HistoryWriter>(dir.path(), ControlledStore::factory(down), kQuickRetries);
        QSignalSpy problemSpy(writer.get(), &HistoryWriter::spoolProblem);
        QSignalSpy failed(writer.get(), &HistoryWriter::storeFailed);
        writer->start();
        writer->add(numberedCall(1000));
        // After the first refusal the spool left behind has been read, so every problem with it
        // has been reported by now.
        QVERIFY(failed.wait(kLongWaitMs));
        QCOMPARE(problemSpy.size(), problems);
        // An empty expected value also matches a set-aside file that was never made.
        QCOMPARE(readFile(files.unreadablePath()), setAside);
    }

    // ... and the next finds that call whole, after every earlier one.
    auto control = std::make_shared<StoreControl>();
    auto writer = std::make_unique<HistoryWriter>(dir.path(), ControlledStore::factory(control), kQuickRetries);
    QSignalSpy problemSpy(writer.get(), &HistoryWriter::spoolProblem);
    writer->start();
    writer->add(numberedCall(1001));
    // What was handed over from before, then call 1000 from the first run and 1001 from this one.
    QVERIFY(storedAtLeast(*control, handedOver.size() + 2));
    writer.reset();
    QCOMPARE(callNumbers(control->storedRecords()), handedOver + QList<qint64>({1000, 1001}));
    // The first run left its files in order: the second finds nothing more to report.
    QCOMPARE(problemSpy.size(), 0);
    // The marker holds the serial of the last stored call, 1001, which is one past newSerial.
    QCOMPARE(readFile(files.markerPath()).trimmed(), QByteArray::number(newSerial + 1));
    // The spool is emptied once everything in it is stored.
    QCOMPARE(readFile(files.spoolPath()), QByteArray());
}

void TestHistoryWriter::spoolThatCannotBeWrittenStillStores()
{
    QTemporaryDir dir;
    // A folder where the spool should be: nothing can be appended to it.
    QVERIFY(QDir(dir.path()).mkdir(QFileInfo(CallSpool(dir.path()).spoolPath()).fileName()));
    auto control = std::make_shared<StoreControl>();
    auto writer = startedWriter(dir.path(), ControlledStore::factory(control));
    // Connected after start() but before the first add, which is where the problem must show.
    QSignalSpy problems(writer.get(), &HistoryWriter::spoolProblem);
    writer->add(numberedCall(0));
    // Compared without waiting: the problem is reported during add() itself.
    QCOMPARE(problems.size(), 1);
    // The message must say that the spool path is no regular file.
    QVERIFY(problems.at(0).at(0).toString().contains(QStringLiteral("keine gewöhnliche Datei")));
    for (qint64 n = 1; n < 5; ++n)
        writer->add(numberedCall(n));
    QVERIFY(storedAtLeast(*control, 5));
    writer.reset();
    QCOMPARE(callNumbers(control->storedRecords()), range(0, 4));
    // Five adds to a spool that cannot be written still give one notice, and every call reaches
    // the store.
    QCOMPARE(problems.size(), 1);
}

void TestHistoryWriter::addDoesNotWaitForASlowStore()
{
    QTemporaryDir dir;
    auto control = std::make_shared<StoreControl>();
    // With blocks set, each write to the store stops until gate is released, and entered tells the
    // test that a write has begun.
    control->set(&StoreControl::blocks, true);
    auto writer = startedWriter(dir.path(), ControlledStore::factory(control));
    writer->add(numberedCall(0));
    // The store is now in its first write, holding call 0 only.
    QVERIFY(control->entered.tryAcquire(1, kLongWaitMs));

    // The store is stuck in its first write: adding goes on, and so do events.
    for (qint64 n = 1; n <= 20; ++n)
        writer->add(numberedCall(n));
    bool eventsRan = false;
    // A zero-delay timer runs only when this thread's event loop gets to it, so its running shows
    // add() did not hold the loop.
    QTimer::singleShot(0, [&] { eventsRan = true; });
    QVERIFY(QTest::qWaitFor([&] { return eventsRan; }, kLongWaitMs));
    // No second attempt starts while the first still hangs.
    QCOMPARE(control->attemptCount(), 1);
    QVERIFY(control->storedRecords().isEmpty());
    // Every call is in the spool already.
    QCOMPARE(readFile(CallSpool(dir.path()).spoolPath()).count('\n'), 21);

    // The first call stored, the store is stuck with the other twenty: a
    // kill now must find them in the spool.
    control->gate.release();
    // The second write has begun: call 0 is stored and the twenty others are in this batch.
    QVERIFY(control->entered.tryAcquire(1, kLongWaitMs));
    // Copying spool and marker while the store hangs gives the files a kill at this moment would
    // leave; a new spool on the copy must report calls 1 to 20 as still pending.
    QTemporaryDir killed;
    CallSpool spool(dir.path());
    for (const QString& path : {spool.spoolPath(), spool.markerPath()})
        QVERIFY(QFile::copy(path, QDir(killed.path()).filePath(QFileInfo(path).fileName())));
    QList<qint64> left;
    for (const SpoolEntry& e : CallSpool(killed.path()).start().pending)
        left << callNumber(e.record);
    QCOMPARE(left, range(1, 20));

    // Unblock first, then release the write that is waiting now, so later writes go straight
    // through.
    control->set(&StoreControl::blocks, false);
    control->gate.release();
    QVERIFY(storedAtLeast(*control, 21));
    writer.reset();
    QCOMPARE(callNumbers(control->storedRecords()), range(0, 20));
    // The twenty that waited went in one batch.
    QCOMPARE(control->attemptCount(), 2);
}

void TestHistoryWriter::shutdownDoesNotWaitForAHangingStore()
{
    QTemporaryDir dir;
    auto hanging = std::make_shared<StoreControl>();
    // The hanging write is also refused once it is let go, so call 0 stays in the spool.
    hanging->set(&StoreControl::blocks, true);
    hanging->set(&StoreControl::refuses, true);
    auto writer = startedWriter(dir.path(), ControlledStore::factory(hanging));
    writer->add(numberedCall(0));
    QVERIFY(hanging->entered.tryAcquire(1, kLongWaitMs));
    // Destruction returns while the store's write is still stuck.
    writer.reset();
    // Returned while the store still hangs.
    QCOMPARE(hanging->aliveCount(), 1);

    // The server gives up at last; the thread ends and closes its store.
    hanging->gate.release();
    // Released, the refused write ends, the thread finishes and the store object goes away.
    QVERIFY(QTest::qWaitFor([&] { return hanging->aliveCount() == 0; }, kLongWaitMs));

    // A new run on the same folder hands over call 0, left from the hanging run, before call 1.
    auto control = std::make_shared<StoreControl>();
    writer = startedWriter(dir.path(), ControlledStore::factory(control));
    writer->add(numberedCall(1));
    QVERIFY(storedAtLeast(*control, 2));
    writer.reset();
    QCOMPARE(callNumbers(control->storedRecords()), (QList<qint64>{0, 1}));
}

void TestHistoryWriter::killedWhileTheStoreHangs()
{
    QTemporaryDir dir;
    // A helper run whose store hangs, killed after 40 calls have been added.
    const QList<qint64> added = runAndKill(dir.path(), 0, "hang", 40);
    // Fewer than 40 means the helper ended before it was killed.
    QVERIFY(added.size() >= 40);

    // The factory ignores its QString* argument and always gives a store on this folder.
    auto writer = startedWriter(dir.path(), [folder = dir.path()](QString*) {
        return std::make_unique<FileCallStore>(folder);
    });
    // Every call whose add() returned must arrive; calls written but not yet printed may come as
    // well.
    QVERIFY(QTest::qWaitFor([&] { return fileStoreNumbers(dir.path()).size() >= added.size(); }, kLongWaitMs));
    writer.reset();
    // Calls whose line was written but whose "added" was not printed yet
    // come too, in order after the rest.
    const QList<qint64> stored = fileStoreNumbers(dir.path());
    // The reported calls come first, in the order they were added.
    QCOMPARE(stored.mid(0, added.size()), added);
    // Together the stored calls run from 0 without a gap or a repeat.
    QCOMPARE(stored, range(0, stored.size() - 1));
    // The store had none of them, so none was handed over twice.
    QCOMPARE(readFile(QDir(dir.path()).filePath(QStringLiteral("repeats.jsonl"))), QByteArray());
}

void TestHistoryWriter::killedAtAnyMoment()
{
    QTemporaryDir dir;
    const QString repeatsPath = QDir(dir.path()).filePath(QStringLiteral("repeats.jsonl"));
    const QString storePath = QDir(dir.path()).filePath(QStringLiteral("store.jsonl"));
    QList<qint64> added;
    // Per kill: the store's last batch then, and how many repeats came before it.
    QList<qint64> lastBatch;
    QList<qsizetype> repeatsBefore;
    // Five runs, each killed after a different number of calls: 150, 187, 224, 261 and 298.
    for (int round = 0; round < 5; ++round) {
        // Each run adds calls of its own range, after the spool of the one before.
        added += runAndKill(dir.path(), round * 1'000'000LL, "file", 150 + round * 37);
        const QList<SpoolEntry> stored = FileCallStore::read(storePath);
        // The serial of an entry in the file store is read as the number of the batch that brought
        // it. The last one here is the batch that may have been stored before the marker caught
        // up; 0 when nothing is stored yet.
        lastBatch << (stored.isEmpty() ? 0 : stored.last().serial);
        // Repeats so far, so that the repeats of each run can be told apart later.
        repeatsBefore << FileCallStore::read(repeatsPath).size();
    }

    auto writer = startedWriter(dir.path(), [folder = dir.path()](QString*) {
        return std::make_unique<FileCallStore>(folder);
    });
    // A set of the stored numbers, so each added number is looked up once.
    const auto hasAllAdded = [&] {
        const QList<qint64> stored = fileStoreNumbers(dir.path());
        const QSet<qint64> present(stored.begin(), stored.end());
        return std::all_of(added.begin(), added.end(), [&](qint64 n) { return present.contains(n); });
    };
    QVERIFY(QTest::qWaitFor(hasAllAdded, kLongWaitMs));
    writer.reset();

    const QList<qint64> stored = fileStoreNumbers(dir.path());
    // Sorted with no two neighbours equal means strictly increasing: in order, and nothing stored
    // twice.
    QVERIFY(std::is_sorted(stored.begin(), stored.end()));
    QVERIFY(std::adjacent_find(stored.begin(), stored.end()) == stored.end());
    // Handed over twice only what a killed run's store had taken in its
    // last batch, before the marker could say so.
    const QList<SpoolEntry> repeats = FileCallStore::read(repeatsPath);
    // The final count closes the last range: repeats from repeatsBefore[r] up to
    // repeatsBefore[r+1] arrived in the run after kill r.
    repeatsBefore << repeats.size();
    // A repeat seen after kill r may come only from the last batch of kill r or of an earlier
    // kill.
    for (int round = 0; round < 5; ++round)
        for (qsizetype i = repeatsBefore[round]; i < repeatsBefore[round + 1]; ++i)
            QVERIFY2(lastBatch.mid(0, round + 1).contains(repeats[i].serial),
                     qPrintable(QStringLiteral("call %1 came again from batch %2")
                                    .arg(callNumber(repeats[i].record))
                                    .arg(repeats[i].serial)));
}

QTEST_GUILESS_MAIN(TestHistoryWriter)
#include "test_history_writer.moc"
