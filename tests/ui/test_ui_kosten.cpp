// "Gebührenzähler": what it shows, how it recalculates, and what Reset,
// OK and Abbrechen store and send.
#include "frm_kosten.h"
#include "prompts.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <optional>

using namespace tarvo;

namespace {

using Terminals = std::array<cla_teg, kCounterCount>;
using Counters = std::array<int, kCounterCount>;

// Every terminal with its own alias, counter and factor.
Terminals terminals()
{
    Terminals t;
    // The counters include 0 and the 16-bit maximum 65535; together they add up to 66025.
    const std::array<int, kCounterCount> counters = {130, 0, 7, 65535, 12, 1, 40, 300};
    for (std::size_t k = 0; k < t.size(); ++k) {
        t[k].nr = static_cast<std::uint8_t>(k);
        t[k].alias = QStringLiteral("Apparat %1").arg(21 + k);
        t[k].kosten = counters[k];
        // Raw 600 shows as "0,060", so a raw unit is a ten-thousandth; 0.12 becomes raw 1200.
        t[k].kfaktor = Currency::fromRaw(600);
    }
    return t;
}

// dlg is declared after teg, prompts and written, so they exist when it is built. savedFactor1
// comes later but is used only by the save callback, which the constructor body sets.
struct Rig {
    Terminals teg = terminals();
    ScriptedPrompts prompts;
    std::vector<Counters> written;
    // The write callback keeps each counter array sent, so the tests see what was sent and how
    // often.
    frm_kosten dlg{teg, prompts, [this](Counters c) { written.push_back(c); }};
    std::vector<Currency> savedFactor1; // terminal 22's factor at each save

    Rig()
    {
        // Records terminal 22's factor at the moment of each save, so the test sees whether the
        // new factors were taken over before saving.
        dlg.setSave([this] { savedFactor1.push_back(teg[1].kfaktor); });
        dlg.show();
    }

    template <typename T> T* child(const QString& name)
    {
        T* found = dlg.findChild<T*>(name);
        if (!found)
            qFatal("no child %s", qPrintable(name));
        return found;
    }
    // e_, f_ and s_ followed by a terminal index name the units box, the factor box and the amount
    // label of that row.
    QLineEdit* units(int k) { return child<QLineEdit>(QStringLiteral("e_%1").arg(k)); }
    QLineEdit* factor(int k) { return child<QLineEdit>(QStringLiteral("f_%1").arg(k)); }
    QString amount(int k) { return child<QLabel>(QStringLiteral("s_%1").arg(k))->text(); }
    QString text(const char* name) { return child<QLabel>(QString::fromLatin1(name))->text(); }
    void click(const char* name)
    {
        QTest::mouseClick(child<QAbstractButton>(QString::fromLatin1(name)), Qt::LeftButton);
    }
    void type(QLineEdit* box, const QString& text)
    {
        // Selecting first makes the typed text replace the box's content.
        box->selectAll();
        QTest::keyClicks(box, text);
    }
    void setAllUnits(const QString& text)
    {
        for (int k = 0; k < kCounterCount; ++k)
            type(units(k), text);
    }
};

} // namespace

