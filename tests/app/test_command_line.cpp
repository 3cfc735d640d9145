// The command line: which texts are commands, what each one does and says.
#include "command_line.h"
#include "debug_log.h"
#include "prompts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvo;

// Registers PromptIcon so that lists of it can be a QTest data column and be compared with
// QCOMPARE.
Q_DECLARE_METATYPE(tarvo::PromptIcon)

namespace {

// Kept with its %1 unfilled so the data rows can use it before the log path exists; commands()
// fills in the path wherever an expected message equals exactly this string.
const QString kLogEnabled = QStringLiteral("Debug-Logdatei %1 aktiviert.");

// Members are built in the order declared, and each depends on the ones above it: the path needs
// dir, the log takes debuglog and prompts, and the command line takes the log and prompts;
// reordering them would hand out members that are not built yet.
struct Rig {
    QTemporaryDir dir;
    QString logPath = dir.filePath(QStringLiteral("tarvo.deb"));
    bool debuglog = false;
    ScriptedPrompts prompts;
    // The rows expect debuglog to follow what the commands switch, so the log writes its state
    // into this flag.
    DebugLog log{debuglog, prompts, logPath};
    int serviceEnabled = 0;
    int statusShown = 0;
    // The two callbacks only count their calls; the version info is what "show winver" reports,
    // and with the German locale its 5 and 1 are printed as 5,1.
    CommandLine cli{log, prompts,
                    CommandLineWindows{[this] { ++serviceEnabled; }, [this] { ++statusShown; }},
                    OsVersionInfo{QStringLiteral("Windows"), QStringLiteral("2600"), QStringLiteral("2"), 5, 1},
                    QLocale(QLocale::German, QLocale::Germany)};

    // Splits on CRLF, the line end the log writes; a file that cannot be opened gives no lines.
    QStringList logLines()
    {
        QFile file(logPath);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
        lines.removeLast(); // after the last line end
        return lines;
    }
};

} // namespace

