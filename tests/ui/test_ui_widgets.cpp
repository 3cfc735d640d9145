// The small pieces: the Qt prompts, the lamp, the information window's
// texts and system information button.
#include "frm_information.h"
#include "lamp_pair.h"
#include "program_identity_expected.h"
#include "prompts.h"
#include "qt_prompts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

using namespace tarvo;

// Registers PromptIcon with Qt's type system, so it can be a QTest data column and be read back
// with QFETCH in messageShowsIcon.
Q_DECLARE_METATYPE(tarvo::PromptIcon)

namespace {

// What the answered message box showed. The timer fills it before the box closes, so the test can
// read it once the blocking prompt call returns.
struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QList<QMessageBox::StandardButton> buttons;
};

// Waits for the next message box, notes what it shows and presses `press`.
void answerNextBox(SeenBox& seen, QMessageBox::StandardButton press)
{
    // The timer has no parent and lives on the heap. It must outlive this function, because the
    // prompt call that opens the box only starts after it returns and then blocks in the box's own
    // event loop.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, &seen, press] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Until the prompt opens, there is no modal message box, so this tick does nothing and the
        // timer tries again 10 ms later.
        if (!box)
            return;
        // Stopping first means no later tick can answer another box, and deleteLater frees the
        // timer once control is back in the event loop.
        timer->stop();
        timer->deleteLater();
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        for (QAbstractButton* b : box->buttons())
            seen.buttons << box->standardButton(b);
        // Clicking the button closes the box and ends its modal loop, so ask or message returns
        // with this answer.
        box->button(press)->click();
    });
    timer->start();
}

} // namespace

class TestWidgets : public QObject {
    Q_OBJECT
private slots:
    void askAnswers_data();
    void askAnswers();
    void messageShowsIcon_data();
    void messageShowsIcon();
    void lampShowsOneColour();
    void lampBlinks();
    void informationTexts();
    void systemInfo_data();
    void systemInfo();
};

// The button goes in as an int and askAnswers casts it back to a StandardButton.
void TestWidgets::askAnswers_data()
{
    QTest::addColumn<int>("press");
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes") << int(QMessageBox::Yes) << true;
    QTest::newRow("No") << int(QMessageBox::No) << false;
}

void TestWidgets::askAnswers()
{
    QFETCH(int, press);
    QFETCH(bool, yes);
    QtPrompts prompts;
    SeenBox seen;
    answerNextBox(seen, QMessageBox::StandardButton(press));
    // ask blocks until the timer clicks; it gives true for the Yes row and false for the No row.
    QCOMPARE(prompts.ask(QStringLiteral("Fortfahren?"), PromptIcon::Question), yes);
    QCOMPARE(seen.title, QStringLiteral("Tarvo"));
    QCOMPARE(seen.text, QStringLiteral("Fortfahren?"));
    QCOMPARE(seen.icon, QMessageBox::Question);
    // Button order in the box depends on the platform style, so the buttons are sorted by enum
    // value first; Yes sorts before No.
    std::sort(seen.buttons.begin(), seen.buttons.end());
    QCOMPARE(seen.buttons, (QList<QMessageBox::StandardButton>{QMessageBox::Yes, QMessageBox::No}));
}

void TestWidgets::messageShowsIcon_data()
{
    QTest::addColumn<PromptIcon>("icon");
    QTest::addColumn<int>("shown");
    // Each prompt icon against the QMessageBox icon it must show; Error appears as Critical.
    QTest::newRow("none") << PromptIcon::None << int(QMessageBox::NoIcon);
    QTest::newRow("information") << PromptIcon::Information << int(QMessageBox::Information);
    QTest::newRow("warning") << PromptIcon::Warning << int(QMessageBox::Warning);
    QTest::newRow("error") << PromptIcon::Error << int(QMessageBox::Critical);
    QTest::newRow("question") << PromptIcon::Question << int(QMessageBox::Question);
}

void TestWidgets::messageShowsIcon()
{
    QFETCH(PromptIcon, icon);
    QFETCH(int, shown);
    QtPrompts prompts;
    SeenBox seen;
    answerNextBox(seen, QMessageBox::Ok);
    prompts.message(QStringLiteral("Port ist bereits geschlossen"), icon);
    QCOMPARE(seen.title, QStringLiteral("Tarvo"));
    QCOMPARE(int(seen.icon), shown);
    QCOMPARE(seen.buttons, QList<QMessageBox::StandardButton>{QMessageBox::Ok});
}

