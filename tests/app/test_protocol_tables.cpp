// The message type and diagnostic event tables: every row is named, can be
// reached, and is handled once the program has wired its layers.
#include "clock.h"
#include "diag_events.h"
#include "fake_serial_device.h"
#include "message_types.h"
#include "program.h"
#include "prompts.h"
#include "settings_backend.h"

#include <QTemporaryDir>
#include <QTest>
#include <set>

using namespace tarvo;

namespace {

struct WiredProgram {
    QTemporaryDir dir;
    QSettingsBackend backend{dir.filePath(QStringLiteral("tarvo.conf"))};
    ManualClock clock;
    ScriptedPrompts prompts;
    test::FakeSerialDevice device;
    Program program{clock, prompts, backend, device};
};

QString rowName(const MessageType& row)
{
    return QStringLiteral("type %1").arg(row.type);
}

QString rowName(const DiagEventRow& row)
{
    return QStringLiteral("event %1").arg(static_cast<int>(row.code));
}

} // namespace

class TestProtocolTables : public QObject {
    Q_OBJECT

private slots:
    void everyMessageTypeHasANameAndAHandler()
    {
        WiredProgram w;
        for (const MessageType& row : kMessageTypes) {
            QVERIFY2(row.name != nullptr && *row.name != '\0', qPrintable(rowName(row)));
            if (row.handling == Handling::Answer)
                QVERIFY2(w.program.receiver().hasHandler(row.answer), qPrintable(rowName(row)));
        }
    }

    void everyDiagnosticEventHasANameAndAHandler()
    {
        WiredProgram w;
        for (const DiagEventRow& row : kDiagEvents) {
            QVERIFY2(row.name != nullptr && *row.name != '\0', qPrintable(rowName(row)));
            QVERIFY2(row.logText != nullptr && *row.logText != '\0', qPrintable(rowName(row)));
            if (!row.handled)
                continue; // the receiver reports it as unknown
            QVERIFY2(w.program.receiver().hasHandler(row.code), qPrintable(rowName(row)));
            QVERIFY2(row.line != nullptr && *row.line != '\0', qPrintable(rowName(row)));
        }
    }

    // A row behind an earlier one that matches the same bytes would never be used.
    void everyRowCanBeReached()
    {
        for (const MessageType& row : kMessageTypes) {
            const MessageType* found = findMessageType(row.type, row.byte2.value_or(0), row.byte3.value_or(0));
            QVERIFY2(found == &row, qPrintable(rowName(row)));
        }
        std::set<int> codes;
        for (const DiagEventRow& row : kDiagEvents)
            QVERIFY2(codes.insert(static_cast<int>(row.code)).second, qPrintable(rowName(row)));
    }

    // The parameters point into the message, and the texts have a place for each.
    void eventTextsTakeEveryParameter()
    {
        for (const DiagEventRow& row : kDiagEvents) {
            for (int i = 0; i < row.paramCount; ++i) {
                const QString placeholder = QLatin1Char('%') + QString::number(i + 1);
                QVERIFY2(row.params[std::size_t(i)].byte < 8, qPrintable(rowName(row)));
                QVERIFY2(QString::fromUtf8(row.logText).contains(placeholder), qPrintable(rowName(row)));
                if (row.line != nullptr)
                    QVERIFY2(QString::fromUtf8(row.line).contains(placeholder), qPrintable(rowName(row)));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestProtocolTables)
#include "test_protocol_tables.moc"
