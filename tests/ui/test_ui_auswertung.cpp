// The Auswertung window over the eight calls of history_fixture.h in a
// SQLite file: its charts carry the figures worked out by hand, the window
// shows the latest filter's answer, says what went wrong, writes the month
// report and follows a light or dark desktop. TARVO_UI_PNG=folder keeps
// pictures of the window for a look.
#include "frm_auswertung.h"
#include "history_fixture.h"
#include "number_directory.h"
#include "report_charts.h"
#include "report_data.h"
#include "sql_call_store.h"

#include <QAbstractBarSeries>
#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace tarvo;
using namespace tarvo::test;

namespace {

// Bar set label → its values.
using Sets = QMap<QString, QList<double>>;

struct ChartContents {
    QString title;
    QStringList categories;
    Sets sets;
    bool stacked = false;
};

ChartContents contents(const QChart& chart)
{
    ChartContents c;
    c.title = chart.title();
    const auto* series = qobject_cast<const QAbstractBarSeries*>(chart.series().value(0));
    if (!series)
        return c;
    c.stacked = series->type() == QAbstractSeries::SeriesTypeStackedBar;
    for (const QBarSet* set : series->barSets()) {
        QList<double> values;
        for (int i = 0; i < set->count(); ++i)
            values << set->at(i);
        c.sets.insert(set->label(), values);
    }
    if (auto* axis = qobject_cast<QBarCategoryAxis*>(chart.axes(Qt::Horizontal).value(0)))
        c.categories = axis->categories();
    return c;
}

enum class Chart { Cost, Calls, Hours, Weekdays };

QChart* makeChart(Chart which, const ReportData& data)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    switch (which) {
    case Chart::Cost: return costByMonthChart(data.months, german);
    case Chart::Calls: return callsByMonthChart(data.months, german);
    case Chart::Hours: return callsByHourChart(data.hours, german);
    case Chart::Weekdays: return callsByWeekdayChart(data.weekdays, german);
    }
    return nullptr;
}

class Directory : public NumberDirectory {
public:
    NumberLabel label(const QString& number) const override
    {
        if (number == QLatin1String("089555"))
            return {QStringLiteral("Lager Müller"), QString(), QStringLiteral("089 555")};
        return {QString(), QStringLiteral("Berlin"), number};
    }
    QStringList numberEndingsForName(const QString&) const override { return {}; }
};

QPalette darkPalette()
{
    QPalette p = QStyleFactory::create(QStringLiteral("Fusion"))->standardPalette();
    p.setColor(QPalette::Window, QColor(0x30, 0x30, 0x30));
    p.setColor(QPalette::WindowText, Qt::white);
    p.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
    p.setColor(QPalette::AlternateBase, QColor(0x2a, 0x2a, 0x2a));
    p.setColor(QPalette::Text, Qt::white);
    p.setColor(QPalette::Button, QColor(0x38, 0x38, 0x38));
    p.setColor(QPalette::ButtonText, Qt::white);
    return p;
}

} // namespace

Q_DECLARE_METATYPE(Chart)

class TestUiAuswertung : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_history = m_dir.filePath(QStringLiteral("anrufe.sqlite"));
    Directory m_directory;
    QString m_problem;

    std::unique_ptr<frm_auswertung> window(const QString& address = QString())
    {
        return std::make_unique<frm_auswertung>(frm_auswertung::Parts{address.isEmpty() ? m_history : address,
                                                                      QStringLiteral("Zentrale"), &m_directory,
                                                                      QLocale(QLocale::German, QLocale::Germany)});
    }
    static QString text(frm_auswertung& w, const char* label)
    {
        return w.findChild<QLabel*>(QLatin1String(label))->text();
    }
    static QChart* chart(frm_auswertung& w, const char* view)
    {
        return w.findChild<QChartView*>(QLatin1String(view))->chart();
    }

