// The options dialog: what it shows on opening and what OK and Abbrechen store.
#include "frm_optionen.h"
#include "prompts.h"
#include "settings.h"
#include "ui_fixture.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>
#include <QTabWidget>
#include <QTest>

using namespace tarvo;

namespace {

bool notXp()
{
    return false;
}

template <typename T> T* child(QWidget& w, const QString& name)
{
    T* found = w.findChild<T*>(name);
    if (!found)
        qFatal("no child %s", qPrintable(name));
    return found;
}

void clickOk(frm_optionen& dlg)
{
    QTest::mouseClick(child<QAbstractButton>(dlg, QStringLiteral("okbutton")), Qt::LeftButton);
}

void clickCancel(frm_optionen& dlg)
{
    QTest::mouseClick(child<QAbstractButton>(dlg, QStringLiteral("cancelbutton")), Qt::LeftButton);
}

QString checkedPort(frm_optionen& dlg)
{
    QString result;
    for (int i = 1; i <= 8; ++i) {
        if (child<QRadioButton>(dlg, QStringLiteral("opb_com%1").arg(i))->isChecked())
            result += QStringLiteral("opb_com%1").arg(i);
    }
    return result;
}

// Every value away from its default, so "nothing stored" can be seen.
Settings configured()
{
    Settings s;
    s.com_port = 5;
    s.com_device = QStringLiteral("/dev/ttyUSB1");
    s.diag_reaktivierung = true;
    s.protokoll = true;
    s.protokolldatei = QStringLiteral("/var/log/tarvo.log");
    s.mindestdauer = 12;
    s.start_konf_eg = true;
    s.start_info = true;
    s.screening = true;
    return s;
}

bool same(const Settings& a, const Settings& b)
{
    return a.com_port == b.com_port && a.com_device == b.com_device && a.diag_reaktivierung == b.diag_reaktivierung
        && a.protokoll == b.protokoll && a.protokolldatei == b.protokolldatei && a.mindestdauer == b.mindestdauer
        && a.isdn_karte == b.isdn_karte && a.isdn_xp_warnung_done == b.isdn_xp_warnung_done
        && a.start_konf_anlage == b.start_konf_anlage && a.start_konf_eg == b.start_konf_eg
        && a.start_kosten == b.start_kosten && a.start_info == b.start_info
        && a.start_minimiert == b.start_minimiert && a.screening == b.screening && a.zus_preset == b.zus_preset
        && a.anrufmeldung == b.anrufmeldung;
}

} // namespace

class TestOptionen : public QObject {
    Q_OBJECT
private slots:
    void opensOnFirstTabWithSettingsShown();
    void portButtonOnOpen_data();
    void portButtonOnOpen();
    void okWithoutPortKeepsNumber();
    void okStoresEveryControl();
    void chargesAtStartNeedBaseConfiguration();
    void cancelStoresNothing();
    void badMinimumDurationRefused_data();
    void badMinimumDurationRefused();
    void logFileKeptAsTyped();
    void deviceBoxOffersSystemPorts();
    void xpWarning_data();
    void xpWarning();
    void savedOnlyAtOk_data();
    void savedOnlyAtOk();
};

void TestOptionen::opensOnFirstTabWithSettingsShown()
{
    Settings s = configured();
    ScriptedPrompts prompts;
    frm_optionen dlg(s, prompts, nullptr, notXp);
    QCOMPARE(child<QTabWidget>(dlg, QStringLiteral("sstab"))->currentIndex(), 0);
    QVERIFY(child<QCheckBox>(dlg, QStringLiteral("chb_diagreakt"))->isChecked());
    QVERIFY(child<QCheckBox>(dlg, QStringLiteral("chb_screening"))->isChecked());
    QVERIFY(!child<QCheckBox>(dlg, QStringLiteral("chb_screening"))->isEnabled());
    QVERIFY(!child<QCheckBox>(dlg, QStringLiteral("chb_start_anl"))->isChecked());
    QVERIFY(child<QCheckBox>(dlg, QStringLiteral("chb_start_eg"))->isChecked());
    QCOMPARE(child<QLineEdit>(dlg, QStringLiteral("tbx_protokolldatei"))->text(), s.protokolldatei);
    QCOMPARE(child<QLineEdit>(dlg, QStringLiteral("tbx_mindauer"))->text(), QStringLiteral("12"));
    QCOMPARE(child<QComboBox>(dlg, QStringLiteral("tbx_comdevice"))->currentText(), s.com_device);
    QCOMPARE(child<QRadioButton>(dlg, QStringLiteral("opb_com4"))->text(), QStringLiteral("COM4"));
    QVERIFY(prompts.questions.isEmpty());
}

