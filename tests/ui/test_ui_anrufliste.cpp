// The call list through its controls, over calls stored in a SQLite file of
// the test's own: filters and their totals, the quick date choices on fixed
// clocks, sorting by the headings, reading page by page, new calls coming in
// at the top, the context menu, the export and the keyboard.
#include "call_list_model.h"
#include "clock.h"
#include "frm_anrufliste.h"
#include "frm_auswertung.h"
#include "frm_telefonbuch.h"
#include "phonebook_access.h"
#include "phonebook_store.h"
#include "history_address.h"
#include "history_fixture.h"
#include "number_directory.h"
#include "sql_call_store.h"
#include "ui_fixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace tarvo;
using namespace tarvo::test;

namespace {

constexpr int kLongWaitMs = 20000;



// A "server" that takes connections and never says a word: a client of it
// waits as long as it likes. Closing it ends their wait.
class SilentServer {
public:
    SilentServer()
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), length) != 0
            || ::listen(m_socket, 8) != 0
            || ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            qFatal("no listening socket");
        m_port = ntohs(address.sin_port);
    }
    ~SilentServer() { ::close(m_socket); }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;
    int port() const { return m_port; }

private:
    int m_socket = -1;
    int m_port = 0;
};

struct Rig {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("anrufe.sqlite"));
    ManualClock clock{at("2026-02-15T12:00:00+01:00")};
    BookDirectory directory;
    std::unique_ptr<frm_anrufliste> window;

    explicit Rig(const QList<CallRecord>& calls = sampleCalls())
    {
        store(calls);
        window = std::make_unique<frm_anrufliste>(path, clock, &directory);
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->show();
    }

    void store(const QList<CallRecord>& calls)
    {
        SqlCallStore store(openOrFail(HistoryAddress::sqliteFile(path)));
        QString problem;
        if (!store.store(calls, &problem))
            qFatal("%s", qPrintable(problem));
    }

    template <typename T> T* child(const char* name)
    {
        T* found = window->findChild<T*>(QString::fromLatin1(name));
        if (!found)
            qFatal("no %s", name);
        return found;
    }
    QTableView* table() { return child<QTableView>("lis_anrufe"); }
    CallListModel* model() { return qobject_cast<CallListModel*>(table()->model()); }
    QString totals() { return child<QLabel>("lbl_summen")->text(); }

    // The list has its first page and its totals for the latest filter.
    bool settled()
    {
        return QTest::qWaitFor([&] { return !model()->fetching() && !totals().isEmpty(); }, kLongWaitMs);
    }
    void choose(const char* combo, const QString& text)
    {
        auto* box = child<QComboBox>(combo);
        const int index = box->findText(text);
        if (index < 0)
            qFatal("no %s in %s", qPrintable(text), combo);
        box->setCurrentIndex(index);
    }
    // The shown rows as indexes into the given calls.
    QList<int> shown(const QList<CallRecord>& calls = sampleCalls())
    {
        QList<int> rows;
        for (int r = 0; r < model()->rowCount(); ++r)
            rows << static_cast<int>(calls.indexOf(model()->call(r).record));
        return rows;
    }
    QString cell(int row, int column) { return model()->index(row, column).data().toString(); }
};

// The main window, its settings naming a history with the sample calls.
struct ProgramRig {
    test::Fixture f;
    Rig stored; // only its file

    ProgramRig()
    {
        stored.window.reset();
        f.program.settings.anrufdatenbank = stored.path;
    }
    // The call list as its menu entry opens it; null when it opened none.
    frm_anrufliste* openCallList()
    {
        f.child<QAction>(QStringLiteral("mnue_anrufliste"))->trigger();
        return f.window.findChild<frm_anrufliste*>(QStringLiteral("frm_anrufliste"));
    }
};

} // namespace

