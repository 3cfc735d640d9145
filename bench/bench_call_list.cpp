// Prints what the user of the call list and the Auswertung waits for with
// many calls in a SQLite file: the window's first page, the list after a
// keystroke in the search box, the memory the window takes while it is
// scrolled through 10 000 rows, and the Auswertung's figures; beside them
// the time of each query behind them.
//   bench_call_list [CALLS] [FOLDER]   (default 1000000 calls; the file is
//                                       kept in FOLDER, default
//                                       $TMPDIR/tarvo-bench, and reused)
#include "call_list_model.h"
#include "call_queries.h"
#include "clock.h"
#include "frm_anrufliste.h"
#include "frm_auswertung.h"
#include "history_calls.h"
#include "report_data.h"
#include "resident_memory.h"

#include <QApplication>
#include <QDir>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

using namespace tarvo;

namespace {

// Runs of each repeated measurement: window openings, Auswertung openings, and each direct query.
constexpr int kRuns = 5;
// The cap for every waitUntil. The messages print it divided by 1000, so 60000 shows as 60 s.
constexpr int kWaitMs = 60000;
// The model fetches page by page, so the scrolled count can end above this.
constexpr int kScrolledRows = 10000;

// The offscreen platform says for every window it shows that it cannot
// pass on size hints: noise among the figures.
QtMessageHandler usualMessages = nullptr;

// Installed by main before QApplication exists, so the platform's messages pass through it from
// the start. Only messages containing "propagateSizeHints" are dropped. The rest go to the handler
// that was installed before, or to stderr when there was none.
void quietSizeHints(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.contains(QLatin1String("propagateSizeHints")))
        return;
    if (usualMessages)
        usualMessages(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

// Milliseconds since the timer started when the view first paints while
// shown() holds, from the moment it is armed.
class PaintWatch : public QObject {
public:
    // The watch filters the viewport's events, so the viewport must outlive it. In ListWindow,
    // painted is declared after window and timer, so it is destroyed before either of them.
    PaintWatch(QWidget& viewport, const QElapsedTimer& timer, std::function<bool()> shown)
        : m_timer(timer), m_shown(std::move(shown))
    {
        viewport.installEventFilter(this);
    }
    // Clears the recorded time so that the next paint meeting shown() is recorded. Until it is
    // called again, only the first such paint counts.
    void arm() { m_paintedMs.reset(); }
    std::optional<double> paintedMs() const { return m_paintedMs; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Reads nanoseconds and divides by 1e6, so fractions of a millisecond are kept.
        if (event->type() == QEvent::Paint && !m_paintedMs && m_shown())
            m_paintedMs = m_timer.nsecsElapsed() / 1e6;
        // Returns false so that the viewport still paints.
        return false;
    }

private:
    // The caller's timer, held by reference: restarting it, as measureKeystrokes does, moves the
    // zero of every later reading.
    const QElapsedTimer& m_timer;
    std::function<bool()> m_shown;
    std::optional<double> m_paintedMs;
};

// Runs the events until done() holds, waking the moment one comes:
// QTest::qWaitFor sleeps 10 ms between looks, which would count here.
bool waitUntil(const std::function<bool()>& done, int timeoutMs = kWaitMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    QTimer wake; // so that a wait with nothing happening still ends
    wake.start(50);
    // An already true condition returns at once, without running any events.
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        // WaitForMoreEvents blocks until an event arrives, so the loop wakes as soon as one is
        // posted. The 50 ms timer makes sure one comes at least that often, so the deadline is
        // checked again.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

long residentMb()
{
    // The first of the pair is the resident size in kB. Integer division truncates, so 2047 kB
    // gives 1 MB.
    return bench::residentKb().first / 1024;
}

// Whole milliseconds, joined: {12.4, 305.6} gives "12, 306 ms".
QString list(const std::vector<double>& ms)
{
    QStringList parts;
    for (double m : ms)
        parts << QString::number(m, 'f', 0);
    return parts.join(QLatin1String(", ")) + QStringLiteral(" ms");
}

struct ListWindow {
    std::unique_ptr<frm_anrufliste> window;
    QTableView* table;
    CallListModel* model;
    QLabel* totals;
    QLineEdit* search;
    // Started before the window is constructed, so the first-page time includes building the
    // window and its queries.
    QElapsedTimer timer;
    std::unique_ptr<PaintWatch> painted;

    ListWindow(const QString& path, const Clock& clock)
    {
        timer.start();
        window = std::make_unique<frm_anrufliste>(path, clock);
        // The unique_ptr owns the window, so Qt must not delete it when it is closed.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        table = window->findChild<QTableView*>(QStringLiteral("lis_anrufe"));
        model = qobject_cast<CallListModel*>(table->model());
        totals = window->findChild<QLabel*>(QStringLiteral("lbl_summen"));
        search = window->findChild<QLineEdit*>(QStringLiteral("txt_suche"));
        // A paint counts only once the model has finished fetching and holds a row, so the bare
        // table's early paints are not taken for the first page.
        painted = std::make_unique<PaintWatch>(*table->viewport(), timer,
                                               [this] { return !model->fetching() && model->rowCount() > 0; });
        // Shown last, so the watch is in place before the first paint.
        window->show();
    }
    // The first page painted; then the totals shown too.
    std::optional<double> firstPageMs()
    {
        // Empty when no such paint comes within kWaitMs.
        if (!waitUntil([&] { return painted->paintedMs().has_value(); }))
            return std::nullopt;
        return painted->paintedMs();
    }
    bool settled()
    {
        // Returns false on timeout. Every caller here goes on regardless of the result.
        return waitUntil([&] { return !model->fetching() && !totals->text().isEmpty(); });
    }
};

// Open, first page, closed: the first run reads a file the system may not
// have cached yet.
void measureFirstPage(const QString& path, const Clock& clock)
{
    std::vector<double> ms;
    for (int run = 0; run < kRuns; ++run) {
        // A fresh window each run, destroyed at the end of the iteration.
        ListWindow list(path, clock);
        const auto first = list.firstPageMs();
        // Stops at the first run that gets no page, and prints no times for the runs before it.
        if (!first) {
            std::printf("first page: none within %d s\n", kWaitMs / 1000);
            return;
        }
        ms.push_back(*first);
        // Each run ends with the totals shown too, so the window is fully loaded when it is
        // destroyed and the next one opens.
        list.settled();
    }
    std::printf("%-46s %s (goal: under 300 ms)\n", "window opened to first page shown, runs:", qPrintable(list(ms)));
}

// Each character typed once the list has settled on the text before it.
void measureKeystrokes(ListWindow& list)
{
    std::printf("keystroke to list updated (goal: under 200 ms); the window waits %d ms after the last key,\n"
                "  so 'typed' counts that pause and 'applied' starts when the filter is handed to the list:\n",
                frm_anrufliste::kSearchDelayMs);
    // -1 means the filter has not been handed over yet. filterChanged sets it in milliseconds on
    // the list's timer.
    double appliedMs = -1;
    const QMetaObject::Connection applied = QObject::connect(
        list.window.get(), &frm_anrufliste::filterChanged, [&] { appliedMs = list.timer.nsecsElapsed() / 1e6; });
    // Settles on the previous text, restarts the timer, and acts. It then waits first for the
    // filter to be applied and then for the list to show its result.
    const auto measureOne = [&](const QString& shownText, const std::function<void()>& act) {
        list.settled();
        appliedMs = -1;
        list.timer.restart();
        act();
        if (!waitUntil([&] { return appliedMs >= 0; })) {
            std::printf("  %-10s never applied\n", qPrintable(shownText));
            return;
        }
        // Armed only after the filter is applied, so a paint of the previous result, or the time
        // kept from the first page, is not counted.
        list.painted->arm();
        const bool shown = waitUntil(
            [&] { return !list.model->fetching() && (list.painted->paintedMs() || list.model->rowCount() == 0); });
        // Without a recorded paint, for example for an empty result, the time is taken now.
        // 'applied' is the difference: a paint at 350 ms after a filter at 300 ms prints 50 ms.
        const double updatedMs = list.painted->paintedMs().value_or(list.timer.nsecsElapsed() / 1e6);
        if (!shown) {
            std::printf("  %-10s no answer within %d s\n", qPrintable(shownText), kWaitMs / 1000);
            return;
        }
        std::printf("  %-10s typed %6.0f ms   applied %6.0f ms   %6d rows\n", qPrintable(shownText), updatedMs,
                    updatedMs - appliedMs, list.model->rowCount());
    };
    list.search->setFocus();
    // The QByteArray's seven characters, without the terminator. The label is built before the
    // click, so it reads "3", "30" and so on up to "3000499".
    for (const char key : QByteArray("3000499")) {
        measureOne(QStringLiteral("\"%1\"").arg(list.search->text() + QLatin1Char(key)),
                   [&] { QTest::keyClick(list.search, key); });
    }
    // Clearing the box also changes the filter, which brings back the full list.
    measureOne(QStringLiteral("emptied"), [&] { list.search->clear(); });
    // The connection's lambda holds references to this function's locals, so it is disconnected
    // before they go.
    QObject::disconnect(applied);
    // Leaves the full list loaded for measureScrolling, which follows on the same window.
    list.settled();
}

void measureScrolling(ListWindow& list, long residentBeforeMb)
{
    QElapsedTimer timer;
    timer.start();
    // Each scrollToBottom makes the view ask the model for more rows. The loop repeats until there
    // are enough rows, none are left to fetch, or a fetch exceeds the wait.
    while (list.model->rowCount() < kScrolledRows && list.model->canFetchMore({})) {
        list.table->scrollToBottom();
        if (!waitUntil([&] { return !list.model->fetching(); }))
            break;
    }
    // Runs events for another 50 ms before the memory is read.
    QTest::qWait(50);
    // Compared with the figure main took before any window was opened.
    const long after = residentMb();
    std::printf("scrolled to %d rows in %.2f s; resident memory %ld MB, %ld MB more than before opening "
                "(goal: under 60 MB more)\n",
                list.model->rowCount(), timer.elapsed() / 1000.0, after, after - residentBeforeMb);
}

void measureAuswertung(const QString& path)
{
    std::vector<double> ms;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        // The timer starts before construction. "Zentrale" is the site every made-up call carries.
        frm_auswertung window({path, QStringLiteral("Zentrale"), nullptr, QLocale(QLocale::German, QLocale::Germany)});
        bool shown = false;
        // Connected before show, so figures that are shown during show are still caught.
        QObject::connect(&window, &frm_auswertung::figuresShown, [&] { shown = true; });
        window.show();
        if (!waitUntil([&] { return shown; })) {
            std::printf("Auswertung: no figures within %d s\n", kWaitMs / 1000);
            return;
        }
        ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::printf("%-46s %s (goal: under 1 s)\n", "Auswertung opened to all figures shown, runs:", qPrintable(list(ms)));
}

// Best and first of a few runs of each query the windows ask, in this thread.
void measureQueries(const QString& path)
{
    // A connection of its own on this thread, so these times leave out the windows and their event
    // handling.
    CallQueries queries(HistoryDatabase::open(HistoryAddress::sqliteFile(path)).database);
    QString problem;
    // Stops a query's report at its first failure and prints the problem. Otherwise it prints the
    // fastest run and the first run, which may have read from a cold cache.
    const auto report = [&](const char* what, const std::function<bool()>& query) {
        std::vector<double> ms;
        for (int run = 0; run < kRuns; ++run) {
            QElapsedTimer timer;
            timer.start();
            if (!query()) {
                std::printf("  %-46s failed: %s\n", what, qPrintable(problem));
                return;
            }
            ms.push_back(timer.nsecsElapsed() / 1e6);
        }
        std::printf("  %-46s best %7.1f ms, first %7.1f ms\n", what, *std::min_element(ms.begin(), ms.end()),
                    ms.front());
    };
    CallFilter text;
    // The same text the keystroke measurement ends with.
    text.text = QStringLiteral("3000499");
    std::printf("the queries behind them, asked directly:\n");
    report("sites", [&] { return bool(queries.sites(&problem)); });
    report("newest id", [&] { return bool(queries.newestId(&problem)); });
    report("first page, everything", [&] {
        // std::nullopt asks for the first page.
        return bool(queries.page(CallFilter(), CallOrder(), std::nullopt, CallListModel::kPageSize, &problem));
    });
    report("totals, everything", [&] { return bool(queries.totals(CallFilter(), &problem)); });
    report("first page, text \"3000499\"", [&] {
        return bool(queries.page(text, CallOrder(), std::nullopt, CallListModel::kPageSize, &problem));
    });
    report("totals, text \"3000499\"", [&] { return bool(queries.totals(text, &problem)); });
    report("Auswertung: by terminal and month", [&] { return bool(queries.byTerminalAndMonth(CallFilter(), &problem)); });
    report("Auswertung: pattern (weekday x hour, totals)", [&] { return bool(queries.pattern(CallFilter(), &problem)); });
    report("Auswertung: frequent numbers", [&] {
        return bool(queries.frequentNumbers(CallFilter(), ReportData::kFrequentNumbers, &problem));
    });
    // Everything the Auswertung asks for, in one call.
    report("Auswertung: all its figures", [&] { return bool(gatherReportData(queries, CallFilter(), &problem)); });
}

} // namespace

int main(int argc, char* argv[])
{
    // Uses offscreen only when no platform was chosen, so a real display can still be picked
    // through the environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Keeps the previous handler so that quietSizeHints can pass other messages on to it.
    usualMessages = qInstallMessageHandler(quietSizeHints);
    QApplication app(argc, argv);
    // The German locale, as the Auswertung window is given.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // A count that is not a number gives 0, which the check below rejects.
    const qint64 total = argc > 1 ? QString::fromLocal8Bit(argv[1]).toLongLong() : 1000000;
    const QString folder =
        argc > 2 ? QString::fromLocal8Bit(argv[2]) : QDir::temp().filePath(QStringLiteral("tarvo-bench"));
    if (total <= 0) {
        std::fprintf(stderr, "usage: bench_call_list [CALLS] [FOLDER]\n");
        return 2;
    }
    QString problem;
    // Reuses a file of the same count in the folder, or builds it first, which is not timed here.
    const QString path = bench::cachedHistoryFile(folder, total, &problem);
    if (path.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(problem));
        return 1;
    }
    {
        // A file of an older schema is upgraded here, not in the timed windows.
        QElapsedTimer timer;
        timer.start();
        if (!HistoryDatabase::open(HistoryAddress::sqliteFile(path)).database) {
            std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
            return 1;
        }
        std::printf("== %s, %lld calls, opened in %lld ms\n", qPrintable(path), static_cast<long long>(total),
                    timer.elapsed());
    }
    SystemClock clock;
    // Taken before any window is opened, as the base for every later "more" figure.
    const long before = residentMb();
    std::printf("resident memory before opening the call list: %ld MB\n", before);
    {
        ListWindow first(path, clock);
        const auto ms = first.firstPageMs();
        std::printf("first opening: first page shown after %.0f ms; resident memory then %ld MB (%ld MB more)\n",
                    ms.value_or(-1), residentMb(), residentMb() - before);
        first.settled();
        // Keystrokes come first and end with the box emptied, so scrolling then goes through the
        // unfiltered list.
        measureKeystrokes(first);
        measureScrolling(first, before);
    }
    // The first window has been destroyed by now, so every run opens the file again from a closed
    // window.
    measureFirstPage(path, clock);
    measureAuswertung(path);
    measureQueries(path);
    return 0;
}