void TestOptionen::portButtonOnOpen_data()
{
    QTest::addColumn<int>("comPort");
    QTest::addColumn<QString>("checked");
    QTest::newRow("none") << 0 << QString();
    QTest::newRow("3") << 3 << QStringLiteral("opb_com3");
    QTest::newRow("8") << 8 << QStringLiteral("opb_com8");
    QTest::newRow("outside") << 9 << QString();
}

void TestOptionen::portButtonOnOpen()
{
    QFETCH(int, comPort);
    QFETCH(QString, checked);
    Settings s;
    s.com_port = static_cast<std::uint8_t>(comPort);
    ScriptedPrompts prompts;
    frm_optionen dlg(s, prompts, nullptr, notXp);
    QCOMPARE(checkedPort(dlg), checked);
}

void TestOptionen::okWithoutPortKeepsNumber()
{
    Settings s;
    s.com_port = 11; // no button for it
    ScriptedPrompts prompts;
    frm_optionen dlg(s, prompts, nullptr, notXp);
    dlg.show();
    clickOk(dlg);
    QCOMPARE(int(s.com_port), 11);
    QVERIFY(!dlg.isVisible());
}

void TestOptionen::okStoresEveryControl()
{
    Settings s;
    ScriptedPrompts prompts;
    frm_optionen dlg(s, prompts, nullptr, notXp);
    dlg.show();
    for (const char* name : {"chb_diagreakt", "chb_protokoll", "chb_isdnkarte", "chb_start_eg", "chb_start_info",
                             "chb_start_mini"})
        child<QCheckBox>(dlg, QString::fromLatin1(name))->setChecked(true);
    auto* anrufmeldung = child<QCheckBox>(dlg, QStringLiteral("chb_anrufmeldung"));
    QVERIFY(anrufmeldung->isChecked()); // on by default
    QCOMPARE(anrufmeldung->text(), QStringLiteral("Anrufmeldung"));
    QCOMPARE(anrufmeldung->parentWidget(), child<QTabWidget>(dlg, QStringLiteral("sstab"))->widget(0));
    anrufmeldung->setChecked(false);
    child<QRadioButton>(dlg, QStringLiteral("opb_com6"))->setChecked(true);
    child<QComboBox>(dlg, QStringLiteral("tbx_comdevice"))->setEditText(QStringLiteral("  /dev/ttyUSB0 "));
    child<QLineEdit>(dlg, QStringLiteral("tbx_mindauer"))->setText(QStringLiteral("-32768"));
    clickOk(dlg);

    QVERIFY(s.diag_reaktivierung && s.protokoll && s.isdn_karte && s.start_konf_eg && s.start_info
            && s.start_minimiert);
    QVERIFY(!s.start_konf_anlage && !s.start_kosten && !s.screening && !s.zus_preset && !s.anrufmeldung);
    QCOMPARE(int(s.com_port), 6);
    QCOMPARE(s.com_device, QStringLiteral("/dev/ttyUSB0"));
    QCOMPARE(int(s.mindestdauer), -32768);
}

void TestOptionen::chargesAtStartNeedBaseConfiguration()
{
    Settings s;
    ScriptedPrompts prompts;
    {
        frm_optionen dlg(s, prompts, nullptr, notXp);
        dlg.show();
        child<QCheckBox>(dlg, QStringLiteral("chb_start_kosten"))->setChecked(true);
        QVERIFY(!child<QCheckBox>(dlg, QStringLiteral("chb_start_anl"))->isChecked());
        clickOk(dlg);
    }
    QVERIFY(s.start_kosten);
    QVERIFY(s.start_konf_anlage);

    frm_optionen again(s, prompts, nullptr, notXp);
    QVERIFY(child<QCheckBox>(again, QStringLiteral("chb_start_kosten"))->isChecked());
    QVERIFY(child<QCheckBox>(again, QStringLiteral("chb_start_anl"))->isChecked());
}

void TestOptionen::cancelStoresNothing()
{
    const Settings before = configured();
    Settings s = before;
    ScriptedPrompts prompts;
    frm_optionen dlg(s, prompts, nullptr, notXp);
    dlg.show();
    child<QCheckBox>(dlg, QStringLiteral("chb_diagreakt"))->setChecked(false);
    child<QCheckBox>(dlg, QStringLiteral("chb_anrufmeldung"))->setChecked(false);
    child<QCheckBox>(dlg, QStringLiteral("chb_start_kosten"))->setChecked(true);
    child<QRadioButton>(dlg, QStringLiteral("opb_com2"))->setChecked(true);
    child<QLineEdit>(dlg, QStringLiteral("tbx_protokolldatei"))->setText(QStringLiteral("/tmp/other"));
    child<QLineEdit>(dlg, QStringLiteral("tbx_mindauer"))->setText(QStringLiteral("99"));
    child<QComboBox>(dlg, QStringLiteral("tbx_comdevice"))->setEditText(QStringLiteral("/dev/ttyACM0"));
    clickCancel(dlg);
    QVERIFY(!dlg.isVisible());
    QVERIFY(same(s, before));
}

