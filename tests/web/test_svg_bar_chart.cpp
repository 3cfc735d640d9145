// The web pages' bar charts: well-formed SVG without script or style, bars as
// high as their values, an axis for data of nothing but zeros, labels
// thinned when there are many and every text escaped.
#include "svg_bar_chart.h"

#include <QTest>
#include <QXmlStreamReader>

using namespace tarvo;

namespace {

const QLocale kGermany(QLocale::German, QLocale::Germany);

// A flat record: nesting is not kept, only the document order and each element's own text.
struct Element {
    QString name;
    QXmlStreamAttributes attributes;
    QString text; // the text right inside it
};

// Every element in document order; fails the test on XML that is not well-formed.
QList<Element> parsed(const QByteArray& svg)
{
    // "open" holds indexes of the open elements, so text goes to the innermost one; text outside
    // any element is dropped.
    QList<Element> elements;
    QList<qsizetype> open;
    QXmlStreamReader reader(svg);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            open.append(elements.size());
            elements.append(Element{reader.name().toString(), reader.attributes(), QString()});
        } else if (reader.isEndElement()) {
            open.removeLast();
        } else if (reader.isCharacters() && !open.isEmpty()) {
            elements[open.last()].text += reader.text();
        }
    }
    // On a parse error the empty result makes the callers' isEmpty checks fail, and the warning
    // shows the offset and the whole SVG.
    if (reader.hasError())
        qWarning("%s at %lld in %s", qPrintable(reader.errorString()), reader.characterOffset(), svg.constData());
    return reader.hasError() ? QList<Element>{} : elements;
}

// The class attribute is split at spaces, so a bar with several classes is still found; a token
// must match whole, so "chart-bar-x" is not a "chart-bar".
QList<Element> withClass(const QList<Element>& elements, const QString& name)
{
    QList<Element> found;
    for (const Element& e : elements)
        if (e.attributes.value(QStringLiteral("class")).toString().split(QLatin1Char(' ')).contains(name))
            found.append(e);
    return found;
}

// A missing or non-numeric attribute gives NaN, so every comparison with it is false and the check
// using it fails after the warning.
double attribute(const Element& e, const char* name)
{
    bool ok = false;
    const double value = e.attributes.value(QLatin1String(name)).toDouble(&ok);
    if (!ok)
        qWarning("%s has no number in %s", qPrintable(e.name), name);
    return ok ? value : qQNaN();
}

QStringList texts(const QList<Element>& elements)
{
    QStringList list;
    for (const Element& e : elements)
        list << e.text;
    return list;
}

// A bar's title is the element right after it.
QStringList tipsOfBars(const QList<Element>& elements)
{
    // The class test is done on a one-element list so that withClass's token matching applies here
    // too.
    QStringList tips;
    for (qsizetype i = 0; i + 1 < elements.size(); ++i)
        if (!withClass({elements[i]}, QStringLiteral("chart-bar")).isEmpty())
            tips << elements[i + 1].text;
    return tips;
}

} // namespace

// Each test builds a chart, parses its SVG, and checks elements by their class tokens: chart-bar,
// chart-label, chart-tick, chart-grid, chart-axis and chart-legend.
class TestSvgBarChart : public QObject {
    Q_OBJECT
private slots:
    void isAnImageWithoutScriptOrStyle();
    void barsAreAsHighAsTheirValues_data();
    void barsAreAsHighAsTheirValues();
    void valueAxisHasRoundTicks_data();
    void valueAxisHasRoundTicks();
    void manyCategoriesThinTheLabels();
    void escapesEveryText();
};

// The root must be an svg with role img, the title as its aria-label and four viewBox numbers, and
// the title element must come next; no element may carry a script, a style or a fill attribute.
void TestSvgBarChart::isAnImageWithoutScriptOrStyle()
{
    SvgBarChart chart(QStringLiteral("Anrufe je Wochentag"), {QStringLiteral("Mo."), QStringLiteral("Di.")},
                      SvgBarChart::Values::Count, kGermany);
    chart.addSeries(QStringLiteral("Anrufe"), {3, 5});
    const QList<Element> elements = parsed(chart.svg());
    QVERIFY(!elements.isEmpty());
    const Element& root = elements.first();
    QCOMPARE(root.name, QStringLiteral("svg"));
    QCOMPARE(root.attributes.value(QStringLiteral("role")), QStringLiteral("img"));
    QCOMPARE(root.attributes.value(QStringLiteral("aria-label")), QStringLiteral("Anrufe je Wochentag"));
    QCOMPARE(root.attributes.value(QStringLiteral("viewBox")).split(QLatin1Char(' ')).size(), 4);
    QCOMPARE(elements.at(1).name, QStringLiteral("title"));
    QCOMPARE(elements.at(1).text, QStringLiteral("Anrufe je Wochentag"));
    for (const Element& e : elements) {
        QVERIFY2(e.name != QStringLiteral("script") && e.name != QStringLiteral("style"), qPrintable(e.name));
        QVERIFY2(!e.attributes.hasAttribute(QStringLiteral("style")), qPrintable(e.name));
        QVERIFY2(!e.attributes.hasAttribute(QStringLiteral("fill")), qPrintable(e.name));
    }
    QCOMPARE(texts(withClass(elements, QStringLiteral("chart-label"))), (QStringList{"Mo.", "Di."}));
}

