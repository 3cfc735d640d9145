// Money stays exact to four places through parsing, sums and formats.
#include "currency.h"

#include <QTest>
#include <limits>

using namespace tarvo;

namespace {
// Results that overflow are expected to stop at this value or at its negation (-kMax), never at
// the type's minimum, so the range stays symmetric.
constexpr qlonglong kMax = std::numeric_limits<qlonglong>::max();
} // namespace

class TestCurrency : public QObject {
    Q_OBJECT

private slots:
    // Each row gives the stored text, the raw value in ten-thousandths (".12" is 1200), and the
    // text written back. A comma ends lenient reading, a fifth decimal place rounds, letters give
    // zero and leading blanks are skipped.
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
        // 922337203685478 × 10000 raw exceeds kMax (922337203685477.5807), so reading it clamps
        // instead of wrapping.
        QTest::newRow("beyond the type saturates") << "922337203685478" << kMax << "922337203685477.5807";
        QTest::newRow("far beyond") << "99999999999999999999.9" << kMax << "922337203685477.5807";
        QTest::newRow("far below") << "-99999999999999999999" << -kMax << "-922337203685477.5807";
    }
    // The last check needs the written text to read back to an equal Currency, so storing loses
    // nothing.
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

    // Unlike lenient reading, strict parsing accepts a comma as the decimal separator. It returns
    // an empty optional for trailing letters, an empty string or a second separator.
    void strictParse()
    {
        QCOMPARE(Currency::parse(QStringLiteral("0,12"))->raw(), 1200);
        QCOMPARE(Currency::parse(QStringLiteral("0.12"))->raw(), 1200);
        QVERIFY(!Currency::parse(QStringLiteral("12a")));
        QVERIFY(!Currency::parse(QString()));
        QVERIFY(!Currency::parse(QStringLiteral("1.2.3")));
    }

    // Sums and products saturate instead of wrapping; the checked forms refuse.
    void arithmeticNeverWraps_data()
    {
        QTest::addColumn<qlonglong>("a");
        QTest::addColumn<QChar>("op");
        QTest::addColumn<qlonglong>("b");
        QTest::addColumn<qlonglong>("result");
        QTest::addColumn<bool>("exact");
        QTest::addColumn<QString>("shown");
        const QChar times = QLatin1Char('*'), plus = QLatin1Char('+'), minus = QLatin1Char('-');
        // Raw 10^18 is 10^14 whole units. Times 100 gives 10^16 units, which is past the limit, so
        // the saturating product clamps and the checked product refuses.
        const qlonglong e14Units = 100000000000000LL * 10000;
        QTest::newRow("10^14 per unit x 100 units") << e14Units << times << 100LL << kMax << false
                                                    << "922337203685477,58";
        QTest::newRow("counter went down") << e14Units << times << -100LL << -kMax << false
                                           << "-922337203685477,58";
        QTest::newRow("negative factor, units down") << -e14Units << times << -100LL << kMax << false
                                                     << "922337203685477,58";
        // Raw 10000000 is 1000 units. Times 65535 this is 65535000 units, raw 655350000000, which
        // fits, so both forms agree.
        QTest::newRow("dearest tariff x 16-bit counter") << 10000000LL << times << 65535LL << 655350000000LL
                                                         << true << "65535000,00";
        QTest::newRow("max x 1") << kMax << times << 1LL << kMax << true << "922337203685477,58";
        QTest::newRow("sum beyond max") << kMax << plus << 1LL << kMax << false << "922337203685477,58";
        QTest::newRow("difference below -max") << -kMax << minus << 1LL << -kMax << false
                                               << "-922337203685477,58";
        // The int64 minimum plus zero comes out as -kMax. The checked sum still counts it as
        // exact, so the clamp to -kMax happens without a refusal.
        QTest::newRow("int64 minimum is kept symmetric") << -kMax - 1 << plus << 0LL << -kMax << true
                                                         << "-922337203685477,58";
        // 3600 + 1200 = 4800 raw, which is 0.48. format(2, ',', 2) gives two decimals and at least
        // two integer digits, hence "00,48".
        QTest::newRow("sum") << 3600LL << plus << 1200LL << 4800LL << true << "00,48";
        QTest::newRow("difference") << 3600LL << minus << 4800LL << -1200LL << true << "-00,12";
    }
    // Each row runs through both the saturating operator and the checked form. Only the saturating
    // result is formatted.
    void arithmeticNeverWraps()
    {
        QFETCH(qlonglong, a);
        QFETCH(QChar, op);
        QFETCH(qlonglong, b);
        QFETCH(qlonglong, result);
        QFETCH(bool, exact);
        QFETCH(QString, shown);
        const Currency left = Currency::fromRaw(a);
        Currency saturated;
        std::optional<Currency> checked;
        if (op == QLatin1Char('*')) {
            saturated = left * b;
            checked = Currency::checkedProduct(left, b);
            // The factor may stand on either side and must give the same saturated result.
            QCOMPARE(b * left, saturated);
        } else {
            // For '-' the checked form gets the negated operand, so checkedSum covers differences
            // too.
            const Currency right = Currency::fromRaw(op == QLatin1Char('+') ? b : -b);
            saturated = op == QLatin1Char('+') ? left + Currency::fromRaw(b) : left - Currency::fromRaw(b);
            checked = Currency::checkedSum(left, right);
        }
        QCOMPARE(saturated.raw(), result);
        QCOMPARE(checked.has_value(), exact);
        // The optional is dereferenced only when the row expects an exact result.
        if (exact)
            QCOMPARE(checked->raw(), result);
        QCOMPARE(saturated.format(2, QLatin1Char(','), 2), shown);
    }

    // Raw 600 × 6 = 3600, with no rounding error.
    void units()
    {
        // 6 units at 0.06 are 0.36 exactly, where binary floating point is not.
        const Currency factor = Currency::fromLenientText(QStringLiteral(".06"));
        QCOMPARE((factor * 6).raw(), 3600);
        QCOMPARE((factor * 6).format(2, QLatin1Char(','), 2), QStringLiteral("00,36"));
        // 123.456 is raw 1234560 and rounds to two places as 123,46.
        QCOMPARE(Currency::fromLenientText(QStringLiteral("123.456")).format(2, QLatin1Char(','), 2),
                 QStringLiteral("123,46"));
        QCOMPARE(Currency::fromLenientText(QStringLiteral("-.12")).format(2, QLatin1Char(','), 2),
                 QStringLiteral("-00,12"));
        // A default Currency is zero. With a minimum of one integer digit it shows "0.00".
        QCOMPARE(Currency().format(2, QLatin1Char('.'), 1), QStringLiteral("0.00"));
    }
};

// Runs the slots without a GUI application object.
QTEST_GUILESS_MAIN(TestCurrency)
#include "test_currency.moc"
