// The charges dialog's number rules: amounts, totals, box texts and which
// units OK may send.
#include "cost_calculation.h"
#include "charge_numbers.h"

#include <QTest>

using namespace tarvo;

namespace {

// Sets every row to the same text.
ChargeTexts all(const QString& text)
{
    ChargeTexts out;
    out.fill(text);
    return out;
}

// The first rows as given, the rest as `rest`.
ChargeTexts rows(std::initializer_list<const char*> texts, const char* rest = "0")
{
    // Rows past the given texts keep rest: rows({"abc"}, "10") gives abc, then 10 in every other
    // row.
    ChargeTexts out = all(QString::fromUtf8(rest));
    std::size_t k = 0;
    for (const char* t : texts)
        out[k++] = QString::fromUtf8(t);
    return out;
}

// kDesignTotal is what the unit total box shows when no total can be given. kOldAmount is the
// amount total that is kept when the amounts cannot be added.
const QString kDesignTotal = QStringLiteral("8888");
const QString kOldAmount = QStringLiteral("1,00");

} // namespace

Q_DECLARE_METATYPE(tarvo::ChargeTexts)

class TestKostenRechnung : public QObject {
    Q_OBJECT

private slots:
    void amountOfARow_data()
    {
        QTest::addColumn<QString>("units");
        QTest::addColumn<QString>("factor");
        QTest::addColumn<QChar>("separator");
        QTest::addColumn<QString>("amount");
        const QChar comma = QLatin1Char(',');
        // 100 units at 0,120 each give 12,00, written with the separator passed in.
        QTest::newRow("100 x 0,120") << "100" << "0,120" << comma << "12,00";
        QTest::newRow("factor with point") << "100" << "0.12" << comma << "12,00";
        QTest::newRow("factor with comma") << "100" << "0,12" << comma << "12,00";
        // A leading blank, as unitsText writes it, is read back.
        QTest::newRow("units as the box shows them") << " 130" << "0,060" << comma << "7,80";
        QTest::newRow("negative units") << "-5" << "0,12" << comma << "-0,60";
        QTest::newRow("below one") << "1" << "0,06" << comma << "0,06";
        QTest::newRow("half a cent rounds up") << "1" << "0,005" << comma << "0,01";
        QTest::newRow("exact to four places") << "3" << "0,0335" << comma << "0,10";
        // Fractional units are rounded to a whole number, half to even, before multiplying: 2,5
        // becomes 2 and 3,5 becomes 4. 2,5010 is past the half and becomes 3.
        QTest::newRow("units ,5 to even: down") << "2,5" << "1" << comma << "2,00";
        QTest::newRow("units .5 to even: up") << "3.5" << "1" << comma << "4,00";
        QTest::newRow("units beyond .5") << "2,5010" << "1" << comma << "3,00";
        // Unreadable text, a factor outside -1000..1000 or a product that overflows all yield 0,00
        // rather than an error.
        QTest::newRow("letters as units") << "abc" << "0,12" << comma << "0,00";
        QTest::newRow("letters as factor") << "100" << "zwölf" << comma << "0,00";
        QTest::newRow("empty") << "" << "" << comma << "0,00";
        QTest::newRow("thousands grouping is no number") << "100" << "1.234,5" << comma << "0,00";
        QTest::newRow("product beyond the arithmetic") << "999999999999999999" << "1000" << comma << "0,00";
        QTest::newRow("factor beyond a tariff") << "100" << "1000,01" << comma << "0,00";
        QTest::newRow("factor beyond the arithmetic") << "1" << "922337203685478" << comma << "0,00";
        QTest::newRow("point as separator") << "100" << "0,12" << QChar(QLatin1Char('.')) << "12.00";
    }

    void amountOfARow()
    {
        QFETCH(QString, units);
        QFETCH(QString, factor);
        QFETCH(QChar, separator);
        QFETCH(QString, amount);
        QCOMPARE(kosten_zeile(units, factor, separator), amount);
    }

