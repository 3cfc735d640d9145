// Every option a program's --help lists is described in its man pages (the
// German one too), and --help runs on a machine with no display and no
// settings.
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The options of a help text: the first column of the lines that start with
// an option, e.g. "  -h, --help" or "  --settings <DATEI>".
QSet<QString> optionsListedBy(const QString& help)
{
    static const QRegularExpression optionLine(QStringLiteral("^  (-.*?)(\\s{2,}|$)"));
    static const QRegularExpression option(QStringLiteral("(?<![\\w-])--?[\\w?][\\w-]*"));
    QSet<QString> options;
    for (const QString& line : help.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch column = optionLine.match(line);
        if (!column.hasMatch())
            continue;
        for (const QRegularExpressionMatch& match : option.globalMatch(column.captured(1)))
            options.insert(match.captured());
    }
    return options;
}

// The options a page describes: the bold names on the lines that open an
// entry of its list, e.g. "*-h*, *--help*" or "*--settings* _DATEI_".
QSet<QString> optionsDescribedIn(const QString& page)
{
    static const QRegularExpression bold(QStringLiteral("\\*(-[^*\\s]+)\\*"));
    QSet<QString> options;
    for (const QString& line : page.split(QLatin1Char('\n'))) {
        if (!line.startsWith(QLatin1String("*-")))
            continue;
        for (const QRegularExpressionMatch& match : bold.globalMatch(line))
            options.insert(match.captured(1));
    }
    return options;
}

} // namespace

class TestManPages : public QObject {
    Q_OBJECT

private slots:
    void everyOptionOfTheHelpIsInThePage_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("page");
        QTest::newRow("tarvo") << QStringLiteral(TARVO_PATH) << QStringLiteral("tarvo.1.scd");
        QTest::newRow("tarvo, German") << QStringLiteral(TARVO_PATH) << QStringLiteral("tarvo.de.1.scd");
        QTest::newRow("tarvo-pbxsim") << QStringLiteral(TARVO_PBXSIM_PATH) << QStringLiteral("tarvo-pbxsim.1.scd");
    }

    void everyOptionOfTheHelpIsInThePage()
    {
        QFETCH(QString, program);
        QFETCH(QString, page);

        QTemporaryDir home;
        QVERIFY(home.isValid());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* display : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QLatin1String(display));
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(program, {QStringLiteral("--help")});
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        const QString help = QString::fromUtf8(process.readAllStandardOutput());
        const QSet<QString> listed = optionsListedBy(help);
        QVERIFY2(listed.contains(QStringLiteral("--help")) && listed.size() > 2, qPrintable(help));
        QVERIFY2(QDir(home.path()).isEmpty(), "--help wrote settings");

        QFile source(QStringLiteral(TARVO_MAN_SOURCE_DIR "/") + page);
        QVERIFY2(source.open(QIODevice::ReadOnly), qPrintable(source.fileName()));
        const QSet<QString> described = optionsDescribedIn(QString::fromUtf8(source.readAll()));
        for (const QString& option : listed)
            QVERIFY2(described.contains(option), qPrintable(option + QStringLiteral(" is missing in ") + page));
    }
};

QTEST_GUILESS_MAIN(TestManPages)
#include "test_man_pages.moc"