void TestOptionen::badMinimumDurationRefused_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("letters") << QStringLiteral("abc");
    QTest::newRow("above 16 bits") << QStringLiteral("40000");
    QTest::newRow("below 16 bits") << QStringLiteral("-32769");
    QTest::newRow("fraction") << QStringLiteral("2.5");
    QTest::newRow("empty") << QString();
}

void TestOptionen::badMinimumDurationRefused()
{
    QFETCH(QString, text);
    const Settings before = configured();
    Settings s = before;
    ScriptedPrompts prompts;
    frm_optionen dlg(s, prompts, nullptr, notXp);
    dlg.show();
    child<QCheckBox>(dlg, QStringLiteral("chb_start_mini"))->setChecked(true);
    child<QLineEdit>(dlg, QStringLiteral("tbx_protokolldatei"))->setText(QStringLiteral("/tmp/x"));
    child<QLineEdit>(dlg, QStringLiteral("tbx_mindauer"))->setText(text);
    clickOk(dlg);

    QCOMPARE(prompts.messages,
             QStringList{QStringLiteral("Die minimale Gesprächsdauer muss eine ganze Zahl von -32768 bis 32767 sein.")});
    QCOMPARE(prompts.icons.back(), PromptIcon::Warning);
    QVERIFY(dlg.isVisible());
    QVERIFY(same(s, before));
}

void TestOptionen::logFileKeptAsTyped()
{
#ifdef Q_OS_WIN
    QSKIP("Windows stores the log file name in upper case");
#endif
    Settings s;
    ScriptedPrompts prompts;
    frm_optionen dlg(s, prompts, nullptr, notXp);
    dlg.show();
    child<QLineEdit>(dlg, QStringLiteral("tbx_protokolldatei"))->setText(QStringLiteral("/home/anna/Tarvo.log"));
    clickOk(dlg);
    QCOMPARE(s.protokolldatei, QStringLiteral("/home/anna/Tarvo.log"));
}

// The box lists the ports with what identifies them, a pick puts the stable
// by-id name in the box, and a device typed or stored earlier stays as it is.
void TestOptionen::deviceBoxOffersSystemPorts()
{
    const QString byId = QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
    const std::vector<SerialPortEntry> ports = {
        {QStringLiteral("/dev/ttyUSB0"), byId, QStringLiteral("FT232R USB UART"), QStringLiteral("FTDI"),
         QStringLiteral("A50285BI")},
        {QStringLiteral("/dev/ttyS0"), QString(), QString(), QString(), QString()},
    };
    Settings s;
    s.com_device = QStringLiteral("/dev/ttyACM3");
    ScriptedPrompts prompts;
    frm_optionen dlg(s, prompts, nullptr, notXp, [&ports] { return ports; });
    dlg.show();
    auto* box = child<QComboBox>(dlg, QStringLiteral("tbx_comdevice"));
    QCOMPARE(box->currentText(), s.com_device);
    QCOMPARE(box->count(), 2);
    const QString shown = box->model()->index(0, 0).data(Qt::DisplayRole).toString();
    for (const char* part : {"/dev/ttyUSB0", "FT232R USB UART", "FTDI", "A50285BI"})
        QVERIFY2(shown.contains(QLatin1String(part)), qPrintable(shown));
    QVERIFY(shown.startsWith(byId));

    box->setCurrentIndex(0);
    QCOMPARE(box->currentText(), byId);
    clickOk(dlg);
    QCOMPARE(s.com_device, byId);

    frm_optionen again(s, prompts, nullptr, notXp, [&ports] { return ports; });
    auto* shownAgain = child<QComboBox>(again, QStringLiteral("tbx_comdevice"));
    QCOMPARE(shownAgain->currentText(), byId);
    shownAgain->setCurrentIndex(1);
    QCOMPARE(shownAgain->currentText(), QStringLiteral("/dev/ttyS0"));
}