private slots:
    void initTestCase()
    {
        auto database = openOrFail(HistoryAddress::sqliteFile(m_history));
        QVERIFY(database);
        SqlCallStore store(std::move(database));
        QVERIFY2(store.store(sampleCalls(), &m_problem), qPrintable(m_problem));
    }

    void chartsCarryTheFigures_data()
    {
        QTest::addColumn<Chart>("which");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("categories");
        QTest::addColumn<Sets>("sets");
        QTest::addColumn<bool>("stacked");
        const QStringList months{"Jan. 2026", "Feb. 2026", "Juli 2026"};
        // Euros, both sites: terminal 21 has 0,36 + 0,12 in January and
        // 1,20 + 0,24 in February.
        QTest::newRow("cost") << Chart::Cost << "Kosten je Endgerät und Monat" << months
                              << Sets{{"Endgerät 21", {0.48, 1.44, 0}},
                                      {"Endgerät 22", {0, 0, 0}},
                                      {"Endgerät 23", {0, 0, 0}},
                                      {"Endgerät 24", {0, 0, 0.45}}}
                              << true;
        QTest::newRow("calls") << Chart::Calls << "Anrufe je Endgerät und Monat" << months
                               << Sets{{"Endgerät 21", {2, 2, 0}},
                                       {"Endgerät 22", {1, 1, 0}},
                                       {"Endgerät 23", {0, 1, 0}},
                                       {"Endgerät 24", {0, 0, 1}}}
                               << true;
        QStringList hours;
        QList<double> perHour(24, 0);
        for (int h = 0; h < 24; ++h)
            hours << QString::number(h);
        perHour[9] = 4;
        perHour[10] = 1;
        perHour[14] = 1;
        perHour[18] = 1;
        perHour[23] = 1;
        QTest::newRow("hours") << Chart::Hours << "Anrufe je Stunde" << hours << Sets{{"Anrufe", perHour}} << false;
        QTest::newRow("weekdays") << Chart::Weekdays << "Anrufe je Wochentag"
                                  << QStringList{"Mo.", "Di.", "Mi.", "Do.", "Fr.", "Sa.", "So."}
                                  << Sets{{"Anrufe", {2, 5, 1, 0, 0, 0, 0}}} << false;
    }
    void chartsCarryTheFigures()
    {
        QFETCH(Chart, which);
        CallQueries queries(openOrFail(HistoryAddress::sqliteFile(m_history)));
        const auto data = gatherReportData(queries, CallFilter{}, &m_problem);
        QVERIFY2(data, qPrintable(m_problem));
        const std::unique_ptr<QChart> made(makeChart(which, *data));
        const ChartContents c = contents(*made);
        QTEST(c.title, "title");
        QTEST(c.categories, "categories");
        QFETCH(Sets, sets);
        QCOMPARE(c.sets.keys(), sets.keys());
        for (auto it = sets.begin(); it != sets.end(); ++it) {
            QCOMPARE(c.sets[it.key()].size(), it.value().size());
            for (qsizetype i = 0; i < it.value().size(); ++i)
                QVERIFY2(qFuzzyCompare(1 + c.sets[it.key()][i], 1 + it.value()[i]),
                         qPrintable(QStringLiteral("%1[%2] = %3").arg(it.key()).arg(i).arg(c.sets[it.key()][i])));
        }
        QTEST(c.stacked, "stacked");
    }

    // The first answer is the whole history; of two filters set one after
    // the other only the second is shown.
    void windowShowsTheLatestFilter()
    {
        const auto w = window();
        QSignalSpy shown(w.get(), &frm_auswertung::figuresShown);
        QVERIFY(shown.wait(30000));
        QCOMPARE(text(*w, "lbl_summe"), QStringLiteral("8 Anrufe · 0:20:45 Gesprächszeit · 19 Einheiten · 2,37\u00A0€"));
        auto* months = w->findChild<QTableWidget*>(QStringLiteral("grd_monate"));
        QCOMPARE(months->rowCount(), 6);
        QCOMPARE((QStringList{months->item(1, 0)->text(), months->item(1, 1)->text(), months->item(1, 2)->text(),
                              months->item(1, 3)->text()}),
                 (QStringList{"Jan. 2026", "22", "1", "0,00\u00A0€"}));
        QCOMPARE(months->item(2, 3)->text(), QStringLiteral("1,44\u00A0€"));
        auto* numbers = w->findChild<QTableWidget*>(QStringLiteral("grd_nummern"));
        QCOMPARE(numbers->rowCount(), 4);
        QCOMPARE((QStringList{numbers->item(1, 0)->text(), numbers->item(1, 1)->text(), numbers->item(1, 2)->text()}),
                 (QStringList{"089 555", "Lager Müller", "2"}));
        QCOMPARE(numbers->item(0, 1)->text(), QStringLiteral("Berlin"));
        QCOMPARE(contents(*chart(*w, "cht_wochentage")).sets.value(QStringLiteral("Anrufe")),
                 (QList<double>{2, 5, 1, 0, 0, 0, 0}));

        CallFilter terminal22;
        terminal22.terminal = 22;
        CallFilter branch;
        branch.site = QStringLiteral("Filiale");
        shown.clear();
        w->setFilter(terminal22);
        w->setFilter(branch);
        QVERIFY(shown.wait(30000));
        QCOMPARE(shown.count(), 1);
        QCOMPARE(text(*w, "lbl_summe"), QStringLiteral("1 Anrufe · 0:01:30 Gesprächszeit · 2 Einheiten · 0,24\u00A0€"));
        QCOMPARE(months->rowCount(), 1);
        QCOMPARE(contents(*chart(*w, "cht_kosten")).sets.keys(), QStringList{"Endgerät 21"});
        QVERIFY(text(*w, "lbl_meldung").isEmpty());
    }

    void storeProblemIsShown()
    {
        const auto w = window(QStringLiteral("postgresql://tarvo:geheim@localhost/tarvo"));
        QSignalSpy problem(w.get(), &frm_auswertung::problemShown);
        QVERIFY(problem.wait(30000));
        const QString said = text(*w, "lbl_meldung");
        QVERIFY2(said.startsWith(QStringLiteral("Fehler: ")) && said.contains(QStringLiteral("Passwort")),
                 qPrintable(said));
    }

    // The window's report is its own site's month of the filter's calls.
    void writesTheMonthReport()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext is not installed (poppler-utils)");
        const auto w = window();
        QSignalSpy written(w.get(), &frm_auswertung::reportWritten);
        const QString pdf = m_dir.filePath(QStringLiteral("februar.pdf"));
        w->writeMonthReport(QDate(2026, 2, 1), pdf);
        QVERIFY(written.wait(30000));
        QCOMPARE(written.first().first().toString(), pdf);
        QVERIFY(text(*w, "lbl_meldung").contains(pdf));
        QProcess reader;
        reader.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(reader.waitForFinished(60000));
        const QString pdfText = QString::fromUtf8(reader.readAllStandardOutput()).simplified();
        QVERIFY2(pdfText.contains(QStringLiteral("Kostenbericht Februar 2026 – Zentrale")), qPrintable(pdfText));
        QVERIFY2(pdfText.contains(QStringLiteral("Summe 3 0:10:30 10 1,20 €")), qPrintable(pdfText));
    }

    // Dark charts on a dark desktop, light ones on a light one, also when
    // the desktop changes while the window is open.
    void chartsFollowThePalette()
    {
        const auto w = window();
        QSignalSpy shown(w.get(), &frm_auswertung::figuresShown);
        QVERIFY(shown.wait(30000));
        w->resize(1000, 650);
        const QString keep = qEnvironmentVariable("TARVO_UI_PNG");
        const QStringList views{"cht_kosten", "cht_anrufe", "cht_stunden", "cht_wochentage"};
        for (const bool dark : {true, false, true}) {
            w->setPalette(dark ? darkPalette() : QStyleFactory::create(QStringLiteral("Fusion"))->standardPalette());
            for (const QString& view : views) {
                auto* shownView = w->findChild<QChartView*>(view);
                QCOMPARE(shownView->chart()->theme(), dark ? QChart::ChartThemeDark : QChart::ChartThemeLight);
                // What the user sees: the chart's background in the view's middle, above the axis.
                shownView->resize(800, 500);
                const QImage picture = shownView->grab().toImage();
                const int lightness = picture.pixelColor(picture.width() / 2, 8).lightness();
                QVERIFY2(dark ? lightness < 128 : lightness >= 128, qPrintable(QStringLiteral("%1: %2").arg(view).arg(lightness)));
            }
            if (!keep.isEmpty()) {
                auto* tabs = w->findChild<QTabWidget*>(QStringLiteral("tab_auswertung"));
                for (int tab = 0; tab < tabs->count(); ++tab) {
                    tabs->setCurrentIndex(tab);
                    w->grab().save(QStringLiteral("%1/auswertung-%2-%3.png")
                                       .arg(keep, dark ? QStringLiteral("dunkel") : QStringLiteral("hell"))
                                       .arg(tab));
                }
            }
        }
        // A new answer comes in the palette of the moment.
        w->setFilter(CallFilter{});
        QVERIFY(shown.wait(30000));
        QCOMPARE(chart(*w, "cht_kosten")->theme(), QChart::ChartThemeDark);
    }
};

QTEST_MAIN(TestUiAuswertung)
#include "test_ui_auswertung.moc"