class TestUiKosten : public QObject {
    Q_OBJECT

private slots:
    void opensWithTheTerminalsValues()
    {
        Rig r;
        QCOMPARE(r.dlg.windowTitle(), QStringLiteral("Gebührenzähler"));
        QVERIFY(r.dlg.windowFlags() & Qt::Tool);
        QVERIFY(!(r.dlg.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(r.dlg.minimumSize(), r.dlg.maximumSize());
        const QRect screen = r.dlg.screen()->availableGeometry();
        QVERIFY((r.dlg.frameGeometry().center() - screen.center()).manhattanLength() <= 2);

        QCOMPARE(r.child<QLabel>(QStringLiteral("a_3"))->text(), QStringLiteral("Apparat 24"));
        QCOMPARE(r.units(0)->text(), QStringLiteral(" 130"));
        QCOMPARE(r.units(3)->text(), QStringLiteral(" 65535"));
        QCOMPARE(r.factor(0)->text(), QStringLiteral("0,060"));
        // 130 units at 0,060 give 7,80; 65535 units give 3932,10; all 66025 units give 3961,50.
        QCOMPARE(r.amount(0), QStringLiteral("7,80"));
        QCOMPARE(r.amount(3), QStringLiteral("3932,10"));
        // 65535 alone leaves 16 bits: the design-time total stays.
        QCOMPARE(r.text("e_ges"), QStringLiteral("8888"));
        QCOMPARE(r.text("s_ges"), QStringLiteral("3961,50"));
        QVERIFY(r.prompts.questions.isEmpty());
    }

    void typingRecalculates()
    {
        Rig r;
        // Setting terminal 24 to 100 units gives 100 × 0,06 = 6,00. The units total becomes 130 +
        // 0 + 7 + 100 + 12 + 1 + 40 + 300 = 590, and the amount total 590 × 0,06 = 35,40.
        r.type(r.units(3), QStringLiteral("100"));
        QCOMPARE(r.amount(3), QStringLiteral("6,00"));
        QCOMPARE(r.text("e_ges"), QStringLiteral(" 590"));
        QCOMPARE(r.text("s_ges"), QStringLiteral("35,40"));
        // A dot is accepted as the decimal separator. 100 × 0,12 = 12,00 raises the amount total
        // by 6 to 41,40.
        r.type(r.factor(3), QStringLiteral("0.12"));
        QCOMPARE(r.amount(3), QStringLiteral("12,00"));
        QCOMPARE(r.text("s_ges"), QStringLiteral("41,40"));
        // Units that are not a number count as 0 in the amounts, so the total becomes 41,40 -
        // 12,00 = 29,40, while the units total stays 590.
        r.type(r.units(3), QStringLiteral("viel"));
        QCOMPARE(r.amount(3), QStringLiteral("0,00"));
        QCOMPARE(r.text("e_ges"), QStringLiteral(" 590"));
        QCOMPARE(r.text("s_ges"), QStringLiteral("29,40"));
    }

    void reset_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::newRow("Yes") << true;
        QTest::newRow("No") << false;
    }

    void reset()
    {
        QFETCH(bool, answer);
        Rig r;
        r.prompts.answers = {answer};
        r.click("but_reset");
        QCOMPARE(r.prompts.questions, QStringList{QStringLiteral("Einheiten auf 0 zurücksetzen?")});
        QCOMPARE(r.prompts.icons.back(), PromptIcon::Question);
        // Yes sets every units box to "0"; No leaves the texts as they were shown.
        QCOMPARE(r.units(0)->text(), answer ? QStringLiteral("0") : QStringLiteral(" 130"));
        QCOMPARE(r.units(7)->text(), answer ? QStringLiteral("0") : QStringLiteral(" 300"));
        QCOMPARE(r.text("s_ges"), answer ? QStringLiteral("0,00") : QStringLiteral("3961,50"));
        // Reset only changes the boxes: nothing is sent, teg keeps its counter and the dialog
        // stays open.
        QVERIFY(r.written.empty());
        QCOMPARE(r.teg[0].kosten, 130);
        QVERIFY(r.dlg.isVisible());
    }

    void ok_data()
    {
        QTest::addColumn<bool>("saveFactors");
        QTest::addColumn<bool>("transfer");
        QTest::newRow("factors No, data Yes") << false << true;
        QTest::newRow("factors Yes, data No") << true << false;
        QTest::newRow("both Yes") << true << true;
        QTest::newRow("both No") << false << false;
    }

    void ok()
    {
        QFETCH(bool, saveFactors);
        QFETCH(bool, transfer);
        Rig r;
        r.type(r.units(1), QStringLiteral("42"));
        r.type(r.units(2), QStringLiteral("2,5"));
        r.type(r.factor(1), QStringLiteral("0.12"));
        r.type(r.factor(2), QStringLiteral("0,12"));
        r.type(r.factor(3), QStringLiteral("abc"));
        // The first answer is for saving the factors, the second for sending the counters.
        r.prompts.answers = {saveFactors, transfer};
        r.click("but_ok");

        QCOMPARE(r.prompts.questions,
                 (QStringList{QStringLiteral("Faktoren speichern?"), QStringLiteral("Daten zur Anlage übertragen?")}));
        QVERIFY(!r.dlg.isVisible());
        const Currency before = Currency::fromRaw(600);
        QCOMPARE(r.teg[0].kfaktor, before);
        QCOMPARE(r.teg[1].kfaktor, saveFactors ? Currency::fromRaw(1200) : before);
        QCOMPARE(r.teg[2].kfaktor, saveFactors ? Currency::fromRaw(1200) : before);
        // When factors are saved, "abc" stores an empty Currency, and "0.12" and "0,12" both
        // become raw 1200.
        QCOMPARE(r.teg[3].kfaktor, saveFactors ? Currency() : before);
        // Stored at once with the new factors, not only at shutdown.
        QCOMPARE(r.savedFactor1,
                 saveFactors ? std::vector<Currency>{Currency::fromRaw(1200)} : std::vector<Currency>{});

        // The "2,5" typed for terminal 23 is sent as 2; the other counters go out as they were.
        const Counters sent = {130, 42, 2, 65535, 12, 1, 40, 300};
        QCOMPARE(r.written, transfer ? std::vector<Counters>{sent} : std::vector<Counters>{});
        // Counters in teg change only when sent; for example, terminal 22 goes from 0 to 42.
        QCOMPARE(r.teg[1].kosten, transfer ? 42 : 0);
        QCOMPARE(r.teg[2].kosten, transfer ? 2 : 7);
    }

    void okRefusesUnitsThePbxCannotHold_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("units");
        // 70000 is above 65535, -1 is below 0, and letters are not a number.
        QTest::newRow("70000") << 4 << QStringLiteral("70000");
        QTest::newRow("negative") << 0 << QStringLiteral("-1");
        QTest::newRow("letters") << 7 << QStringLiteral("acht");
    }

