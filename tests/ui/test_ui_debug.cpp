// The debug windows, the service window and the command line box against a
// real Program on a fake port.
#include "frm_optionen.h"
#include "frm_service.h"
#include "line_list.h"
#include "program_state.h"
#include "ui_fixture.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace tarvo;
using tarvo::test::bytes;
using tarvo::test::Fixture;
using tarvo::test::rows;

using Reference = void (*)(Befehle&);
Q_DECLARE_METATYPE(Reference)

namespace {

// Ringing at terminal 23: a diagnostic message of two packets.
const QByteArray kRing = bytes({16, 221, 3, 2, 129, 0, 1, 0});
const QByteArray kUnknown = bytes({129, 99, 0, 0});
const QString kGap(12, QLatin1Char(' '));

void byMenu(Fixture& fx, const QString& entry)
{
    fx.child<QAction>(entry)->trigger();
}

QStringList rows(QWidget& window, const char* list)
{
    auto* found = window.findChild<LineList*>(QString::fromLatin1(list));
    if (!found)
        qFatal("no list %s", list);
    return rows(*found);
}

// The PBX sends; the receiver has taken it all.
void receive(Fixture& fx, const QByteArray& sent)
{
    fx.device.feed(sent);
    QTRY_VERIFY(fx.device.input.isEmpty());
}

void click(QWidget& window, const char* button)
{
    auto* found = window.findChild<QPushButton*>(QString::fromLatin1(button));
    if (!found)
        qFatal("no button %s", button);
    QTest::mouseClick(found, Qt::LeftButton);
}

QString text(QWidget& window, const char* field)
{
    return window.findChild<QLineEdit*>(QString::fromLatin1(field))->text();
}

frm_service* openService(Fixture& fx)
{
    return fx.open<frm_service>("frm_service");
}

} // namespace