void TestSvgBarChart::barsAreAsHighAsTheirValues_data()
{
    // The form travels as an int and is turned back with SvgBarChart::Values(form).
    QTest::addColumn<int>("form");
    QTest::addColumn<QList<QList<double>>>("series");
    QTest::addColumn<QStringList>("tips");
    const int count = int(SvgBarChart::Values::Count);
    const int money = int(SvgBarChart::Values::Money);
    QTest::newRow("counts") << count << QList<QList<double>>{{1, 2, 4}} << QStringList{"a: 1", "b: 2", "c: 4"};
    // A zero value draws no bar and so has no tip; that is why "b" is missing here.
    QTest::newRow("money with a zero") << money << QList<QList<double>>{{0.5, 0, 12.25}}
                                       << QStringList{"a: 0,50\u00A0€", "c: 12,25\u00A0€"};
    // The second series is shorter, so category c has only S0's bar; with two series a tip names
    // the series too, and tips come by category, then by series.
    QTest::newRow("stacked") << count << QList<QList<double>>{{3, 0, 1}, {2, 7}}
                             << QStringList{"S0, a: 3", "S1, a: 2", "S1, b: 7", "S0, c: 1"};
    QTest::newRow("thousands") << count << QList<QList<double>>{{1234, 10}} << QStringList{"a: 1.234", "b: 10"};
}