    void totals_data()
    {
        QTest::addColumn<ChargeTexts>("units");
        QTest::addColumn<ChargeTexts>("factors");
        QTest::addColumn<ChargeTexts>("amounts");
        QTest::addColumn<QString>("unitTotal");
        QTest::addColumn<QString>("amountTotal");
        const ChargeTexts tenCents = all(QStringLiteral("0,10"));
        const char* zero = "0,00";
        // Positive totals get a leading blank as the boxes do; negative ones get none.
        QTest::newRow("within 16 bits")
            << rows({"1", "2", "3", "4", "5", "6", "7", "8"}) << tenCents
            << rows({"0,10", "0,20", "0,30", "0,40", "0,50", "0,60", "0,70", "0,80"}) << " 36" << "3,60";
        QTest::newRow("negative total, no blank")
            << rows({"-20", "2", "3"}) << tenCents << rows({"-2,00", "0,20", "0,30"}, zero) << "-15" << "-1,50";
        // Eight times 5000 is 40000, so the unit total falls back to kDesignTotal while the
        // amounts still add up to 4000,00.
        QTest::newRow("eight rows of 5000 leave 16 bits")
            << all(QStringLiteral("5000")) << tenCents << all(QStringLiteral("500,00")) << kDesignTotal << "4000,00";
        // 30000 + 30000 passes 32767 on the way, so the unit total is refused even though the
        // final sum, 30000, would fit.
        QTest::newRow("a partial sum above 32767")
            << rows({"30000", "30000", "-30000"}) << all(QStringLiteral("0")) << rows({}, zero) << kDesignTotal
            << "0,00";
        // One unreadable row spoils the unit total, yet the other seven rows still add up to 7 ×
        // 10 × 0,10 = 7,00.
        QTest::newRow("a row of letters")
            << rows({"abc"}, "10") << tenCents << rows({"0,00"}, "1,00") << kDesignTotal << "7,00";
        QTest::newRow("a row above 16 bits")
            << rows({"40000"}) << tenCents << rows({"4000,00"}, zero) << kDesignTotal << "4000,00";
        QTest::newRow("fractions of units round first")
            << rows({"2,5", "3,5"}) << all(QStringLiteral("1")) << rows({"2,00", "4,00"}, zero) << " 6" << "6,00";
        // The amount total adds the rounded row amounts: eight times 0,01 is 0,08, where eight
        // unrounded 0,005 would make 0,04.
        QTest::newRow("total of the shown, rounded amounts")
            << all(QStringLiteral("1")) << all(QStringLiteral("0,005")) << all(QStringLiteral("0,01")) << " 8"
            << "0,08";
        // Each row amount is still shown, but no sum is formed and the previous amount total
        // stays.
        QTest::newRow("amounts too large to add keep the total")
            << all(QStringLiteral("200000000000")) << all(QStringLiteral("1000"))
            << all(QStringLiteral("200000000000000,00")) << kDesignTotal << kOldAmount;
    }

    void totals()
    {
        QFETCH(ChargeTexts, units);
        QFETCH(ChargeTexts, factors);
        QFETCH(ChargeTexts, amounts);
        QFETCH(QString, unitTotal);
        QFETCH(QString, amountTotal);
        // The design total and the old amount go in as the fallbacks the rows above expect.
        const CostTotals sums = kosten_summen(units, factors, kDesignTotal, kOldAmount, QLatin1Char(','));
        QCOMPARE(sums.betraege, amounts);
        QCOMPARE(sums.e_ges, unitTotal);
        QCOMPARE(sums.s_ges, amountTotal);
    }

    void totalInTheLocalesSeparator_data()
    {
        QTest::addColumn<QChar>("separator");
        QTest::newRow("point") << QChar(QLatin1Char('.'));
        QTest::newRow("Arabic decimal separator") << QChar(0x066B);
    }