class TestUiDebug : public QObject {
    Q_OBJECT

private slots:
    void debugWindowsListWhileOpen_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("list");
        QTest::addColumn<bool>("raw"); // packets in hex, else the events in plain text
        QTest::newRow("raw") << "mnue_debugraw" << "frm_debugraw" << "Anlagenmeldungen" << "lis_debugraw" << true;
        QTest::newRow("plain text") << "mnue_debugklar" << "frm_debugklar" << "Anlagenmeldungen - Klartext"
                                    << "lis_debugklar" << false;
    }

    void debugWindowsListWhileOpen()
    {
        QFETCH(QString, entry);
        QFETCH(QString, window);
        QFETCH(QString, title);
        QFETCH(QString, list);
        QFETCH(bool, raw);
        Fixture fx;
        fx.window.show();
        receive(fx, kRing); // before the window opens: not listed
        QSignalSpy klar(&fx.program.monitor().diagnose(), &DiagnosticHandlers::debug_klar);

        byMenu(fx, entry);
        QPointer<QWidget> shown = fx.child<QWidget>(window);
        QCOMPARE(shown->windowTitle(), title);
        QVERIFY(shown->windowFlags().testFlag(Qt::Tool));
        auto* lines = shown->findChild<LineList*>(list);
        QVERIFY(lines);
        QCOMPARE(rows(*lines), QStringList{});

        receive(fx, kRing);
        QCOMPARE(klar.count(), 1);
        const QStringList expected = raw ? QStringList{QStringLiteral("10 DD 03 02") + kGap, kGap + QStringLiteral("81 00 01 00")}
                                         : QStringList{klar.front().front().toString()};
        QCOMPARE(rows(*lines), expected);

        // Closing discards the lines; the next opening starts empty.
        click(*shown, "but_close");
        QTRY_VERIFY(shown.isNull());
        receive(fx, kRing);
        byMenu(fx, entry);
        QCOMPARE(rows(*fx.child<QWidget>(window), list.toLatin1().constData()), QStringList{});
    }

    // Unknown messages are collected from the start, or from the last
    // closing of the window, whether or not it is open.
    void serviceListsUnknownMessagesSinceLastClosing()
    {
        Fixture fx;
        fx.window.show();
        receive(fx, kUnknown);
        QPointer<frm_service> service = openService(fx);
        QCOMPARE(rows(*service, "List3"), QStringList{"Unbekannt"});
        receive(fx, kUnknown);
        QCOMPARE(rows(*service, "List3"), (QStringList{"Unbekannt", "Unbekannt"}));

        service->close();
        QTRY_VERIFY(service.isNull());
        receive(fx, kUnknown);
        service = openService(fx);
        QCOMPARE(rows(*service, "List3"), QStringList{"Unbekannt"});
    }

    // Only the latest unknown messages are kept; the list says how many went.
    void serviceCountsUnknownMessagesNoLongerKept()
    {
        Fixture fx;
        fx.window.show();
        const int sent = int(UnknownMessages::kRecentKept) + 5;
        for (int i = 0; i < sent; ++i)
            fx.program.state.unbekannt.add(QStringLiteral("Unbekannt"));
        const QStringList shown = rows(*openService(fx), "List3");
        QCOMPARE(shown.size(), int(UnknownMessages::kRecentKept) + 1);
        QCOMPARE(shown.front(), QStringLiteral("(5 ältere nicht mehr gespeichert)"));
        QCOMPARE(shown.back(), QStringLiteral("Unbekannt"));
    }

    void serviceShowsTrafficNotesAndPortStateWhileOpen()
    {
        Fixture fx;
        fx.window.show();
        fx.program.link().port_close(); // before opening: not shown
        fx.device.open(QStringLiteral("fake"));
        frm_service* service = openService(fx);
        QCOMPARE(text(*service, "Text1"), QString());
        QCOMPARE(text(*service, "Text2"), QString());
        QCOMPARE(rows(*service, "List2"), QStringList{});

        QSignalSpy klar(&fx.program.monitor().diagnose(), &DiagnosticHandlers::debug_klar);
        receive(fx, kRing);
        QCOMPARE(klar.count(), 1);
        QCOMPARE(rows(*service, "List1"), (QStringList{QStringLiteral("10 DD 03 02") + kGap,
                                                       kGap + QStringLiteral("81 00 01 00"),
                                                       klar.front().front().toString()}));

        fx.program.link().port_close();
        QCOMPARE(rows(*service, "List2"), QStringList{"Port geschlossen."});
        QCOMPARE(text(*service, "Text1"), QStringLiteral("geschlossen"));

        receive(fx, kUnknown);
        click(*service, "clear");
        for (const char* list : {"List1", "List2", "List3"})
            QVERIFY2(rows(*service, list).isEmpty(), list);
        QCOMPARE(fx.program.state.unbekannt.total, std::uint64_t(0));
    }

    void serviceButtonsSayAndSend_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("note");
        QTest::addColumn<Reference>("reference");
        QTest::newRow("Bereitschaft") << "bereitschaft" << "Bereitschaft wird geprüft."
                                      << Reference([](Befehle& b) {
                                             b.frage_bereitschaft(false);
                                             b.frage_bereitschaft(true);
                                         });
        QTest::newRow("Diag ein") << "diagon" << "Diagnosemodus wird eingeschaltet."
                                  << Reference([](Befehle& b) { b.diag_modus(true); });
        QTest::newRow("Diag aus") << "diagoff" << "Diagnosemodus wird ausgeschaltet."
                                  << Reference([](Befehle& b) { b.diag_modus(false); });
        QTest::newRow("LED an") << "ledan" << "LED wird eingeschaltet." << Reference([](Befehle& b) { b.led(true); });
        QTest::newRow("LED aus") << "ledaus" << "LED wird ausgeschaltet." << Reference([](Befehle& b) { b.led(false); });
    }

    void serviceButtonsSayAndSend()
    {
        QFETCH(QString, button);
        QFETCH(QString, note);
        QFETCH(Reference, reference);
        Fixture fx;
        fx.window.show();
        frm_service* service = openService(fx);
        click(*service, button.toLatin1().constData());
        QCOMPARE(rows(*service, "List2"), QStringList{note});
        const QByteArray sent = fx.device.written;
        fx.device.written.clear();
        reference(fx.program.befehle());
        QVERIFY(!sent.isEmpty());
        QCOMPARE(sent.toHex(' '), fx.device.written.toHex(' '));
    }

    // After start-up the query of the newer firmware is the one asked about,
    // and the button leaves it so: both answers turn "Bereitschaft" green.
    void readinessButtonAnswersTheCurrentQuery()
    {
        Fixture fx;
        fx.window.show();
        Readiness& readiness = fx.program.state.readiness;
        readiness.bereit_abfrage_alt = true;
        fx.device.onWrite = [&fx](const QByteArray& packet) {
            if (packet == bytes({129, 2, 255, 255}) || packet == bytes({131, 2, 2, 0}))
                fx.device.feed(bytes({129, 18, 0, 0}));
        };
        click(*openService(fx), "bereitschaft");
        QTRY_VERIFY(readiness.bereit);
        QVERIFY(!readiness.bereit20);
        QVERIFY(readiness.bereit_abfrage_alt);
    }

    void readOneByteShiftsTheInput()
    {
        Fixture fx;
        fx.window.show();
        frm_service* service = openService(fx);
        fx.device.input = bytes({1, 2, 3, 4, 5}); // no event: the receiver leaves them
        click(*service, "readonebyte");
        QCOMPARE(fx.device.input, bytes({2, 3, 4, 5}));
        QCOMPARE(text(*service, "Text2"), QStringLiteral(" 4"));
        fx.device.input.chop(1);
        click(*service, "showbufcount");
        QCOMPARE(text(*service, "Text2"), QStringLiteral(" 3"));
        fx.device.input.clear();
        click(*service, "readonebyte");
        QCOMPARE(text(*service, "Text2"), QStringLiteral(" 0"));
    }

    void serviceOptionsAndEnd()
    {
        Fixture fx;
        fx.window.show();
        QPointer<frm_service> service = openService(fx);
        click(*service, "optionen");
        auto* options = fx.window.findChild<frm_optionen*>();
        QVERIFY(options && options->isVisible());
        QVERIFY(!options->isModal());
        fx.child<QAction>(QStringLiteral("mnue_service_optionen"))->trigger();
        QCOMPARE(fx.window.findChildren<frm_optionen*>().size(), 1);

        fx.child<QAction>(QStringLiteral("mnue_service_ende"))->trigger(); // does nothing
        QVERIFY(service->isVisible());
        QVERIFY(fx.device.written.isEmpty());
        click(*service, "ende");
        QTRY_VERIFY(service.isNull());
    }

    void commandLineBox_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("serviceEnabled");
        QTest::addColumn<QString>("opened"); // a window the command opens
        QTest::newRow("enable servicemode") << "enable servicemode" << true << true << "frm_service";
        QTest::newRow("cancelled") << "enable servicemode" << false << false << "";
        QTest::newRow("capital E") << "Enable servicemode" << true << false << "";
        QTest::newRow("show egstat") << "show egstat" << true << false << "frm_egstatus";
    }

    void commandLineBox()
    {
        QFETCH(QString, typed);
        QFETCH(bool, ok);
        QFETCH(bool, serviceEnabled);
        QFETCH(QString, opened);
        Fixture fx;
        fx.window.show();
        QStringList seen; // title, prompt, text at first
        QTimer::singleShot(0, &fx.window, [&] {
            auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            if (!box)
                return;
            seen << box->windowTitle() << box->labelText() << box->textValue();
            box->setTextValue(typed);
            ok ? box->accept() : box->reject();
        });
        byMenu(fx, QStringLiteral("mnue_cli"));
        QCOMPARE(seen, (QStringList{"Command Line Interface", "33:09", ""}));

        auto* service = fx.child<QAction>(QStringLiteral("mnue_service"));
        QCOMPARE(service->isEnabled(), serviceEnabled);
        if (serviceEnabled)
            service->trigger();
        if (!opened.isEmpty())
            QVERIFY(fx.child<QWidget>(opened)->isVisible());
        QVERIFY(fx.prompts.messages.isEmpty());
    }

    void linesBeyondTheBoundDropTheOldest()
    {
        LineListModel model(1000);
        for (int i = 0; i < 2500; ++i)
            model.append(QString::number(i));
        const int kept = model.rowCount();
        QVERIFY2(kept <= 1000 && kept >= 900, qPrintable(QString::number(kept)));
        QCOMPARE(model.data(model.index(kept - 1), Qt::DisplayRole).toString(), QStringLiteral("2499"));
        QCOMPARE(model.data(model.index(0), Qt::DisplayRole).toString(), QString::number(2500 - kept));
    }

    // Days of traffic: the shown list takes a hundred thousand lines and stays bounded.
    void aShownListTakesAHundredThousandLines()
    {
        LineList list;
        list.resize(400, 300);
        list.show();
        const int bound = list.lines().bound();
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < bound; ++i)
            list.append(QStringLiteral("10 DD 03 02  81 00 01 00 %1").arg(i));
        QCoreApplication::processEvents();
        qInfo("%d lines appended and shown in %lld ms", bound, timer.elapsed());
        QCOMPARE(list.lines().rowCount(), bound);

        timer.restart();
        list.append(QStringLiteral("newest"));
        QCoreApplication::processEvents();
        qInfo("one line beyond the bound in %lld ms", timer.elapsed());
        QVERIFY(list.lines().rowCount() <= bound);
        QCOMPARE(rows(list).back(), QStringLiteral("newest"));
    }
};

QTEST_MAIN(TestUiDebug)
#include "test_ui_debug.moc"
