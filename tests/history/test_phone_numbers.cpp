// Reading numbers as records and the phone book hold them: which spellings
// are one number (area code, country code, the PBX's line-access digit,
// blanks, "+", "00"), how they are shown, their places and the endings the
// call list's search looks for.
#include "phone_number_reader.h"

#include <QtTest>

using namespace tarvo;

namespace {

// A site in Berlin.
PhoneNumberReader berlin()
{
    // DialPlan{49, "30"} gives the country code without "00" and the area code without its leading
    // "0". The tests below expect a bare subscriber number such as "1234567" to be completed to
    // "+49301234567".
    return PhoneNumberReader(DialPlan{49, QStringLiteral("30")});
}

} // namespace

class TestPhoneNumbers : public QObject {
    Q_OBJECT

private slots:
    // Each row gives two spellings and whether both must read to the same E.164 string. A spelling
    // with one extra leading "0" is the number as dialled through the PBX with the line-access
    // digit in front. For example, "00301234567" is "0" + "0301234567", and "000442079460958" is
    // "0" + "00" + "442079460958".
    void spellingsOfOneNumber_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("same");
        // The same number.
        QTest::newRow("area code / country code") << "030 1234567" << "+49 30 1234567" << true;
        QTest::newRow("area code / 00 and country code") << "030 1234567" << "004930 1234567" << true;
        QTest::newRow("local / area code") << "1234567" << "030 1234567" << true;
        QTest::newRow("dialled local / area code") << "01234567" << "030 1234567" << true;
        QTest::newRow("dialled with area code / caller") << "00301234567" << "0301234567" << true;
        QTest::newRow("dialled abroad / international") << "000442079460958" << "+44 20 7946 0958" << true;
        QTest::newRow("dialled 00 49 / national") << "0004930 1234567" << "030-1234567" << true;
        QTest::newRow("blanks, slash, parentheses") << "(030) 123 45 67" << "030/1234567" << true;
        QTest::newRow("mobile dialled / typed") << "001761234567" << "+49 176 1234567" << true;
        // Different numbers.
        QTest::newRow("another area") << "040 1234567" << "030 1234567" << false;
        // In the Berlin plan the bare "1234567" becomes "+49301234567", so it must not match the
        // same subscriber digits under area 040.
        QTest::newRow("local is in the own area") << "1234567" << "040 1234567" << false;
        QTest::newRow("another subscriber") << "030 1234568" << "030 1234567" << false;
        // "0212 5550123" is read as a German national number, "+492125550123", so it must differ
        // from the US number "+12125550123".
        QTest::newRow("another country") << "+1 212 555 0123" << "0212 5550123" << false;
    }
    void spellingsOfOneNumber()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, same);
        const PhoneNumberReader reader = berlin();
        const QString e164a = reader.e164(a);
        const QString e164b = reader.e164(b);
        // When a row expects a match, a must read to something; otherwise two empty results would
        // compare equal and pass by accident. b must read in every row.
        QVERIFY2(!e164a.isEmpty() || !same, qPrintable(a));
        QVERIFY2(!e164b.isEmpty(), qPrintable(b));
        QCOMPARE(e164a == e164b, same);
    }

    void notPhoneNumbers_data()
    {
        QTest::addColumn<QString>("number");
        // Terminal numbers 21 to 28 are internal (see internalNumbersAreTheTerminals), so they get
        // no E.164 form. The other rows are caller texts and numbers with hidden digits.
        QTest::newRow("terminal 21") << "21";
        QTest::newRow("terminal 28") << "28";
        QTest::newRow("unknown caller") << "Unbekannt";
        QTest::newRow("no caller on the card") << "(ankommend)";
        QTest::newRow("last digits hidden") << "0301234xx";
        QTest::newRow("empty") << "";
        // A lone "0" is only the line-access digit, with no number after it.
        QTest::newRow("only the line-access digit") << "0";
    }
    void notPhoneNumbers()
    {
        QFETCH(QString, number);
        const PhoneNumberReader reader = berlin();
        QCOMPARE(reader.e164(number), QString());
        // Shown as it came, with no place.
        const PhoneNumberReader::Reading read = reader.read(number);
        QCOMPARE(read.display, number);
        QCOMPARE(read.place, QString());
    }

    void internalNumbersAreTheTerminals()
    {
        // Exactly the two-digit numbers 21 to 28 are internal. The neighbours 20 and 29, the
        // shorter "2", the longer "221" and "0" are not.
        for (int terminal = 21; terminal <= 28; ++terminal)
            QVERIFY(PhoneNumberReader::isInternal(QString::number(terminal)));
        for (const char* other : {"20", "29", "2", "221", "0"})
            QVERIFY2(!PhoneNumberReader::isInternal(QLatin1String(other)), other);
    }

    void localNumbersNeedTheAreaCode()
    {
        // Without an area code a bare local number cannot be completed, so e164 is empty. A number
        // that carries its own area code still reads fully.
        const PhoneNumberReader noArea(DialPlan{49, QString()});
        QCOMPARE(noArea.e164(QStringLiteral("1234567")), QString());
        QCOMPARE(noArea.e164(QStringLiteral("030 1234567")), QStringLiteral("+49301234567"));
        // The same local digits complete with whichever area code the plan holds, here 89.
        const PhoneNumberReader munich(DialPlan{49, QStringLiteral("89")});
        QCOMPARE(munich.e164(QStringLiteral("1234567")), QStringLiteral("+49891234567"));
    }

    void displayAndPlace_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("place");
        // Numbers in country 49 are shown in national form with the trunk "0" and a blank after
        // the area code. Foreign numbers are shown as "+", country code and groups. The place
        // comes from the E.164 number, not from the site, so Munich is named for a Berlin site and
        // 0176 is named as mobile.
        QTest::newRow("Berlin") << "00301234567" << "030 1234567" << "Berlin";
        QTest::newRow("Munich, local of another site") << "+49891234567" << "089 1234567" << "München";
        QTest::newRow("mobile") << "01761234567" << "0176 1234567" << "Mobilfunk";
        QTest::newRow("abroad") << "0044 20 7946 0958" << "+44 20 7946 0958" << "London";
    }
    void displayAndPlace()
    {
        QFETCH(QString, number);
        QFETCH(QString, display);
        QFETCH(QString, place);
        const PhoneNumberReader reader = berlin();
        const QString e164 = reader.e164(number);
        QCOMPARE(reader.display(e164), display);
        QCOMPARE(reader.place(e164), place);
        // read() must give the same three results as separate calls to e164, display and place.
        const PhoneNumberReader::Reading read = reader.read(number);
        QCOMPARE(read.e164, e164);
        QCOMPARE(read.display, display);
        QCOMPARE(read.place, place);
    }

    // The call list searches the stored digits for these endings: every way
    // a call's number may be written must end with one of them.
    void endingsFindEverySpelling_data()
    {
        QTest::addColumn<QString>("entered");
        QTest::addColumn<QStringList>("stored");
        // The stored list includes the local spellings "1234567" and "01234567", so one ending
        // must be no longer than the seven subscriber digits.
        QTest::newRow("own area") << "030 1234567"
                                  << QStringList{"0301234567", "00301234567", "+49301234567", "01234567", "1234567",
                                                 "004930 1234567"};
        // All three stored spellings end in "89555666", so a single ending can cover them.
        QTest::newRow("other area") << "089 555666" << QStringList{"089555666", "0089555666", "+4989555666"};
        QTest::newRow("abroad") << "+44 20 7946 0958" << QStringList{"00442079460958", "000442079460958"};
    }
    void endingsFindEverySpelling()
    {
        QFETCH(QString, entered);
        QFETCH(QStringList, stored);
        const PhoneNumberReader reader = berlin();
        // The endings are derived from the E.164 form of the entered text, not from its raw
        // spelling.
        const QStringList endings = reader.endings(reader.e164(entered));
        QVERIFY(!endings.isEmpty());
        for (const QString& number : stored) {
            // Blanks are removed before the suffix test, so "004930 1234567" is matched as
            // "0049301234567".
            const QString digits = QString(number).remove(QLatin1Char(' '));
            QVERIFY2(std::any_of(endings.begin(), endings.end(),
                                 [&](const QString& ending) { return digits.endsWith(ending); }),
                     qPrintable(number + QLatin1String(" / ") + endings.join(QLatin1Char(','))));
        }
        // Not so short that other areas' numbers match too.
        if (!entered.startsWith(QLatin1String("030")))
            QCOMPARE(endings.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestPhoneNumbers)
#include "test_phone_numbers.moc"