class TestUiAnrufliste : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The user's locale writes the money: a German one here.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }

    void filtersAndTotals_data()
    {
        QTest::addColumn<QString>("terminal");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("site");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QList<int>>("rows"); // indexes into sampleCalls(), as shown
        QTest::addColumn<QString>("totals");
        const QString all = QStringLiteral("Alle");
        QTest::newRow("all") << all << all << all << "" << QList<int>{7, 6, 5, 4, 3, 2, 1, 0}
                             << "Anrufe: 8    Gesprächszeit: 0:20:45    Einheiten: 19    Kosten: 2,37 €";
        QTest::newRow("terminal 21") << "21" << all << all << "" << QList<int>{6, 5, 1, 0}
                                     << "Anrufe: 4    Gesprächszeit: 0:14:30    Einheiten: 16    Kosten: 1,92 €";
        QTest::newRow("missed") << all << "verpasst" << all << "" << QList<int>{3}
                                << "Anrufe: 1    Gesprächszeit: 0:00:00    Einheiten: 0    Kosten: 0,00 €";
        QTest::newRow("branch") << all << all << "Filiale" << "" << QList<int>{6}
                                << "Anrufe: 1    Gesprächszeit: 0:01:30    Einheiten: 2    Kosten: 0,24 €";
        QTest::newRow("alias") << all << all << all << "lager" << QList<int>{3, 2}
                               << "Anrufe: 2    Gesprächszeit: 0:05:00    Einheiten: 0    Kosten: 0,00 €";
        QTest::newRow("phone book name") << all << all << all << "schul" << QList<int>{6}
                                         << "Anrufe: 1    Gesprächszeit: 0:01:30    Einheiten: 2    Kosten: 0,24 €";
        QTest::newRow("number and terminal") << "21" << "abgehend" << "Zentrale" << "0301" << QList<int>{5, 1, 0}
                                             << "Anrufe: 3    Gesprächszeit: 0:13:00    Einheiten: 14    Kosten: 1,68 €";
    }
    void filtersAndTotals()
    {
        QFETCH(QString, terminal);
        QFETCH(QString, kind);
        QFETCH(QString, site);
        QFETCH(QString, search);
        Rig rig;
        QVERIFY(rig.settled());
        // Two sites in the store: their column and their choice show.
        QTRY_VERIFY(rig.child<QComboBox>("cbo_standort")->isVisible());
        QVERIFY(!rig.table()->isColumnHidden(CallListModel::Standort));
        rig.choose("cbo_endgeraet", terminal);
        rig.choose("cbo_art", kind);
        rig.choose("cbo_standort", site);
        auto* box = rig.child<QLineEdit>("txt_suche");
        box->setFocus();
        box->setText(search);
        QTest::keyClick(box, Qt::Key_Return);
        QVERIFY(rig.settled());
        QTEST(rig.shown(), "rows");
        QTEST(rig.totals(), "totals");
    }

    void cellsShowTheCall()
    {
        Rig rig;
        QVERIFY(rig.settled());
        // The branch's call: 2026-02-10 09:05, terminal 21 "Empfang", in the phone book.
        const QStringList expected{"10.02.2026", "09:05:00", "0:01:30", "21 (Empfang)", "abgehend", "040777",
                                   "Schulz", "Hamburg", "2", "0,24 €", "Filiale"};
        QStringList cells;
        for (int c = 0; c < CallListModel::kColumns; ++c)
            cells << rig.cell(1, c);
        QCOMPARE(cells, expected);
        // Not in the book: no name; the missed call stands out.
        QCOMPARE(rig.cell(0, CallListModel::Name), QString());
        QCOMPARE(rig.cell(4, CallListModel::Art), QStringLiteral("verpasst"));
        QVERIFY(rig.model()->index(4, CallListModel::Art).data(Qt::FontRole).value<QFont>().bold());
        QVERIFY(!rig.model()->index(3, CallListModel::Art).data(Qt::FontRole).value<QFont>().bold());
        // Without a directory the columns stay empty.
        rig.window->setDirectory(nullptr);
        QCOMPARE(rig.cell(1, CallListModel::Name), QString());
    }

    void searchWaitsForTheTyping()
    {
        Rig rig;
        QVERIFY(rig.settled());
        QSignalSpy filters(rig.window.get(), &frm_anrufliste::filterChanged);
        QTest::keyClicks(rig.child<QLineEdit>("txt_suche"), QStringLiteral("0711"));
        // One filter for the whole word, not one a key.
        QVERIFY(filters.wait(kLongWaitMs));
        QCOMPARE(filters.size(), 1);
        QCOMPARE(filters.first().first().value<CallFilter>().text, QStringLiteral("0711"));
        QCOMPARE(rig.window->currentFilter().text, QStringLiteral("0711"));
        QVERIFY(rig.settled());
        QCOMPARE(rig.shown(), QList<int>{7});
    }

    void quickDateChoices_data()
    {
        QTest::addColumn<QString>("today");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<QList<int>>("rows"); // of sampleCalls(), -1 for none asked
        const QList<int> any{-1};
        // 2026-03-15 is a Sunday, 2026-03-09 a Monday, 2026-01-01 a Thursday.
        QTest::newRow("today, a Sunday") << "2026-03-15" << "Heute" << QDate(2026, 3, 15) << QDate(2026, 3, 15) << any;
        QTest::newRow("week on a Sunday") << "2026-03-15" << "Diese Woche" << QDate(2026, 3, 9) << QDate(2026, 3, 15)
                                          << any;
        QTest::newRow("week on a Monday") << "2026-03-09" << "Diese Woche" << QDate(2026, 3, 9) << QDate(2026, 3, 9)
                                          << any;
        QTest::newRow("week across the year") << "2026-01-01" << "Diese Woche" << QDate(2025, 12, 29)
                                              << QDate(2026, 1, 1) << any;
        QTest::newRow("yesterday across the month") << "2026-03-01" << "Gestern" << QDate(2026, 2, 28)
                                                    << QDate(2026, 2, 28) << any;
        QTest::newRow("yesterday across the year") << "2026-01-01" << "Gestern" << QDate(2025, 12, 31)
                                                   << QDate(2025, 12, 31) << any;
        QTest::newRow("week of calls") << "2026-01-07" << "Diese Woche" << QDate(2026, 1, 5) << QDate(2026, 1, 7)
                                       << QList<int>{2, 1, 0};
        QTest::newRow("month") << "2026-02-28" << "Dieser Monat" << QDate(2026, 2, 1) << QDate(2026, 2, 28)
                               << QList<int>{6, 5, 4, 3};
        QTest::newRow("last month across the year") << "2026-01-15" << "Letzter Monat" << QDate(2025, 12, 1)
                                                     << QDate(2025, 12, 31) << QList<int>{};
        QTest::newRow("last month, a short one") << "2026-03-31" << "Letzter Monat" << QDate(2026, 2, 1)
                                                 << QDate(2026, 2, 28) << QList<int>{6, 5, 4, 3};
        QTest::newRow("year on its last day") << "2026-12-31" << "Dieses Jahr" << QDate(2026, 1, 1)
                                              << QDate(2026, 12, 31) << QList<int>{7, 6, 5, 4, 3, 2, 1, 0};
    }
    void quickDateChoices()
    {
        QFETCH(QString, today);
        QFETCH(QString, choice);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(QList<int>, rows);
        Rig rig;
        rig.clock.set(QDateTime(QDate::fromString(today, Qt::ISODate), QTime(12, 0)));
        QVERIFY(rig.settled());
        rig.choose("cbo_zeitraum", choice);
        QCOMPARE(rig.child<QDateEdit>("dat_von")->date(), first);
        QCOMPARE(rig.child<QDateEdit>("dat_bis")->date(), last);
        const CallFilter filter = rig.window->currentFilter();
        QCOMPARE(filter.from, first.startOfDay());
        QCOMPARE(filter.until, last.addDays(1).startOfDay());
        if (rows != QList<int>{-1}) {
            QVERIFY(rig.settled());
            QCOMPARE(rig.shown(), rows);
        }
    }

    void ownDatesLeaveTheQuickChoice()
    {
        Rig rig;
        QVERIFY(rig.settled());
        auto* from = rig.child<QDateEdit>("dat_von");
        QVERIFY(!from->isEnabled()); // all calls: no dates to set
        rig.choose("cbo_zeitraum", QStringLiteral("Dieser Monat"));
        QVERIFY(from->isEnabled());
        from->setDate(QDate(2026, 1, 6));
        QCOMPARE(rig.child<QComboBox>("cbo_zeitraum")->currentText(), QStringLiteral("Eigener Zeitraum"));
        QVERIFY(rig.settled());
        QCOMPARE(rig.shown(), (QList<int>{6, 5, 4, 3, 2, 1}));
        // A start after the end takes the end along.
        from->setDate(QDate(2026, 3, 1));
        QCOMPARE(rig.child<QDateEdit>("dat_bis")->date(), QDate(2026, 3, 1));
    }

    void sortingByHeadings_data()
    {
        QTest::addColumn<QList<int>>("clicks"); // headings, in turn
        QTest::addColumn<QList<int>>("rows");
        using M = CallListModel;
        QTest::newRow("newest first at the start") << QList<int>{} << QList<int>{7, 6, 5, 4, 3, 2, 1, 0};
        QTest::newRow("cost") << QList<int>{M::Kosten} << QList<int>{2, 3, 4, 1, 6, 0, 7, 5};
        QTest::newRow("cost, again") << QList<int>{M::Kosten, M::Kosten} << QList<int>{5, 7, 0, 6, 1, 4, 3, 2};
        QTest::newRow("duration") << QList<int>{M::Dauer} << QList<int>{3, 4, 7, 1, 6, 0, 2, 5};
        QTest::newRow("terminal") << QList<int>{M::Endgeraet} << QList<int>{0, 1, 5, 6, 2, 3, 4, 7};
        QTest::newRow("time, oldest first") << QList<int>{M::Uhrzeit} << QList<int>{0, 1, 2, 3, 4, 5, 6, 7};
        // The store knows no names: the order stays.
        QTest::newRow("name") << QList<int>{M::Einheiten, M::Name} << QList<int>{2, 3, 4, 1, 6, 0, 7, 5};
    }
    void sortingByHeadings()
    {
        QFETCH(QList<int>, clicks);
        Rig rig;
        QVERIFY(rig.settled());
        QHeaderView* header = rig.table()->horizontalHeader();
        for (int section : clicks) {
            const QPoint middle(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                                header->height() / 2);
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, middle);
            QVERIFY(rig.settled());
        }
        QTEST(rig.shown(), "rows");
        if (!clicks.isEmpty() && clicks.last() == CallListModel::Name)
            QCOMPARE(header->sortIndicatorSection(), int(CallListModel::Einheiten));
    }

    void readsPageByPage()
    {
        const QList<CallRecord> calls = manyCalls(3000, at("2026-01-01T08:00:00+01:00"));
        Rig rig(calls);
        QVERIFY(rig.settled());
        QCOMPARE(rig.totals(), QStringLiteral("Anrufe: 3.000    Gesprächszeit: 50:00:00    Einheiten: 3.000    "
                                              "Kosten: 360,00 €"));
        // What the first screen needs, not the whole store.
        QCOMPARE(rig.model()->rowCount(), CallListModel::kPageSize);
        // One site: neither its column nor its choice (the sites were asked before the first page).
        QVERIFY(rig.table()->isColumnHidden(CallListModel::Standort));
        QVERIFY(!rig.child<QComboBox>("cbo_standort")->isVisible());
        int pages = 1;
        while (rig.model()->rowCount() < calls.size()) {
            const int before = rig.model()->rowCount();
            rig.table()->scrollToBottom();
            QTRY_VERIFY_WITH_TIMEOUT(rig.model()->rowCount() > before, kLongWaitMs);
            QCOMPARE(rig.model()->rowCount(), qMin<int>(before + CallListModel::kPageSize, calls.size()));
            QVERIFY(++pages <= calls.size() / CallListModel::kPageSize);
        }
        // A full last page leaves one more question, answered by none.
        rig.table()->scrollToBottom();
        QTRY_VERIFY_WITH_TIMEOUT(!rig.model()->canFetchMore({}), kLongWaitMs);
        QCOMPARE(rig.model()->rowCount(), calls.size());
        QList<int> expected;
        for (int i = int(calls.size()) - 1; i >= 0; --i)
            expected << i;
        QCOMPARE(rig.shown(calls), expected);
    }

    void newCallsComeInAtTheTop_data()
    {
        QTest::addColumn<int>("scrolledTo"); // the first row in view
        QTest::addColumn<int>("selected");
        QTest::newRow("scrolled down") << 60 << 70;
        QTest::newRow("at the top") << 0 << 5;
    }
    void newCallsComeInAtTheTop()
    {
        QFETCH(int, scrolledTo);
        QFETCH(int, selected);
        const QList<CallRecord> calls = manyCalls(300, at("2026-01-01T08:00:00+01:00"));
        Rig rig(calls);
        QVERIFY(rig.settled());
        QTableView* table = rig.table();
        table->verticalScrollBar()->setValue(scrolledTo);
        table->selectRow(selected);
        const int topRow = table->rowAt(0);
        QCOMPARE(topRow, scrolledTo);
        const qint64 topId = rig.model()->call(topRow).id;
        const qint64 selectedId = rig.model()->call(selected).id;
        const int rows = rig.model()->rowCount();

        CallRecord fresh = calls.last();
        fresh.begin = fresh.begin.addSecs(3600);
        fresh.number = QStringLiteral("0899999");
        rig.store({fresh});
        rig.window->expectNewCalls();
        QTRY_COMPARE_WITH_TIMEOUT(rig.model()->rowCount(), rows + 1, kLongWaitMs);
        QCOMPARE(rig.model()->call(0).record, fresh);
        QTRY_VERIFY_WITH_TIMEOUT(rig.totals().startsWith(QStringLiteral("Anrufe: 301 ")), kLongWaitMs);
        // The selection follows its call; the view shows what it showed, or the new call at the top.
        const QModelIndexList chosen = table->selectionModel()->selectedRows();
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(rig.model()->call(chosen.first().row()).id, selectedId);
        QCOMPARE(rig.model()->call(table->rowAt(0)).id, scrolledTo > 0 ? topId : rig.model()->call(0).id);
    }

    void theMenuOpensItAndTheMonitorFeedsIt()
    {
        ProgramRig rig;
        test::Fixture& f = rig.f;
        auto* list = rig.openCallList();
        QVERIFY(list);
        auto* model = qobject_cast<CallListModel*>(list->findChild<QTableView*>(QStringLiteral("lis_anrufe"))->model());
        QTRY_COMPARE_WITH_TIMEOUT(model->rowCount(), 8, kLongWaitMs);
        // The writer stores the call; the monitor's word makes the list look (long before its routine look).
        CallRecord fresh = sampleCalls().last();
        fresh.begin = fresh.begin.addDays(1);
        rig.stored.store({fresh});
        emit f.program.monitor().callMissed(MissedCall{});
        QTRY_COMPARE_WITH_TIMEOUT(model->rowCount(), 9, 10000);
        QCOMPARE(model->call(0).record, fresh);
    }

    // Opened from the menu, the list names numbers from the phone book, and
    // its "Ins Telefonbuch aufnehmen…" asks the phone book window for an
    // entry with the row's number.
    void namesComeFromThePhoneBookAndNumbersGoIntoIt()
    {
        ProgramRig rig;
        test::Fixture& f = rig.f;
        {
            PhonebookAccess book(f.program.settings);
            QVERIFY2(book.store(), qPrintable(book.problem()));
            QString problem;
            const PhonebookEntry entry{0, QStringLiteral("Müller GmbH"), {QStringLiteral("+49 30 1234567")}, {}};
            QVERIFY2(book.store()->add(entry, &problem), qPrintable(problem));
        }
        f.child<QAction>(QStringLiteral("mnue_telefonbuch"))->trigger();
        auto* phonebook = f.window.findChild<frm_telefonbuch*>(QStringLiteral("frm_telefonbuch"));
        QVERIFY(phonebook);
        QStringList offered;
        phonebook->setEntryEditor([&](const PhonebookEntry& entry, QWidget*) -> std::optional<PhonebookEntry> {
            offered = entry.numbers;
            return std::nullopt;
        });

        auto* list = rig.openCallList();
        QVERIFY(list);
        auto* table = list->findChild<QTableView*>(QStringLiteral("lis_anrufe"));
        auto* model = qobject_cast<CallListModel*>(table->model());
        QTRY_COMPARE_WITH_TIMEOUT(model->rowCount(), 8, kLongWaitMs);
        int nameColumn = -1;
        for (int column = 0; column < model->columnCount(); ++column)
            if (model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString() == QStringLiteral("Name"))
                nameColumn = column;
        QVERIFY(nameColumn >= 0);
        QMap<QString, QString> names; // number -> name shown
        for (int row = 0; row < model->rowCount(); ++row)
            names.insert(model->call(row).record.number, model->index(row, nameColumn).data().toString());
        QCOMPARE(names.value(QStringLiteral("0301234567")), QStringLiteral("Müller GmbH"));
        QCOMPARE(names.value(QStringLiteral("089555")), QString());

        int unknown = 0;
        while (model->call(unknown).record.number != QStringLiteral("089555"))
            ++unknown;
        table->setCurrentIndex(model->index(unknown, 0));
        emit table->customContextMenuRequested(table->visualRect(table->currentIndex()).center());
        auto* take = list->findChild<QAction*>(QStringLiteral("mnu_telefonbuch"));
        QVERIFY(take->isEnabled());
        take->trigger();
        QCOMPARE(offered, QStringList{QStringLiteral("089555")});
        list->findChild<QMenu*>(QStringLiteral("mnu_anruf"))->close();
    }

    // An open list follows the phone book without being opened again: an
    // entry added through the program's phone book names its number, one
    // that the phone book window imports on a thread of its own too, and a
    // deleted entry's name goes. A search by name finds the new name's calls.
    void namesFollowThePhoneBook()
    {
        test::Fixture f;
        Rig stored; // only its file
        stored.window.reset();
        f.program.settings.anrufdatenbank = stored.path;
        f.child<QAction>(QStringLiteral("mnue_anrufliste"))->trigger();
        auto* list = f.window.findChild<frm_anrufliste*>(QStringLiteral("frm_anrufliste"));
        QVERIFY(list);
        auto* model = qobject_cast<CallListModel*>(list->findChild<QTableView*>(QStringLiteral("lis_anrufe"))->model());
        QTRY_COMPARE_WITH_TIMEOUT(model->rowCount(), 8, kLongWaitMs);
        const auto nameOf = [model](const QString& number) {
            for (int row = 0; row < model->rowCount(); ++row)
                if (model->call(row).record.number == number)
                    return model->index(row, CallListModel::Name).data().toString();
            return QStringLiteral("no call with ") + number;
        };
        QCOMPARE(nameOf(QStringLiteral("0301234567")), QString());

        PhonebookAccess book(f.program.settings, &f.program.phonebookChanges());
        QVERIFY2(book.store(), qPrintable(book.problem()));
        QString problem;
        const std::optional<qint64> id = book.store()->add(
            {0, QStringLiteral("Müller GmbH"), {QStringLiteral("+49 30 1234567")}, {}}, &problem);
        QVERIFY2(id, qPrintable(problem));
        QTRY_COMPARE_WITH_TIMEOUT(nameOf(QStringLiteral("0301234567")), QStringLiteral("Müller GmbH"), kLongWaitMs);

        // Nothing is called Meier yet.
        auto* search = list->findChild<QLineEdit*>(QStringLiteral("txt_suche"));
        search->setText(QStringLiteral("Meier"));
        QTRY_VERIFY_WITH_TIMEOUT(model->filter().text == QStringLiteral("Meier") && !model->fetching(), kLongWaitMs);
        QCOMPARE(model->rowCount(), 0);
        const QString file = f.dir.filePath(QStringLiteral("kontakte.vcf"));
        QFile vcard(file);
        QVERIFY(vcard.open(QIODevice::WriteOnly));
        vcard.write("BEGIN:VCARD\nVERSION:3.0\nFN:Lager Meier\nTEL:089 555\nEND:VCARD\n");
        vcard.close();
        f.child<QAction>(QStringLiteral("mnue_telefonbuch"))->trigger();
        auto* phonebook = f.window.findChild<frm_telefonbuch*>(QStringLiteral("frm_telefonbuch"));
        QVERIFY(phonebook);
        phonebook->setFileChooser([file](QWidget*) { return file; });
        QTest::mouseClick(phonebook->findChild<QPushButton*>(QStringLiteral("but_importieren")), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(model->rowCount(), 2, kLongWaitMs); // the incoming call and the missed one
        QCOMPARE(nameOf(QStringLiteral("089555")), QStringLiteral("Lager Meier"));

        search->clear();
        QTRY_COMPARE_WITH_TIMEOUT(model->rowCount(), 8, kLongWaitMs);
        QVERIFY2(book.store()->remove(*id, &problem), qPrintable(problem));
        QTRY_COMPARE_WITH_TIMEOUT(nameOf(QStringLiteral("0301234567")), QString(), kLongWaitMs);
        QCOMPARE(nameOf(QStringLiteral("089555")), QStringLiteral("Lager Meier"));
    }

    // The Auswertung counts what the list shows, whichever window opens first.
    void theReportsFollowTheListsFilter()
    {
        ProgramRig rig;
        test::Fixture& f = rig.f;
        auto* list = rig.openCallList();
        QVERIFY(list);
        list->findChild<QLineEdit*>(QStringLiteral("txt_suche"))->setText(QStringLiteral("0301"));
        QTRY_COMPARE_WITH_TIMEOUT(list->currentFilter().text, QStringLiteral("0301"), kLongWaitMs);
        f.child<QAction>(QStringLiteral("mnue_auswertung"))->trigger();
        auto* report = f.window.findChild<frm_auswertung*>(QStringLiteral("frm_auswertung"));
        QVERIFY(report);
        QCOMPARE(report->filter().text, QStringLiteral("0301"));
        list->findChild<QLineEdit*>(QStringLiteral("txt_suche"))->setText(QStringLiteral("089"));
        QTRY_COMPARE_WITH_TIMEOUT(report->filter().text, QStringLiteral("089"), kLongWaitMs);
    }

    void problemsShowInTheStatusLine()
    {
        QTemporaryDir dir;
        ManualClock clock;
        const QString address = QStringLiteral("postgresql://tarvo:geheim@localhost/anrufe");
        QString expected;
        QVERIFY(!parseHistoryAddress(address, &expected));
        frm_anrufliste window(address, clock);
        auto* status = window.findChild<QLabel*>(QStringLiteral("lbl_status"));
        QTRY_COMPARE_WITH_TIMEOUT(status->text(), expected, kLongWaitMs);
    }

    void closingWaitsForNoServer()
    {
        SilentServer server;
        ManualClock clock;
        auto window = std::make_unique<frm_anrufliste>(
            QStringLiteral("postgresql://tarvo@127.0.0.1:%1/anrufe").arg(server.port()), clock);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // The list's thread is still waiting for the server's first word.
        QVERIFY(window->findChild<QLabel*>(QStringLiteral("lbl_status"))->text().isEmpty());
        QElapsedTimer closing;
        closing.start();
        window.reset();
        QVERIFY2(closing.elapsed() < 3000, qPrintable(QString::number(closing.elapsed())));
    }

    void contextMenu()
    {
        Rig rig;
        QVERIFY(rig.settled());
        QTableView* table = rig.table();
        table->selectRow(1);
        table->setCurrentIndex(rig.model()->index(1, 0));
        auto* copy = rig.child<QAction>("mnu_nummer_kopieren");
        auto* book = rig.child<QAction>("mnu_telefonbuch");
        emit table->customContextMenuRequested(table->visualRect(table->currentIndex()).center());
        QVERIFY(copy->isEnabled());
        QVERIFY(!book->isEnabled()); // no phone book takes it
        copy->trigger();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("040777"));

        QSignalSpy asked(rig.window.get(), &frm_anrufliste::addToPhoneBookRequested);
        emit table->customContextMenuRequested(table->visualRect(table->currentIndex()).center());
        QVERIFY(book->isEnabled());
        book->trigger();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().first().toString(), QStringLiteral("040777"));

        // The internal call has no number to take.
        table->setCurrentIndex(rig.model()->index(3, 0));
        emit table->customContextMenuRequested(table->visualRect(table->currentIndex()).center());
        QVERIFY(!copy->isEnabled());
        QVERIFY(!book->isEnabled());
        rig.child<QMenu>("mnu_anruf")->close();
    }

    void exportWritesTheFilteredCalls()
    {
        Rig rig;
        QVERIFY(rig.settled());
        rig.choose("cbo_endgeraet", QStringLiteral("22"));
        QVERIFY(rig.settled());
        const QString path = rig.dir.filePath(QStringLiteral("export.csv"));
        rig.window->exportTo(path);
        auto* status = rig.child<QLabel>("lbl_status");
        QTRY_VERIFY_WITH_TIMEOUT(status->text().contains(QStringLiteral("2 Anrufe")), kLongWaitMs);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3); // the heading and the two calls of terminal 22
        QVERIFY(lines[1].contains(QStringLiteral("089555")) && lines[1].contains(QStringLiteral("verpasst")));
        QVERIFY(lines[2].contains(QStringLiteral("089555")) && lines[2].contains(QStringLiteral("ankommend")));
    }

    void tabVisitsTheControlsInOrder()
    {
        Rig rig;
        QVERIFY(rig.settled());
        QVERIFY(QTest::qWaitForWindowActive(rig.window.get()));
        QTRY_VERIFY(rig.child<QComboBox>("cbo_standort")->isVisible());
        rig.choose("cbo_zeitraum", QStringLiteral("Dieser Monat")); // the dates take input now
        QVERIFY(rig.settled());
        // A row is current, as after a click: Tab still leaves the list, not its cells.
        rig.table()->setCurrentIndex(rig.model()->index(0, 0));
        rig.child<QComboBox>("cbo_zeitraum")->setFocus();
        const QStringList order{"dat_von", "dat_bis", "cbo_endgeraet", "cbo_art", "cbo_standort", "txt_suche",
                                "lis_anrufe", "but_export", "but_close", "cbo_zeitraum"};
        // Within a date edit Tab walks day, month and year first, as Qt's date edits do.
        QStringList visited;
        for (int presses = 0; presses < 40 && visited.size() < order.size(); ++presses) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            const QString name = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
            if (visited.isEmpty() || visited.last() != name)
                visited << name;
        }
        QCOMPARE(visited, order);
    }

    void escapeEmptiesTheSearchThenCloses()
    {
        Rig rig;
        QVERIFY(rig.settled());
        auto* box = rig.child<QLineEdit>("txt_suche");
        box->setFocus();
        QTest::keyClicks(box, QStringLiteral("0301"));
        QTest::keyClick(box, Qt::Key_Escape);
        QCOMPARE(box->text(), QString());
        QVERIFY(rig.window->isVisible());
        QTest::keyClick(box, Qt::Key_Escape);
        QVERIFY(!rig.window->isVisible());
    }
};

QTEST_MAIN(TestUiAnrufliste)
#include "test_ui_anrufliste.moc"
