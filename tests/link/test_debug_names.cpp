// The texts the debug views show for received messages, read from the
// protocol tables: the debug log's names and the plain-text event lines.
#include "debug_lines.h"
#include "debug_names.h"
#include "diag_events.h"

#include <QTest>

using namespace tarvo;

// Registering Bytes8 lets it serve as a QTest data column.
Q_DECLARE_METATYPE(tarvo::Bytes8)

class TestDebugNames : public QObject {
    Q_OBJECT

private slots:
    void names_data()
    {
        QTest::addColumn<Bytes8>("message");
        QTest::addColumn<QString>("name");
        // The helper keeps each row to one line: a tag, the raw message and the expected name,
        // converted from UTF-8.
        auto row = [](const char* tag, Bytes8 message, const char* name) {
            QTest::newRow(tag) << message << QString::fromUtf8(name);
        };
        row("charges write acknowledged", {129, 17, 0, 0}, "Quittung Schreiben Gebuehrenzaehler");
        row("readiness", {129, 18, 0, 0}, "Quittung Bereitschaft");
        // The error number comes from the third byte: 4 gives "Fehler 4".
        row("error report", {130, 19, 4, 0}, "Fehler 4");
        row("charges answer", {3, 21, 1, 2}, "Antwort Abfrage Gebuehrenzaehler");
        // The terminal number here is the third byte plus 21: 3 gives Nr. 24, and in the write
        // acknowledgement 0 gives Nr. 21.
        row("terminal record of 24", {3, 22, 3, 0}, "Antwort Abfrage Endgeraetekonfiguration Nr. 24");
        row("base record", {3, 23, 0, 0}, "Antwort Abfrage Grundkonfiguration");
        row("terminal write of 21 acknowledged", {130, 24, 0, 0}, "Quittung Schreiben Endgeraetekonfiguration Nr. 21");
        // An empty expected name means debugLogName has no text for the message.
        row("type 25", {129, 25, 0, 0}, "");
        row("day/night answer", {3, 204, 8, 7}, "");
        row("unknown type", {129, 99, 0, 0}, "");
        row("diagnostic mode on", {3, 221, 0, 105, 131, 90, 150, 165}, "Diagnosemodus einschalten");
        row("diagnostic mode off", {3, 221, 1, 0, 131, 0, 0, 0}, "Diagnosemodus ausschalten");
        // In matrix lines the fourth byte picks the label (1 is Amt1, 7 is TFE), and the sixth
        // byte plus 21 is the device (3 gives 24, 7 gives 28). Each label is padded to 13
        // characters so the "Geraet" columns line up.
        row("matrix Amt 2", {16, 221, 2, 1, 129, 3, 1, 0}, "Matrix: Amt1 Geraet 24 Wert 1");
        row("matrix door intercom", {16, 221, 2, 7, 129, 7, 0, 0}, "Matrix: TFE  Geraet 28 Wert 0");
        // Column 8 has no label, so the whole name is empty.
        row("matrix column 8", {16, 221, 2, 8, 129, 3, 1, 0}, "");
        // For ringing, loop and pulse lines the device is the fourth byte plus 21 (2 gives 23),
        // not the sixth byte. The tone line instead prints the fourth byte unchanged as the IVB
        // number.
        row("ringing", {16, 221, 3, 2, 129, 0, 1, 0}, "Ruf          Geraet 23 Wert 1");
        row("loop", {16, 221, 4, 0, 129, 0, 0, 0}, "Schleife     Geraet 21 Wert 0");
        row("pulse digit", {16, 221, 5, 1, 129, 0, 16, 0}, "Impulswahl   Geraet 22 Wert 16");
        row("tone digit", {16, 221, 6, 2, 129, 0, 10, 0}, "Tonwahl IVB 2 Wert 10");
        row("LED", {16, 221, 7, 0, 129, 0, 1, 0}, "LED Wert 1");
        row("charge pulse", {16, 221, 8, 1, 129, 0, 5, 0}, "Gebuehren Leitung 1 Wert 5");
        row("door intercom amplifier", {16, 221, 9, 0, 129, 0, 1, 0}, "TFE-Verstaerker Wert 1");
        row("door opener", {16, 221, 10, 0, 129, 0, 0, 0}, "Tueroeffner Wert 0");
        row("switch", {16, 221, 13, 0, 129, 0, 2, 0}, "Schalter Wert 2");
        // Event code 11 has no entry and yields an empty name.
        row("unknown event", {16, 221, 11, 0, 129, 0, 2, 0}, "");
    }

    void names()
    {
        QFETCH(Bytes8, message);
        QFETCH(QString, name);
        QCOMPARE(debugLogName(message), name);
    }