    void totalInTheLocalesSeparator()
    {
        QFETCH(QChar, separator);
        // 3 × 0,25 is 0,75 per row and 6,00 over eight rows, each written with the given
        // separator, even U+066B.
        const CostTotals sums = kosten_summen(all(QStringLiteral("3")), all(QStringLiteral("0,25")), kDesignTotal,
                                                kOldAmount, separator);
        QCOMPARE(sums.betraege.front(), QStringLiteral("0") + separator + QStringLiteral("75"));
        QCOMPARE(sums.s_ges, QStringLiteral("6") + separator + QStringLiteral("00"));
    }

    void boxTexts()
    {
        const QChar comma = QLatin1Char(',');
        // unitsText puts a blank before non-negative numbers and none before negative ones.
        // factorText shows a raw value kept at four places as three decimals, so raw 1200 is 0,120
        // and raw 1235 becomes 0,124.
        const struct {
            QString shown;
            QString expected;
        } cases[] = {
            {unitsText(130), QStringLiteral(" 130")},
            {unitsText(0), QStringLiteral(" 0")},
            {unitsText(65535), QStringLiteral(" 65535")},
            {unitsText(-5), QStringLiteral("-5")},
            {factorText(Currency::fromRaw(1200), comma), QStringLiteral("0,120")},
            {factorText(Currency::fromRaw(600), comma), QStringLiteral("0,060")},
            {factorText(Currency::fromUnits(2), QLatin1Char('.')), QStringLiteral("2.000")},
            {factorText(Currency::fromRaw(1235), comma), QStringLiteral("0,124")},
        };
        for (const auto& c : cases)
            QCOMPARE(c.shown, c.expected);
    }