class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    void commands_data()
    {
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QList<PromptIcon>>("icons"); // of the questions and messages, in order
        QTest::addColumn<bool>("debuglog");
        QTest::addColumn<QStringList>("logLines");
        QTest::addColumn<int>("serviceEnabled");
        QTest::addColumn<int>("statusShown");

        const QStringList none;
        const QList<bool> noAnswers;
        const QList<PromptIcon> noIcons;
        const QString enabled = kLogEnabled; // the path is filled in by the test
        const QString disabled = QStringLiteral("Debug-Logdatei deaktiviert.");
        const auto info = PromptIcon::Information;

        // Commands match only in exact lower case with no extra blanks: this row passes, while the
        // capital E, trailing blank and upper-case rows each change one thing and expect nothing
        // to happen.
        QTest::newRow("enable servicemode") << QStringList{"enable servicemode"} << noAnswers << none << noIcons
                                            << false << none << 1 << 0;
        QTest::newRow("capital E") << QStringList{"Enable servicemode"} << noAnswers << none << noIcons << false << none
                                   << 0 << 0;
        QTest::newRow("trailing blank") << QStringList{"enable servicemode "} << noAnswers << none << noIcons << false
                                        << none << 0 << 0;
        QTest::newRow("empty") << QStringList{""} << noAnswers << none << noIcons << false << none << 0 << 0;
        QTest::newRow("unknown") << QStringList{"help"} << noAnswers << none << noIcons << false << none << 0 << 0;
        // Each switch-on repeats the message and adds another empty line to the file, so two
        // enables give two empty lines.
        QTest::newRow("enable debuglog twice")
            << QStringList{"enable debuglog", "enable debuglog"} << noAnswers << QStringList{enabled, enabled}
            << QList<PromptIcon>{info, info} << true << QStringList{"", ""} << 0 << 0;
        // Switching off keeps the line already written and clears the flag.
        QTest::newRow("disable debuglog") << QStringList{"enable debuglog", "disable debuglog"} << noAnswers
                                          << QStringList{enabled, disabled} << QList<PromptIcon>{info, info} << false
                                          << QStringList{""} << 0 << 0;
        QTest::newRow("upper-case debuglog") << QStringList{"ENABLE DEBUGLOG"} << noAnswers << none << noIcons << false
                                             << none << 0 << 0;
        QTest::newRow("show egstat") << QStringList{"show egstat"} << noAnswers << none << noIcons << false << none << 0
                                     << 1;
        QTest::newRow("show winver") << QStringList{"show winver"} << noAnswers
                                     << QStringList{"Windows Version OSBuild 2600, OSPlatform 2, OSVersion 5,1."}
                                     << QList<PromptIcon>{PromptIcon::None} << false << none << 0 << 0;
        const QString best = QStringLiteral("who is the best here and all around?");
        // The question comes first with a warning icon, then the reply chosen by the scripted
        // answer, with no icon.
        QTest::newRow("the best, yes") << QStringList{best} << QList<bool>{true}
                                       << QStringList{"I knew you would. Greetings! :-)"}
                                       << QList<PromptIcon>{PromptIcon::Warning, PromptIcon::None} << false << none << 0
                                       << 0;
        QTest::newRow("the best, no") << QStringList{best} << QList<bool>{false}
                                      << QStringList{QString::fromUtf8("Oh Boy, you´ve still got a lot to learn... :-)")}
                                      << QList<PromptIcon>{PromptIcon::Warning, PromptIcon::None} << false << none << 0
                                      << 0;
    }

    void commands()
    {
        QFETCH(QStringList, typed);
        QFETCH(QList<bool>, answers);
        QFETCH(QStringList, messages);
        QFETCH(QList<PromptIcon>, icons);
        QFETCH(bool, debuglog);
        QFETCH(QStringList, logLines);
        QFETCH(int, serviceEnabled);
        QFETCH(int, statusShown);
        Rig rig;
        // Answers are queued before any command runs, so the question can take its answer from the
        // queue.
        for (bool a : answers)
            rig.prompts.answers.push_back(a);

        for (const QString& text : typed)
            rig.cli.run(text);

        // Only the exact template gets the path, in native separators as the command line shows
        // it.
        for (QString& m : messages) {
            if (m == kLogEnabled)
                m = m.arg(QDir::toNativeSeparators(rig.logPath));
        }
        QCOMPARE(rig.prompts.messages, messages);
        QCOMPARE(QList<PromptIcon>(rig.prompts.icons.begin(), rig.prompts.icons.end()), icons);
        // Every scripted answer must have been used, so a row cannot pass with its question left
        // unasked.
        QVERIFY(rig.prompts.answers.empty());
        // Only rows with an answer check the question's wording.
        if (!answers.isEmpty())
            QCOMPARE(rig.prompts.questions,
                     QStringList{QString::fromUtf8("Now that´s a stupid question. Just look at Holmbrek - get the picture?")});
        QCOMPARE(rig.debuglog, debuglog);
        // Rows where the log stays off expect no file at all, which logLines reports as an empty
        // list.
        QCOMPARE(rig.logLines(), logLines);
        QCOMPARE(rig.serviceEnabled, serviceEnabled);
        QCOMPARE(rig.statusShown, statusShown);
    }

    // With the C locale the minor version keeps its dot, 6.10, where the Rig's German locale gives
    // 5,1.
    void osVersionElsewhere()
    {
        const OsVersionInfo kernel{QStringLiteral("Linux"), QStringLiteral("6.10.2-arch1"), QStringLiteral("linux"), 6, 10};
        QCOMPARE(osVersionMessage(kernel, QLocale::c()),
                 QStringLiteral("Linux Version OSBuild 6.10.2-arch1, OSPlatform linux, OSVersion 6.10."));
    }
};

// A main that runs the slots under a QCoreApplication, with no GUI needed.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_command_line.moc"