void TestWidgets::lampShowsOneColour()
{
    QWidget host;
    // The lamp is parented to host and dies with it. The host must be shown, because a child of a
    // hidden widget never reports itself visible.
    auto* lamp = new LampPair(QStringLiteral("i_test"), &host);
    host.show();
    auto* green = host.findChild<QLabel*>(QStringLiteral("i_test_g"));
    auto* red = host.findChild<QLabel*>(QStringLiteral("i_test_r"));
    QVERIFY(green && red);
    for (bool on : {true, false, true}) {
        lamp->setGreen(on);
        QCOMPARE(green->isVisible(), on);
        QCOMPARE(red->isVisible(), !on);
        // Both labels sit at the same place, so exactly one colour shows there at a time.
        QCOMPARE(green->geometry(), red->geometry());
    }
}

void TestWidgets::lampBlinks()
{
    QWidget host;
    auto* lamp = new LampPair(QStringLiteral("i_a0"), &host);
    host.show();
    auto* green = host.findChild<QLabel*>(QStringLiteral("i_a0_g"));
    auto* red = host.findChild<QLabel*>(QStringLiteral("i_a0_r"));
    lamp->setState(LampPair::State::Blinking);
    // The test does not assume which phase the blinking starts in; it waits up to 2 s for a flip
    // and up to 2 s for the flip back.
    const bool first = green->isVisible();
    QTRY_VERIFY_WITH_TIMEOUT(green->isVisible() != first, 2000);
    QTRY_VERIFY_WITH_TIMEOUT(green->isVisible() == first, 2000);
    QCOMPARE(red->isVisible(), !green->isVisible());

    // Busy after ringing stays red: shown at once, and no tick is left to flip it.
    lamp->setState(LampPair::State::Red);
    QVERIFY(red->isVisible());
    QVERIFY(!green->isVisible());
    QVERIFY(!lamp->blinkTimer().isActive());
}

void TestWidgets::informationTexts()
{
    ScriptedPrompts prompts;
    frm_information info(prompts);
    QStringList texts;
    // Labels are compared in the order findChildren returns them, so an extra label or a different
    // order fails the test.
    for (const QLabel* label : info.findChildren<QLabel*>())
        texts << label->text();
    QCOMPARE(texts, (QStringList{QStringLiteral("Tarvo"), QStringLiteral("Version ") + test::shownProjectVersion(),
                                 test::kDescription}));
}

void TestWidgets::systemInfo_data()
{
    QTest::addColumn<QStringList>("programs");
    QTest::addColumn<bool>("started");
    QTest::newRow("none installed") << QStringList{"tarvo-no-such-info-program"} << false;
    QTest::newRow("empty list") << QStringList{} << false;
    // The missing name is skipped and "true", expected on PATH, is started; an empty list starts
    // nothing.
    QTest::newRow("first found is used") << QStringList{"tarvo-no-such-info-program", "true"} << true;
}

void TestWidgets::systemInfo()
{
#ifdef Q_OS_WIN
    QSKIP("Windows uses msinfo32");
#endif
    QFETCH(QStringList, programs);
    QFETCH(bool, started);
    ScriptedPrompts prompts;
    // The given programs are the candidates the button tries.
    frm_information info(prompts, nullptr, programs);
    info.show();
    QAbstractButton* button = info.findChild<QAbstractButton*>(QStringLiteral("cmd_sysinfo"));
    QVERIFY(button);
    QCOMPARE(button->text(), QStringLiteral("&Systeminfo..."));
    QTest::mouseClick(button, Qt::LeftButton);
    // A started program leaves no message; otherwise exactly one German message is given.
    if (started)
        QVERIFY(prompts.messages.isEmpty());
    else
        QCOMPARE(prompts.messages,
                 QStringList{QStringLiteral("Systeminformationen sind nicht verfügbar (MS Information nicht installiert.)")});
}

QTEST_MAIN(TestWidgets)
#include "test_ui_widgets.moc"