void TestSvgBarChart::barsAreAsHighAsTheirValues()
{
    QFETCH(int, form);
    QFETCH(QList<QList<double>>, series);
    QFETCH(QStringList, tips);
    SvgBarChart chart(QStringLiteral("Test"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
                      SvgBarChart::Values(form), kGermany);
    // Only positive values get bars; "highest" is the largest stack, for the stacked row max(3+2,
    // 7, 1) = 7.
    QList<double> values; // in the order the bars come: by category, then series
    double highest = 0;
    for (int c = 0; c < 3; ++c) {
        double sum = 0;
        for (const QList<double>& s : series)
            if (c < s.size() && s[c] > 0) {
                values << s[c];
                sum += s[c];
            }
        highest = std::max(highest, sum);
    }
    for (qsizetype s = 0; s < series.size(); ++s)
        chart.addSeries(QStringLiteral("S%1").arg(s), series[s]);
    const QList<Element> elements = parsed(chart.svg());
    const QList<Element> bars = withClass(elements, QStringLiteral("chart-bar"));
    QCOMPARE(bars.size(), values.size());

    QCOMPARE(tipsOfBars(elements), tips);

    // Heights are written to a tenth: the highest bar gives the scale.
    const qsizetype highestBar = std::max_element(values.begin(), values.end()) - values.begin();
    // The scale is taken from the tallest bar, where rounding to a tenth matters least, and every
    // other bar is checked against it within 0.11.
    const double perUnit = attribute(bars[highestBar], "height") / values[highestBar];
    QVERIFY(perUnit > 0);
    for (qsizetype i = 0; i < bars.size(); ++i)
        QVERIFY2(qAbs(attribute(bars[i], "height") - values[i] * perUnit) < 0.11,
                 qPrintable(QStringLiteral("bar %1: %2 for %3").arg(i).arg(attribute(bars[i], "height")).arg(values[i])));

    // Stacked pieces sit on each other; the value axis reaches over the highest.
    const QList<Element> axis = withClass(elements, QStringLiteral("chart-axis"));
    QCOMPARE(axis.size(), 1);
    // The axis line's y1 is the base; the last grid line is taken as the highest one.
    const double baseLine = attribute(axis.first(), "y1");
    const QList<Element> grid = withClass(elements, QStringLiteral("chart-grid"));
    QVERIFY(!grid.isEmpty());
    const double topLine = attribute(grid.last(), "y1");
    // The axis must reach at least the top of the highest stack, and less than twice as high.
    QVERIFY2(baseLine - topLine >= highest * perUnit - 0.11, "the axis ends below the highest bar");
    QVERIFY2(baseLine - topLine < 2 * highest * perUnit, "the axis goes far over the highest bar");
    if (series.size() == 2) {
        // SVG y grows downward: S0's bar sits on the base line and S1's bar ends where S0's bar
        // starts.
        QCOMPARE(attribute(bars[0], "y"), attribute(bars[1], "y") + attribute(bars[1], "height"));
        QCOMPARE(attribute(bars[0], "y") + attribute(bars[0], "height"), baseLine);
    }
}

void TestSvgBarChart::valueAxisHasRoundTicks_data()
{
    QTest::addColumn<int>("form");
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<QStringList>("ticks");
    const int count = int(SvgBarChart::Values::Count);
    const int money = int(SvgBarChart::Values::Money);
    // Nothing but zeros still gets an axis, 0 to 1.
    QTest::newRow("zero counts") << count << QList<double>{0, 0} << QStringList{"0", "1"};
    QTest::newRow("zero money") << money << QList<double>{0, 0} << QStringList{"0,00\u00A0€", "1,00\u00A0€"};
    QTest::newRow("no tick between whole calls") << count << QList<double>{1, 2} << QStringList{"0", "1", "2"};
    // The largest value 0.9 gives steps of 0,20 up to 1,00.
    QTest::newRow("cents") << money << QList<double>{0.9, 0.1}
                           << QStringList{"0,00\u00A0€", "0,20\u00A0€", "0,40\u00A0€", "0,60\u00A0€",
                                          "0,80\u00A0€", "1,00\u00A0€"};
    // 1900 gives steps of 500 up to 2.000, with a dot between the thousands.
    QTest::newRow("thousands") << count << QList<double>{1900, 0}
                               << QStringList{"0", "500", "1.000", "1.500", "2.000"};
}

void TestSvgBarChart::valueAxisHasRoundTicks()
{
    QFETCH(int, form);
    QFETCH(QList<double>, values);
    QFETCH(QStringList, ticks);
    // Each row runs twice: with two categories, and with none, where the values have nothing to
    // belong to.
    for (const QStringList& categories : {QStringList{"Mo.", "Di."}, QStringList{}}) {
        SvgBarChart chart(QStringLiteral("Achse"), categories, SvgBarChart::Values(form), kGermany);
        chart.addSeries(QStringLiteral("Anrufe"), values);
        const QByteArray svg = chart.svg();
        // A "nan" or "inf" anywhere in the text would show a division by a zero range or a zero
        // count.
        QVERIFY2(!svg.contains("nan") && !svg.contains("inf"), svg.constData());
        const QList<Element> elements = parsed(svg);
        QVERIFY(!elements.isEmpty());
        if (categories.isEmpty())
            QCOMPARE(withClass(elements, QStringLiteral("chart-bar")).size(), 0);
        // Without categories no value counts: the axis of zeros.
        const QStringList zeroAxis = SvgBarChart::Values(form) == SvgBarChart::Values::Count
            ? QStringList{"0", "1"}
            : QStringList{"0,00\u00A0€", "1,00\u00A0€"};
        QCOMPARE(texts(withClass(elements, QStringLiteral("chart-tick"))), categories.isEmpty() ? zeroAxis : ticks);
    }
}

void TestSvgBarChart::manyCategoriesThinTheLabels()
{
    QStringList categories;
    QList<double> values;
    // Values 0 to 119, one per month label.
    for (int i = 0; i < 120; ++i) {
        categories << QStringLiteral("Monat %1").arg(i);
        values << i;
    }
    SvgBarChart chart(QStringLiteral("Viele"), categories, SvgBarChart::Values::Count, kGermany);
    chart.addSeries(QStringLiteral("Anrufe"), values);
    const QList<Element> elements = parsed(chart.svg());
    // 120 categories but 119 bars, because value 0 draws nothing.
    QCOMPARE(withClass(elements, QStringLiteral("chart-bar")).size(), 119); // the 0 draws nothing
    const QList<Element> labels = withClass(elements, QStringLiteral("chart-label"));
    // Not every label is drawn, but at least five are, and the first is always kept.
    QVERIFY2(labels.size() >= 5 && labels.size() <= 20, qPrintable(QString::number(labels.size())));
    QCOMPARE(labels.first().text, QStringLiteral("Monat 0"));
    // Labels "Monat 100" are about 60 units wide: neighbours stay apart.
    for (qsizetype i = 1; i < labels.size(); ++i)
        QVERIFY(attribute(labels[i], "x") - attribute(labels[i - 1], "x") > 60);
}

void TestSvgBarChart::escapesEveryText()
{
    // The text is used as title, category and series name; raw "<Müller" in the SVG would mean an
    // unescaped text, and after parsing each place must give it back unchanged.
    const QString nasty = QStringLiteral("<Müller & Söhne> \"1\"");
    SvgBarChart chart(nasty, {nasty, QStringLiteral("b")}, SvgBarChart::Values::Count, kGermany);
    chart.addSeries(nasty, {1, 2});
    // A second series makes the tips carry the series name, so the first tip reads "series,
    // category: value".
    chart.addSeries(QStringLiteral("zwei"), {1, 0});
    const QByteArray svg = chart.svg();
    QVERIFY2(!svg.contains("<Müller"), svg.constData());
    const QList<Element> elements = parsed(svg);
    QVERIFY(!elements.isEmpty());
    QCOMPARE(elements.first().attributes.value(QStringLiteral("aria-label")), nasty);
    QCOMPARE(elements.at(1).text, nasty);
    QCOMPARE(withClass(elements, QStringLiteral("chart-label")).first().text, nasty);
    QCOMPARE(withClass(elements, QStringLiteral("chart-legend")).first().text, nasty);
    QCOMPARE(tipsOfBars(elements).first(), nasty + QStringLiteral(", ") + nasty + QStringLiteral(": 1"));
}

QTEST_GUILESS_MAIN(TestSvgBarChart)
#include "test_svg_bar_chart.moc"