void TestOptionen::xpWarning_data()
{
    QTest::addColumn<bool>("isXp");
    QTest::addColumn<bool>("cardAtOpen"); // else the user ticks the box
    QTest::addColumn<bool>("answer");     // Yes: switch the card off
    QTest::addColumn<bool>("pressOk");    // else Abbrechen
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<bool>("storedCard");
    QTest::addColumn<bool>("warningDone");

    QTest::newRow("XP, on at open, Yes, Abbrechen") << true << true << true << false << true << false << false << false;
    QTest::newRow("XP, ticked, Yes, OK") << true << false << true << true << true << false << false << false;
    QTest::newRow("XP, ticked, No, OK") << true << false << false << true << true << true << true << true;
    QTest::newRow("XP, on at open, No, Abbrechen") << true << true << false << false << true << true << true << true;
    QTest::newRow("not XP, ticked, OK") << false << false << true << true << false << true << true << false;
    QTest::newRow("not XP, on at open, Abbrechen") << false << true << true << false << false << true << true << false;
}

void TestOptionen::xpWarning()
{
    QFETCH(bool, isXp);
    QFETCH(bool, cardAtOpen);
    QFETCH(bool, answer);
    QFETCH(bool, pressOk);
    QFETCH(bool, asked);
    QFETCH(bool, ticked);
    QFETCH(bool, storedCard);
    QFETCH(bool, warningDone);

    Settings s;
    s.isdn_karte = cardAtOpen;
    ScriptedPrompts prompts;
    prompts.answers.push_back(answer);
    frm_optionen dlg(s, prompts, nullptr, [isXp] { return isXp; });
    dlg.show();
    auto* box = child<QCheckBox>(dlg, QStringLiteral("chb_isdnkarte"));
    if (!cardAtOpen)
        QTest::mouseClick(box, Qt::LeftButton);
    QCOMPARE(box->isChecked(), ticked);
    if (pressOk)
        clickOk(dlg);
    else
        clickCancel(dlg);

    QCOMPARE(!prompts.questions.isEmpty(), asked);
    if (asked) {
        QCOMPARE(prompts.questions.size(), 1);
        QVERIFY(prompts.questions.front().startsWith(QStringLiteral("Die Verwendung der ISDN-Karte")));
        QCOMPARE(prompts.icons.front(), PromptIcon::None);
    }
    QCOMPARE(s.isdn_karte, storedCard);
    QCOMPARE(s.isdn_xp_warnung_done, warningDone);
}

void TestOptionen::savedOnlyAtOk_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("mindauer");
    QTest::addColumn<bool>("saved");
    QTest::newRow("OK") << "okbutton" << "7" << true;
    QTest::newRow("OK refused") << "okbutton" << "sieben" << false;
    QTest::newRow("Abbrechen") << "cancelbutton" << "7" << false;
}

// OK saves every setting at once, not at the shutdown: a crash or a power
// cut must not lose what the user chose.
void TestOptionen::savedOnlyAtOk()
{
    QFETCH(QString, button);
    QFETCH(QString, mindauer);
    QFETCH(bool, saved);
    test::Fixture fx;
    fx.program.monitor().teg()[0].alias = QStringLiteral("Küche"); // not the dialog's, saved as well
    auto* dlg = fx.open<frm_optionen>("frm_optionen");
    QVERIFY(dlg);
    child<QCheckBox>(*dlg, QStringLiteral("chb_protokoll"))->setChecked(true);
    child<QRadioButton>(*dlg, QStringLiteral("opb_com3"))->setChecked(true);
    child<QLineEdit>(*dlg, QStringLiteral("tbx_mindauer"))->setText(mindauer);
    QTest::mouseClick(child<QAbstractButton>(*dlg, button), Qt::LeftButton);

    const QString file = fx.store.location();
    QCOMPARE(QFileInfo::exists(file), saved);
    if (!saved)
        return;
    // Parsed afresh from the disk, as after a crash.
    const QString copy = fx.dir.filePath(QStringLiteral("nach-absturz.ini"));
    QVERIFY(QFile::copy(file, copy));
    const QSettings stored(copy, QSettings::IniFormat);
    QCOMPARE(stored.value(QStringLiteral("Protokoll")).toString(), QStringLiteral("True"));
    QCOMPARE(stored.value(QStringLiteral("ComPort")).toString(), QStringLiteral("3"));
    QCOMPARE(stored.value(QStringLiteral("Mindestgesprächsdauer")).toString(), QStringLiteral("7"));
    QCOMPARE(stored.value(QStringLiteral("Aliasnamen/Endgerät 21")).toString(), QStringLiteral("Küche"));
    QCOMPARE(fx.prompts.messages, QStringList());
}

QTEST_MAIN(TestOptionen)
#include "test_ui_optionen.moc"