    // A typo counts as 0; a number no tariff has is refused, however long.
    void factorAsStored_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<qint64>("raw");
        QTest::newRow("comma") << "0,12" << true << qint64(1200);
        QTest::newRow("point") << "0.12" << true << qint64(1200);
        QTest::newRow("as the box shows it") << "0,060" << true << qint64(600);
        // Blanks around the number are dropped. The raw value is the factor times 10000, so 1,5 is
        // 15000.
        QTest::newRow("blanks around") << " 1,5 " << true << qint64(15000);
        QTest::newRow("letters") << "abc" << true << qint64(0);
        QTest::newRow("empty") << "" << true << qint64(0);
        QTest::newRow("thousands grouping is no number") << "1.234,5" << true << qint64(0);
        // 1000 and -1000 are still taken; one ten-thousandth beyond either is refused.
        QTest::newRow("the dearest tariff") << "1000" << true << qint64(10000000);
        QTest::newRow("a credit as dear") << "-1000,000" << true << qint64(-10000000);
        QTest::newRow("just above") << "1000,0001" << false << qint64(0);
        QTest::newRow("just below") << "-1000.0001" << false << qint64(0);
        QTest::newRow("fifteen digits") << "922337203685478" << false << qint64(0);
        QTest::newRow("more digits than money holds") << "123456789012345678901234567890,5" << false << qint64(0);
    }

    void factorAsStored()
    {
        QFETCH(QString, text);
        QFETCH(bool, taken);
        QFETCH(qint64, raw);
        const std::optional<Currency> factor = readFactor(text);
        QCOMPARE(factor.has_value(), taken);
        if (taken)
            QCOMPARE(factor->raw(), raw);
    }

    void factorsOkMayStore_data()
    {
        QTest::addColumn<ChargeTexts>("factors");
        QTest::addColumn<int>("badRow");
        QTest::addColumn<qint64>("lastRaw");
        // When the check passes, the typo in row 1 becomes Currency() and the last row holds 0.06
        // as raw 600.
        QTest::newRow("all fine, a typo is 0") << rows({"0,12", "x", "1000"}, "0.06") << -1 << qint64(600);
        // With a bad row, badRow names the first one, and the last factor reads 0 even though its
        // text is 0.06.
        QTest::newRow("one beyond 1000") << rows({"0,12", "0,12", "1500"}, "0.06") << 2 << qint64(0);
        QTest::newRow("first of two bad rows") << rows({"0,12", "-2000", "0,12", "99999999999999"}) << 1
                                               << qint64(0);
    }

    void factorsOkMayStore()
    {
        QFETCH(ChargeTexts, factors);
        QFETCH(int, badRow);
        QFETCH(qint64, lastRaw);
        const FactorCheck result = checkFactors(factors);
        QCOMPARE(result.badRow, badRow);
        QCOMPARE(result.valid(), badRow < 0);
        QCOMPARE(result.factors.back().raw(), lastRaw);
        if (result.valid())
            QCOMPARE(result.factors[1], Currency());
    }

    void separatorForTheLocale_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QChar>("separator");
        // The C locale gets a comma just as German does; US English gets the point.
        QTest::newRow("none set") << QLocale::c() << QChar(QLatin1Char(','));
        QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << QChar(QLatin1Char(','));
        QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates) << QChar(QLatin1Char('.'));
    }

    void separatorForTheLocale()
    {
        QFETCH(QLocale, locale);
        QFETCH(QChar, separator);
        QCOMPARE(chargeDecimalSeparator(locale), separator);
    }

    void unitsOkMaySend_data()
    {
        QTest::addColumn<ChargeTexts>("units");
        QTest::addColumn<int>("badRow");
        QTest::addColumn<UnitCounters>("counters");
        // Whole numbers, blanks and a plus sign are accepted. Fractions round half to even, so 2,5
        // is 2, 3.5 is 4, -0,4 is 0 and 65535,4 is 65535.
        QTest::newRow("all fine") << rows({" 0", "65535", "2,5", "3.5", "-0,4", "65535,4", "+7", " 130 "}) << -1
                                  << UnitCounters{0, 65535, 2, 4, 0, 65535, 7, 130};
        QTest::newRow("70000") << rows({"1", "1", "70000", "1", "1", "1", "1", "1"}) << 2 << UnitCounters{};
        // 65535,5 rounds to 65536, one past the range, so it is refused.
        QTest::newRow("rounds up past 65535") << rows({"65535,5", "1", "1", "1", "1", "1", "1", "1"}) << 0
                                              << UnitCounters{};
        QTest::newRow("negative") << rows({"1", "1", "1", "1", "1", "1", "1", "-1"}) << 7 << UnitCounters{};
        QTest::newRow("first of two bad rows") << rows({"1", "x", "1", "1", "-3", "1", "1", "1"}) << 1
                                               << UnitCounters{};
        // Unlike a factor, empty units are refused. On any refusal the counters come back all
        // zero.
        QTest::newRow("empty") << rows({"1", "1", "1", "1", "1", "", "1", "1"}) << 5 << UnitCounters{};
    }

    void unitsOkMaySend()
    {
        QFETCH(ChargeTexts, units);
        QFETCH(int, badRow);
        QFETCH(UnitCounters, counters);
        const UnitCheck result = checkUnits(units);
        QCOMPARE(result.fehlerZeile, badRow);
        QCOMPARE(result.gueltig(), badRow < 0);
        QCOMPARE(result.zaehler, counters);
    }

    void refusalNamesTheTerminal()
    {
        // The terminal number is the row plus 21: row 0 is 21, row 7 is 28 and row 2 is 23.
        QCOMPARE(unitErrorMessage(0),
                 QStringLiteral("Die Einheiten müssen ganze Zahlen von 0 bis 65535 sein (Endgerät 21)."));
        QCOMPARE(unitErrorMessage(7),
                 QStringLiteral("Die Einheiten müssen ganze Zahlen von 0 bis 65535 sein (Endgerät 28)."));
        QCOMPARE(factorErrorMessage(2),
                 QStringLiteral("Die Kostenfaktoren müssen zwischen -1000 und 1000 je Einheit liegen (Endgerät 23)."));
    }
};

QTEST_MAIN(TestKostenRechnung)
#include "test_cost_calculation.moc"
