// "Tag-/Nachtumschaltung": the setting shown on opening and what OK and
// Abbrechen hand on.
#include "frm_konfigtagnacht.h"

#include <QAbstractButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>

using namespace tarvo;

namespace {

struct Rig {
    int opened = 0;
    std::vector<bool> applied;
    frm_konfigtagnacht dlg;

    explicit Rig(bool nacht)
        : dlg([this, nacht] { ++opened; return nacht; }, [this](bool n) { applied.push_back(n); })
    {
        dlg.show();
    }

    template <typename T> T* child(const char* name)
    {
        T* found = dlg.findChild<T*>(QString::fromLatin1(name));
        if (!found)
            qFatal("no child %s", name);
        return found;
    }
    void click(const char* name) { QTest::mouseClick(child<QAbstractButton>(name), Qt::LeftButton); }
};

} // namespace

class TestUiTagNacht : public QObject {
    Q_OBJECT

private slots:
    void opensWithThePbxSetting_data()
    {
        QTest::addColumn<bool>("nacht");
        QTest::newRow("Nacht") << true;
        QTest::newRow("Tag") << false;
    }

    void opensWithThePbxSetting()
    {
        QFETCH(bool, nacht);
        Rig r(nacht);
        QCOMPARE(r.opened, 1);
        QCOMPARE(r.child<QRadioButton>("rab_nacht")->isChecked(), nacht);
        QCOMPARE(r.child<QRadioButton>("rab_tag")->isChecked(), !nacht);
        QCOMPARE(r.dlg.windowTitle(), QStringLiteral("Tag-/Nachtumschaltung"));
        QVERIFY(r.dlg.windowFlags() & Qt::Tool);
        QVERIFY(!(r.dlg.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(r.dlg.minimumSize(), r.dlg.maximumSize());
        const QRect screen = r.dlg.screen()->availableGeometry();
        QVERIFY((r.dlg.frameGeometry().center() - screen.center()).manhattanLength() <= 2);
        QVERIFY(r.applied.empty());
    }

    void okAppliesTheChoice_data()
    {
        QTest::addColumn<bool>("opened");
        QTest::addColumn<QString>("choose"); // empty: left as opened
        QTest::addColumn<bool>("applied");
        QTest::newRow("Tag to Nacht") << false << QStringLiteral("rab_nacht") << true;
        QTest::newRow("Nacht to Tag") << true << QStringLiteral("rab_tag") << false;
        QTest::newRow("Nacht kept") << true << QString() << true;
    }

    void okAppliesTheChoice()
    {
        QFETCH(bool, opened);
        QFETCH(QString, choose);
        QFETCH(bool, applied);
        Rig r(opened);
        if (!choose.isEmpty())
            r.child<QRadioButton>(qPrintable(choose))->click();
        r.click("but_ok");
        QCOMPARE(r.applied, std::vector<bool>{applied});
        QVERIFY(!r.dlg.isVisible());
        QCOMPARE(r.opened, 1);
    }

    void cancelAndEscapeApplyNothing_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Abbrechen") << false;
        QTest::newRow("Esc") << true;
    }

    void cancelAndEscapeApplyNothing()
    {
        QFETCH(bool, escape);
        Rig r(false);
        r.child<QRadioButton>("rab_nacht")->click();
        QVERIFY(r.child<QRadioButton>("rab_nacht")->isChecked());
        if (escape)
            QTest::keyClick(&r.dlg, Qt::Key_Escape);
        else
            r.click("but_cancel");
        QVERIFY(!r.dlg.isVisible());
        QVERIFY(r.applied.empty());
        QCOMPARE(r.opened, 1);
    }
};

QTEST_MAIN(TestUiTagNacht)
#include "test_ui_tagnacht.moc"
