// The shared text routines, with the cases that tell a right reading from a near miss.
#include "text_routines.h"

#include <QTest>

using namespace tarvo;

class TestTextRoutines : public QObject {
    Q_OBJECT

private slots:
    // hex_wert ignores case and surrounding blanks, and an empty text gives 0. A minus counts as a
    // zero digit in either place: "1-" is 1×16+0 = 16 and "-1" is 0×16+1 = 1.
    void hexWert_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("one digit") << "7" << 7;
        QTest::newRow("two digits, upper case") << "1F" << 31;
        QTest::newRow("lower case") << "ff" << 255;
        QTest::newRow("blanks around") << " A0 " << 160;
        QTest::newRow("one then minus") << "1-" << 16;
        QTest::newRow("minus then one") << "-1" << 1;
    }
    void hexWert()
    {
        QFETCH(QString, text);
        QFETCH(int, value);
        QCOMPARE(int(hex_wert(text)), value);
    }

    // zwei_ziffern pads to two digits but never shortens, so 2003 stays whole. zwei_zeichen trims
    // blanks and left-pads with a zero, yet an empty text gives a single "0".
    void zweiZiffernUndZeichen()
    {
        QCOMPARE(zwei_ziffern(7), QStringLiteral("07"));
        QCOMPARE(zwei_ziffern(0), QStringLiteral("00"));
        QCOMPARE(zwei_ziffern(12), QStringLiteral("12"));
        QCOMPARE(zwei_ziffern(2003), QStringLiteral("2003"));
        QCOMPARE(zwei_zeichen(QStringLiteral("A")), QStringLiteral("0A"));
        QCOMPARE(zwei_zeichen(QStringLiteral(" 5 ")), QStringLiteral("05"));
        QCOMPARE(zwei_zeichen(QString()), QStringLiteral("0"));
        QCOMPARE(zwei_zeichen(QStringLiteral("1F")), QStringLiteral("1F"));
    }

    // Positions are 1-based. A count running past the end is clipped, and a start beyond the end
    // selects nothing. Deleting removes exactly the span that teil_text returns: from "123456",
    // start 2 count 3 gives "234" and leaves "156".
    void teilTextUndZeichenLoeschen_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("teil");
        QTest::addColumn<QString>("geloescht");
        QTest::newRow("middle") << "123456" << 2 << 3 << "234" << "156";
        QTest::newRow("first character") << "123456" << 1 << 1 << "1" << "23456";
        QTest::newRow("runs past the end") << "1234" << 3 << 10 << "34" << "12";
        QTest::newRow("start beyond the end") << "12" << 5 << 1 << "" << "12";
        QTest::newRow("empty text") << "" << 1 << 2 << "" << "";
    }
    void teilTextUndZeichenLoeschen()
    {
        QFETCH(QString, text);
        QFETCH(int, start);
        QFETCH(int, count);
        QFETCH(QString, teil);
        QFETCH(QString, geloescht);
        QCOMPARE(teil_text(text, start, count), teil);
        QCOMPARE(zeichen_loeschen(text, start, count), geloescht);
    }
};

// Runs the slots without a GUI application object.
QTEST_GUILESS_MAIN(TestTextRoutines)
#include "test_text_routines.moc"