    // The lines the diagnostic handlers emit, from their arguments.
    void eventLines()
    {
        QCOMPARE(diagEventLine(DiagEvent::Ruf, {1, 1}), QStringLiteral("Ruf an EG  1  1"));
        QCOMPARE(diagEventLine(DiagEvent::Schleife, {7, 0}), QStringLiteral("Schleife EG  7  0"));
        // A pulse value of 16 is shown as R, while a tone value of 16 stays 16 and a tone value of
        // 10 is shown as 0.
        QCOMPARE(diagEventLine(DiagEvent::Impulswahl, {2, 16}), QStringLiteral("Impulswahl an Gerät  2: R"));
        QCOMPARE(diagEventLine(DiagEvent::Tonwahl, {0, 16}), QStringLiteral("Tonwahl auf IVB  0: 16"));
        QCOMPARE(diagEventLine(DiagEvent::Tonwahl, {0, 10}), QStringLiteral("Tonwahl auf IVB  0: 0"));
        QCOMPARE(diagEventLine(DiagEvent::Charges, {1, 5}), QString()); // unknown to the handlers
    }

    void hexAndRawLines()
    {
        QCOMPARE(hex_paket({0x00, 0x0a, 0xff, 0xab}), QStringLiteral("00 0A FF AB"));
        // Twelve blanks are the width of one hex packet (11 characters) plus its separator, so a
        // missing half keeps the columns aligned.
        const QString gap(12, QLatin1Char(' '));
        // A first packet stands left, a second one (marked by 255) right.
        QCOMPARE(debugRawLine({129, 18, 0, 0, 0, 0, 0, 0}), QStringLiteral("81 12 00 00") + gap);
        // A 255 in the first byte leaves the left column blank and puts the other packet on the
        // right.
        QCOMPARE(debugRawLine({255, 0, 0, 0, 129, 3, 1, 0}), gap + QStringLiteral("81 03 01 00"));
    }

    void logLines_data()
    {
        QTest::addColumn<Bytes8>("message");
        QTest::addColumn<QString>("line"); // after the time stamp and its blank; empty for no line
        // Fourteen blanks stand for two separator blanks, 11 hex characters and the blank before
        // the name, matching the diagnostic row's layout.
        const QString noSecondHalf(14, QLatin1Char(' '));
        QTest::newRow("readiness") << Bytes8{129, 18, 0, 0}
                                   << QStringLiteral("81 12 00 00") + noSecondHalf + QStringLiteral("Quittung Bereitschaft");
        QTest::newRow("diagnostic message") << Bytes8{0x10, 0xdd, 0x02, 0x01, 0x81, 0x03, 0x01, 0x00}
                                            << QStringLiteral("10 DD 02 01  81 03 01 00 Matrix: Amt1 Geraet 24 Wert 1");
        // A second packet starting with 0 counts as absent and is blanked like a missing half.
        QTest::newRow("second packet starting with 0") << Bytes8{0x10, 0xdd, 0x02, 0x01, 0x00, 0x03, 0x01, 0x00}
                                                       << QStringLiteral("10 DD 02 01") + noSecondHalf
                + QStringLiteral("Matrix: Amt1 Geraet 24 Wert 1");
        QTest::newRow("no name") << Bytes8{129, 99, 0, 0} << QStringLiteral("81 63 00 00") + noSecondHalf;
        // An empty message produces no line at all, not even a time stamp.
        QTest::newRow("nothing read") << Bytes8{} << QString();
    }

    void logLines()
    {
        QFETCH(Bytes8, message);
        QFETCH(QString, line);
        const QLocale german(QLocale::German, QLocale::Germany);
        // A fixed moment makes the German stamp predictable: the short date 01.03.03 followed by
        // the time with seconds.
        const QDateTime at(QDate(2003, 3, 1), QTime(14, 5, 9));
        const QString written = debugLogLine(message, at, german);
        if (line.isEmpty())
            QCOMPARE(written, QString());
        else
            QCOMPARE(written, QStringLiteral("01.03.03 14:05:09 ") + line);
    }

    // The seconds are there even where the short time format has none.
    void logTimestampsKeepSeconds_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("time");
        QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << QStringLiteral("14:05:09");
        // The US locale uses a 12-hour clock, so 14:05:09 appears as 2:05:09.
        QTest::newRow("US") << QLocale(QLocale::English, QLocale::UnitedStates) << QStringLiteral("2:05:09");
        QTest::newRow("C") << QLocale::c() << QStringLiteral("14:05:09");
    }

    void logTimestampsKeepSeconds()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, time);
        const QDateTime at(QDate(2003, 3, 1), QTime(14, 5, 9));
        const QString stamp = debugLogTimestamp(at, locale);
        // The stamp must begin with the locale's own short date and a blank.
        QVERIFY2(stamp.startsWith(locale.toString(at.date(), QLocale::ShortFormat) + QLatin1Char(' ')), qPrintable(stamp));
        // contains rather than equality lets a locale add text such as an AM/PM marker around the
        // time.
        QVERIFY2(stamp.contains(time), qPrintable(stamp));
    }
};

// A QCoreApplication is enough here, since nothing shown needs a GUI.
QTEST_GUILESS_MAIN(TestDebugNames)
#include "test_debug_names.moc"
