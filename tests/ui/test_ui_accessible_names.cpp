// A screen reader must be able to tell every control of a window apart:
// each one that takes input or shows a value has a name of its own. And the
// short captions of the configuration dialogs say in a tool tip what they mean.
#include "ui_fixture.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>

using namespace tarvo;

namespace {

// A label with a name of the design shows a value (a grid cell, a lamp);
// captions have none.
bool isValueDisplay(const QWidget* w)
{
    return qobject_cast<const QLabel*>(w) && !w->objectName().isEmpty();
}

bool isControl(const QWidget* w)
{
    return isValueDisplay(w) || qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w)
        || qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
        || qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QPlainTextEdit*>(w)
        || qobject_cast<const QTextEdit*>(w);
}

// The parts a composite control makes for itself (a combo box's line edit,
// a spin box's editor) are named through their owner.
bool isPartOfAnotherControl(const QWidget* w, const QWidget* window)
{
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
        if (isControl(p))
            return true;
    }
    return false;
}

QString accessibleName(QWidget* w)
{
    // On Unix Qt reads a combo box's current entry as its name and leaves the
    // name to a label; the name the program sets is what Windows reads.
    if (const auto* combo = qobject_cast<const QComboBox*>(w); combo && !combo->accessibleName().isEmpty())
        return combo->accessibleName();
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->text(QAccessible::Name) : QString();
}

// Unnamed controls and names shared by several controls, one line each.
QStringList namingFaults(QWidget* window)
{
    QStringList faults;
    QMap<QString, QStringList> byName;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // Qt's own helpers (the menu bar's overflow button) are Qt's to name.
        if (!isControl(w) || w->isWindow() || isPartOfAnotherControl(w, window)
            || w->objectName().startsWith(QStringLiteral("qt_")))
            continue;
        const QString name = accessibleName(w).trimmed();
        if (name.isEmpty())
            faults << QStringLiteral("%1 has no name").arg(w->objectName());
        else
            byName[name] << w->objectName();
    }
    for (auto it = byName.begin(); it != byName.end(); ++it) {
        if (it.value().size() > 1)
            faults << QStringLiteral("\"%1\" names %2").arg(it.key(), it.value().join(QStringLiteral(", ")));
    }
    return faults;
}

} // namespace

class TestUiAccessibleNames : public QObject {
    Q_OBJECT

private slots:
    void everyControlHasANameOfItsOwn_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("frm_main") << QStringLiteral("frm_main");
        test::Fixture f;
        for (const QString& name : f.window.windows().names())
            QTest::newRow(qPrintable(name)) << name;
    }

    void everyControlHasANameOfItsOwn()
    {
        QFETCH(QString, window);
        test::Fixture f;
        QWidget* shown = window == QStringLiteral("frm_main") ? &f.window : f.window.windows().open(window);
        QVERIFY(shown);
        const QStringList faults = namingFaults(shown);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void abbreviationsAreExplained_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("caption"); // the label, or the entry of a list
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("meaning"); // what the tip must spell out
        QTest::newRow("Geb.Imp.") << "frm_konfigeg" << "Geb.Imp.:" << "gi_0" << "Gebührenimpulse";
        QTest::newRow("SPA") << "frm_konfigeg" << "SPA:" << "spa_7" << "Firmware 1.93";
        QTest::newRow("Halbamt") << "frm_konfigeg" << "Halbamt:" << "ah_3" << "nicht nach außen wählen";
        QTest::newRow("Datex J/M") << "frm_konfigeg" << "Datex J/M:" << "dj_2" << "Datex-J (Btx, T-Online)";
        QTest::newRow("Kombid.") << "frm_konfigeg" << "Kombid.:" << "dk_5" << "Kombidienst";
        QTest::newRow("TFE, call waiting") << "frm_konfigankl" << "TFE 1:" << "t0_4" << "Türfreisprecheinrichtung";
        QTest::newRow("TFE-Abfragestelle") << "frm_konfiganl" << "TFE-Abfragestelle:" << "cbx_tfestelle"
                                           << "Türfreisprecheinrichtung";
        QTest::newRow("1TR6") << "frm_konfiganl" << "" << "opt_prot1TR6" << "D-Kanal-Protokoll";
        QTest::newRow("Rufz.") << "frm_konfiguml" << "3 Rufz." << "cm_6" << "Rufzeichen";
    }

    void abbreviationsAreExplained()
    {
        QFETCH(QString, window);
        QFETCH(QString, caption);
        QFETCH(QString, control);
        QFETCH(QString, meaning);
        test::Fixture f;
        QWidget* shown = f.window.windows().open(window);
        QVERIFY(shown);
        auto* widget = shown->findChild<QWidget*>(control);
        QVERIFY2(widget, qPrintable(control));
        QVERIFY2(widget->toolTip().simplified().contains(meaning), qPrintable(widget->toolTip()));
        if (caption.isEmpty())
            return;
        // The caption explains itself too: the label, or the list's entry.
        QString captionTip;
        if (const auto* list = qobject_cast<QComboBox*>(widget))
            captionTip = list->itemData(list->findText(caption), Qt::ToolTipRole).toString();
        for (const QLabel* label : shown->findChildren<QLabel*>())
            if (label->text() == caption)
                captionTip = label->toolTip();
        QVERIFY2(captionTip.simplified().contains(meaning), qPrintable(caption));
    }
};

QTEST_MAIN(TestUiAccessibleNames)
#include "test_ui_accessible_names.moc"
