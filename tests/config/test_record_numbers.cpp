// Numbers a dialog may take over into a record, and what the user is told
// about one the record cannot hold.
#include "record_numbers.h"

#include <QTest>

using namespace tarvo;

class TestRecordNumbers : public QObject {
    Q_OBJECT

private slots:
    void numbers_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<int>("max");
        QTest::addColumn<QString>("mentioned"); // empty: accepted
        QTest::addColumn<bool>("pin");
        QTest::newRow("digits") << "0301234567" << 10 << "" << false;
        QTest::newRow("empty") << "" << 4 << "" << false;
        QTest::newRow("hexadecimal, both cases") << "12aB" << 4 << "" << false;
        QTest::newRow("exactly full") << "12345678901234567890" << 20 << "" << false;
        QTest::newRow("blank inside") << "030 1234" << 10 << "ein Leerzeichen" << false;
        QTest::newRow("trailing blank") << "1234 " << 10 << "ein Leerzeichen" << false;
        QTest::newRow("plus sign") << "+4930" << 10 << "„+“" << false;
        QTest::newRow("letter beyond F") << "12G4" << 4 << "„G“" << false;
        QTest::newRow("umlaut") << "ä" << 4 << "„ä“" << false;
        QTest::newRow("one too many") << "12345" << 4 << "höchstens 4" << false;
        QTest::newRow("eleven digits for ten") << "03012345678" << 10 << "11 Zeichen" << false;
        // F fills a number's unused places and is dropped when it is read:
        // "12F4" would come back as "124".
        QTest::newRow("F, the filler") << "12F4" << 10 << "„F“" << false;
        QTest::newRow("f, the filler") << "f" << 10 << "„f“" << false;
        QTest::newRow("A to E, both cases") << "0AbCdE" << 10 << "" << false;
        QTest::newRow("allowed ones named") << "12F4" << 10 << "0 bis 9 und die Buchstaben A bis E" << false;
        // A PIN keeps its four places, F included.
        QTest::newRow("PIN with F") << "12Ff" << 4 << "" << true;
        QTest::newRow("PIN with G") << "12G4" << 4 << "0 bis 9 und die Buchstaben A bis F" << true;
    }

    void numbers()
    {
        QFETCH(QString, number);
        QFETCH(int, max);
        QFETCH(QString, mentioned);
        QFETCH(bool, pin);
        const QString problem =
            numberProblem(QStringLiteral("MSN 3"), number, max, pin ? DigitField::Pin : DigitField::Number);
        if (mentioned.isEmpty()) {
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
            return;
        }
        QVERIFY2(problem.startsWith(QStringLiteral("MSN 3: „") + number + QStringLiteral("“")), qPrintable(problem));
        QVERIFY2(problem.contains(mentioned), qPrintable(problem));
    }
};

QTEST_GUILESS_MAIN(TestRecordNumbers)
#include "test_record_numbers.moc"
