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
        QTest::newRow("digits") << "0301234567" << 10 << "";
        QTest::newRow("empty") << "" << 4 << "";
        QTest::newRow("hexadecimal, both cases") << "12aB" << 4 << "";
        QTest::newRow("exactly full") << "12345678901234567890" << 20 << "";
        QTest::newRow("blank inside") << "030 1234" << 10 << "ein Leerzeichen";
        QTest::newRow("trailing blank") << "1234 " << 10 << "ein Leerzeichen";
        QTest::newRow("plus sign") << "+4930" << 10 << "„+“";
        QTest::newRow("letter beyond F") << "12G4" << 4 << "„G“";
        QTest::newRow("umlaut") << "ä" << 4 << "„ä“";
        QTest::newRow("one too many") << "12345" << 4 << "höchstens 4";
        QTest::newRow("eleven digits for ten") << "03012345678" << 10 << "11 Zeichen";
    }

    void numbers()
    {
        QFETCH(QString, number);
        QFETCH(int, max);
        QFETCH(QString, mentioned);
        const QString problem = numberProblem(QStringLiteral("MSN 3"), number, max);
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