    void okRefusesUnitsThePbxCannotHold()
    {
        QFETCH(int, row);
        QFETCH(QString, units);
        Rig r;
        r.type(r.units(row), units);
        r.type(r.units(1), QStringLiteral("42"));
        // Answers are scripted for both questions, yet nothing may be sent, and the 42 typed for
        // terminal 22 must not reach teg.
        r.prompts.answers = {false, true};
        r.click("but_ok");

        QCOMPARE(r.prompts.messages,
                 QStringList{QStringLiteral("Die Einheiten müssen ganze Zahlen von 0 bis 65535 sein (Endgerät %1).")
                                 .arg(21 + row)});
        QCOMPARE(r.prompts.icons.back(), PromptIcon::Warning);
        QVERIFY(r.written.empty());
        QCOMPARE(r.teg[1].kosten, 0);
        QVERIFY(r.dlg.isVisible());
    }

    // A factor no tariff has stores none of the eight and sends nothing;
    // the dialog stays open to correct it.
    void okRefusesAFactorNoTariffHas()
    {
        Rig r;
        r.type(r.factor(1), QStringLiteral("0,12"));
        // A factor far outside -1000 to 1000, in terminal 26's row.
        r.type(r.factor(5), QStringLiteral("922337203685478"));
        r.prompts.answers = {true, true};
        r.click("but_ok");

        // The refusal comes after the factor question, so the transfer question is never asked.
        QCOMPARE(r.prompts.questions, QStringList{QStringLiteral("Faktoren speichern?")});
        QCOMPARE(r.prompts.messages,
                 QStringList{QStringLiteral(
                     "Die Kostenfaktoren müssen zwischen -1000 und 1000 je Einheit liegen (Endgerät 26).")});
        QCOMPARE(r.prompts.icons.back(), PromptIcon::Warning);
        // The valid 0,12 typed for terminal 22 is not stored either.
        QCOMPARE(r.teg[1].kfaktor, Currency::fromRaw(600));
        QCOMPARE(r.teg[5].kfaktor, Currency::fromRaw(600));
        QVERIFY(r.written.empty());
        QVERIFY(r.savedFactor1.empty());
        QVERIFY(r.dlg.isVisible());
    }

    void cancelStoresNothing()
    {
        Rig r;
        r.type(r.units(0), QStringLiteral("5"));
        r.type(r.factor(0), QStringLiteral("9,99"));
        r.click("but_cancel");
        QVERIFY(!r.dlg.isVisible());
        QVERIFY(r.prompts.questions.isEmpty());
        QVERIFY(r.written.empty());
        QCOMPARE(r.teg[0].kosten, 130);
        // Cancel leaves both the counter and the factor as they were, and asks no question.
        QCOMPARE(r.teg[0].kfaktor, Currency::fromRaw(600));
    }

    void escapeCancels()
    {
        Rig r;
        r.type(r.units(0), QStringLiteral("5"));
        // Escape in a units box closes the dialog the same way Abbrechen does.
        QTest::keyClick(r.units(0), Qt::Key_Escape);
        QVERIFY(!r.dlg.isVisible());
        QVERIFY(r.written.empty());
        QCOMPARE(r.teg[0].kosten, 130);
    }
};

QTEST_MAIN(TestUiKosten)
#include "test_ui_kosten.moc"
