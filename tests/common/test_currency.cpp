// Money stays exact to four places through parsing, sums and formats.
#include "currency.h"

#include <QTest>

using namespace tarvo;

class TestCurrency : public QObject {
    Q_OBJECT

private slots:
    void storeTextRoundTrip_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<qlonglong>("raw");
        QTest::addColumn<QString>("written");
        QTest::newRow("no leading zero") << ".12" << 1200LL << ".12";
        QTest::newRow("leading zero accepted") << "0.12" << 1200LL << ".12";
        QTest::newRow("decimal comma stops the number") << "1,5" << 10000LL << "1";
        QTest::newRow("four places") << "0.0615" << 615LL << ".0615";
        QTest::newRow("fifth place rounds") << ".00005" << 1LL << ".0001";
        QTest::newRow("negative") << "-2.5" << -25000LL << "-2.5";
        QTest::newRow("letters") << "abc" << 0LL << "0";
        QTest::newRow("leading blanks") << "  3" << 30000LL << "3";
    }
    void storeTextRoundTrip()
    {
        QFETCH(QString, stored);
        QFETCH(qlonglong, raw);
        QFETCH(QString, written);
        const Currency c = Currency::fromLenientText(stored);
        QCOMPARE(c.raw(), raw);
        QCOMPARE(c.toStoreText(), written);
        QCOMPARE(Currency::fromLenientText(c.toStoreText()), c);
    }

    void strictParse()
    {
        QCOMPARE(Currency::parse(QStringLiteral("0,12"))->raw(), 1200);
        QCOMPARE(Currency::parse(QStringLiteral("0.12"))->raw(), 1200);
        QVERIFY(!Currency::parse(QStringLiteral("12a")));
        QVERIFY(!Currency::parse(QString()));
        QVERIFY(!Currency::parse(QStringLiteral("1.2.3")));
    }

    void units()
    {
        // 6 units at 0.06 are 0.36 exactly, where binary floating point is not.
        const Currency factor = Currency::fromLenientText(QStringLiteral(".06"));
        QCOMPARE((factor * 6).raw(), 3600);
        QCOMPARE((factor * 6).format(2, QLatin1Char(','), 2), QStringLiteral("00,36"));
        QCOMPARE(Currency::fromLenientText(QStringLiteral("123.456")).format(2, QLatin1Char(','), 2),
                 QStringLiteral("123,46"));
        QCOMPARE(Currency::fromLenientText(QStringLiteral("-.12")).format(2, QLatin1Char(','), 2),
                 QStringLiteral("-00,12"));
        QCOMPARE(Currency().format(2, QLatin1Char('.'), 1), QStringLiteral("0.00"));
    }
};

QTEST_GUILESS_MAIN(TestCurrency)
#include "test_currency.moc"
