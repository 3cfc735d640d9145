// The whole way of a caller's name: the ISDN card reports the caller of an
// exchange-line call the simulated PBX plays, the call goes into the
// history with that number, and the call list, open in the program's
// window, shows it with the name the phone book holds for the number,
// although the book writes the number another way than the card.
#include "call_history_feed.h"
#include "call_list_model.h"
#include "call_traffic_rig.h"
#include "frm_anrufliste.h"
#include "frm_main.h"
#include "pbxsim/CapiCard.h"
#include "phonebook_access.h"
#include "phonebook_store.h"

#include <QAction>
#include <QTableView>
#include <QTest>

using namespace tarvo;

namespace {

// The card and the history beside the simulated PBX; a site in Munich, so
// that the Berlin caller is a number from another area.
struct Rig : test::CallTrafficRig {
    Rig()
    {
        const QString cardPath = dir.filePath(QStringLiteral("capi"));
        cardListens = card.listen(cardPath);
        card.follow(traffic);
        qputenv("TARVO_CAPI_SOCKET", QFile::encodeName(cardPath));
        timings.capiPollMs = 100;
        started = startWithCallLog({{QStringLiteral("ISDN-Karte"), QStringLiteral("True")},
                                    {QStringLiteral("Anrufdatenbank"), dir.filePath(QStringLiteral("anrufe.sqlite"))},
                                    {QStringLiteral("Landesvorwahl"), QStringLiteral("49")},
                                    {QStringLiteral("Ortsvorwahl"), QStringLiteral("89")}});
    }
    ~Rig() { qunsetenv("TARVO_CAPI_SOCKET"); }

    pbxsim::CapiCard card;
    bool cardListens = false;
    bool started = false;
};

} // namespace

class TestE2eCallerNames : public QObject {
    Q_OBJECT

private slots:
    void init() { qunsetenv("TARVO_COM1"); }

    void theCallListNamesTheCardsCallerFromThePhoneBook()
    {
        Rig rig;
        QVERIFY(rig.cardListens);
        QVERIFY(rig.started);
        CallHistoryFeed feed(rig.program->monitor(), rig.program->settings, rig.prompts, rig.dir.path());
        QVERIFY(rig.program->startup(rig.ui));
        feed.start();
        {
            PhonebookAccess book(rig.program->settings);
            QVERIFY2(book.store(), qPrintable(book.problem()));
            QString problem;
            const PhonebookEntry entry{0, QStringLiteral("Müller GmbH"), {QStringLiteral("+49 (30) 123 45-67")}, {}};
            QVERIFY2(book.store()->add(entry, &problem), qPrintable(problem));
        }
        frm_main window(*rig.program);
        window.findChild<QAction*>(QStringLiteral("mnue_anrufliste"))->trigger();
        auto* list = window.findChild<frm_anrufliste*>(QStringLiteral("frm_anrufliste"));
        QVERIFY(list);
        auto* model = qobject_cast<CallListModel*>(list->findChild<QTableView*>(QStringLiteral("lis_anrufe"))->model());
        QVERIFY(model);
        QTRY_VERIFY_WITH_TIMEOUT(rig.program->capi().isListening(), 3000);

        QVERIFY(rig.play(QStringLiteral("0 in 1 ring 22 after 1 answer 22 talk 0.3 from 0301234567"), 20000));
        // The list looks for the call when the monitor reports it, and now
        // and then anyway.
        QTRY_COMPARE_WITH_TIMEOUT(model->rowCount(), 1, 30000);
        const CallRecord& stored = model->call(0).record;
        QCOMPARE(stored.kind, CallKind::Incoming);
        QCOMPARE(stored.line, 1);
        QCOMPARE(stored.terminal, 22);
        QCOMPARE(stored.number, QStringLiteral("0301234567"));
        QCOMPARE(model->index(0, CallListModel::Name).data().toString(), QStringLiteral("Müller GmbH"));
        rig.program->shutdown();
    }
};

QTEST_MAIN(TestE2eCallerNames)
#include "test_e2e_caller_names.moc"
