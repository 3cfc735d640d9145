// The headless monitor's event lines: each printed once, none kept.
#include "event_list.h"
#include "headless.h"

#include <QTest>

using namespace tarvo;

class TestHeadless : public QObject {
    Q_OBJECT

private slots:
    // A monitor that runs for months would otherwise hold every call.
    void eventLinesArePrintedOnceAndNotKept()
    {
        EventList events;
        QString printed;
        QTextStream out(&printed);
        printEventLines(events, out);

        const QStringList lines{QStringLiteral("14:05 22 Out 0301"), QStringLiteral("14:06 23 In  Unbekannt"),
                                QStringLiteral("14:07 24 Out 0100")};
        for (const QString& line : lines) {
            events.add(line);
            QCOMPARE(events.lines(), QStringList());
        }
        QCOMPARE(printed, lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    }
};

QTEST_GUILESS_MAIN(TestHeadless)
#include "test_headless.moc"
