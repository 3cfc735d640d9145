/*
 * Tests the settings layer from the INI-file backend, through the registry-style path wrapper
 * cla_Registry, to settings_load and settings_save, and then the whole program at start-up and
 * shutdown. Before each test function, init gives it a fresh temporary directory and a settings
 * file path inside it. The helpers build a complete store as the program writes it, then change
 * single texts behind the program's back as a hand edit would. They reread the file under a new
 * name, because QSettings caches what this process wrote. Each data-driven test pairs a _data slot
 * of rows with the slot of the same name, which fetches every column.
 */
#include "cla_registry.h"
#include "clock.h"
#include "fake_serial_device.h"
#include "program.h"
#include "prompts.h"
#include "recording_startup_ui.h"
#include "settings_backend.h"
#include "settings_store.h"
#include "test_timings.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tarvo;

namespace {

using Tegs = std::array<cla_teg, 8>;

// Registry-style prefix of the program's own key for the current user. Its trailing backslash lets
// a value name or a subkey path be appended directly, as in kRoot + "Start\\Minimize".
const QString kRoot = QStringLiteral("HKCU\\Software\\Holmbrek\\Tarvo\\");

// Every stored field as "name=value", so a comparison names the field that differs.
QStringList describe(const Settings& s, const Tegs& teg)
{
    // Terminals are numbered from 21, so index 0 shows as alias21 and index 7 as alias28. The cost
    // factor is shown by its raw integer, so no rounding in a text form can hide a difference.
    QStringList out;
    for (int i = 0; i < 8; ++i) {
        out << QStringLiteral("alias%1=%2").arg(21 + i).arg(teg[i].alias);
        out << QStringLiteral("kfaktor%1=%2").arg(21 + i).arg(teg[i].kfaktor.raw());
    }
    // The order of these lines is fixed, so two results compare line by line. loadSkipsFaultyValue
    // swaps in one line by matching its prefix up to and including '='.
    out << QStringLiteral("com_port=%1").arg(s.com_port)
        << QStringLiteral("com_device=%1").arg(s.com_device)
        << QStringLiteral("diag_reaktivierung=%1").arg(s.diag_reaktivierung)
        << QStringLiteral("protokoll=%1").arg(s.protokoll)
        << QStringLiteral("protokolldatei=%1").arg(s.protokolldatei)
        << QStringLiteral("mindestdauer=%1").arg(s.mindestdauer)
        << QStringLiteral("isdn_karte=%1").arg(s.isdn_karte)
        << QStringLiteral("isdn_xp_warnung_done=%1").arg(s.isdn_xp_warnung_done)
        << QStringLiteral("start_konf_anlage=%1").arg(s.start_konf_anlage)
        << QStringLiteral("start_konf_eg=%1").arg(s.start_konf_eg)
        << QStringLiteral("start_kosten=%1").arg(s.start_kosten)
        << QStringLiteral("start_info=%1").arg(s.start_info)
        << QStringLiteral("start_minimiert=%1").arg(s.start_minimiert)
        << QStringLiteral("screening=%1").arg(s.screening)
        << QStringLiteral("zus_preset=%1").arg(s.zus_preset)
        << QStringLiteral("anrufmeldung=%1").arg(s.anrufmeldung)
        << QStringLiteral("standort=%1").arg(s.standort)
        << QStringLiteral("anrufdatenbank=%1").arg(s.anrufdatenbank)
        << QStringLiteral("rufnummernkuerzung=%1").arg(s.rufnummernkuerzung)
        << QStringLiteral("aufbewahrung=%1").arg(s.aufbewahrung)
        << QStringLiteral("landesvorwahl=%1").arg(s.landesvorwahl)
        << QStringLiteral("ortsvorwahl=%1").arg(s.ortsvorwahl)
        << QStringLiteral("webzugang=%1").arg(s.webzugang)
        << QStringLiteral("webzertifikat=%1").arg(s.webzertifikat)
        << QStringLiteral("webschluessel=%1").arg(s.webschluessel)
        << QStringLiteral("webverbindungen=%1").arg(s.webverbindungen);
    // Sixteen terminal lines come first, then one line for each Settings field, so any field left
    // out of a load or save shows up as a named difference.
    return out;
}

// The order of these twelve pointers matters. roundTrip sets each flag from the bits of its index
// plus one, so a load or save that swapped two flags shows in some row.
std::array<bool*, 12> booleans(Settings& s)
{
    // Each pointer refers into the caller's Settings, so the array is only valid while that object
    // lives.
    return {&s.start_konf_anlage, &s.start_konf_eg, &s.start_kosten, &s.start_info,
            &s.start_minimiert, &s.diag_reaktivierung, &s.protokoll, &s.screening,
            &s.isdn_karte, &s.isdn_xp_warnung_done, &s.zus_preset, &s.anrufmeldung};
}

// Settings that differ from the defaults and from terminal to terminal.
void fill(Settings& s, Tegs& teg)
{
    // Each terminal gets its own alias and factor. For i = 0 the raw factor is 1 * 1200 + 7 =
    // 1207, and for i = 7 it is 8 * 1200 + 7 = 9607, so a value read into the wrong terminal is
    // seen.
    for (int i = 0; i < 8; ++i) {
        teg[i].alias = QStringLiteral("Büro %1").arg(21 + i);
        teg[i].kfaktor = Currency::fromRaw((i + 1) * 1200 + 7);
    }
    // All twelve flags are set to true; roundTrip's bit rows then turn some of them off.
    for (bool* b : booleans(s))
        *b = true;
    // saveCompleteForCom1 changes this to 1, the port that tryProgram maps to the fake device.
    s.com_port = 7;
    s.com_device = QStringLiteral("/dev/ttyUSB0");
    s.protokoll = true;
    s.protokolldatei = QStringLiteral("C:\\Tarvo\\Protokoll.txt");
    // -32768 is the bottom of the signed 16-bit range, which numbersRead shows is still accepted
    // for the minimum duration.
    s.mindestdauer = -32768;
    s.standort = QStringLiteral("Zweigstelle Süd");
    s.anrufdatenbank = QStringLiteral("postgresql://tarvo@db.example:5432/anrufe?sslmode=require");
    s.rufnummernkuerzung = 4;
    // 32767 is the top of the signed 16-bit range; historySettingsRead shows that 40000 and -3 are
    // refused for this setting.
    s.aufbewahrung = 32767;
    s.landesvorwahl = 43;
    s.ortsvorwahl = QStringLiteral("2236");
    s.webzugang = QStringLiteral("0.0.0.0:8642");
    s.webzertifikat = QStringLiteral("/etc/tarvo/web.crt");
    s.webschluessel = QStringLiteral("/etc/tarvo/web.key");
    // A connection count other than 64, the value historySettingsRead expects when the setting is
    // missing or zero.
    s.webverbindungen = 20;
}

// Writes a raw stored text the way another program or a hand edit would.
void writeRaw(const QString& file, const QString& path, const QString& text)
{
    // A QSettings on the same file in INI format, independent of the program's backend, so the
    // text is stored as given.
    QSettings raw(file, QSettings::IniFormat);
    raw.setValue(path, text);
    // sync puts the text on disk before the program's own backend opens the file.
    raw.sync();
    // QCOMPARE returns from this helper on failure, so a failed raw write marks the test failed
    // before the program reads the file.
    QCOMPARE(raw.status(), QSettings::NoError);
}

// Reads through a QSettings in this process, which may return the cached value rather than what is
// on disk; storedTexts is used where the disk matters.
QString readRaw(const QString& file, const QString& path)
{
    return QSettings(file, QSettings::IniFormat).value(path).toString();
}

// Every value of a settings file as "path=text", parsed afresh from disk
// (QSettings caches what this process wrote, so a copy under a new name).
QStringList storedTexts(const QString& file)
{
    // Gives each copy its own name, so two calls in one test never reuse a name whose parse
    // QSettings has already cached.
    static int copies = 0;
    const QString copy = file + QStringLiteral(".copy%1.ini").arg(++copies);
    // A copy that fails yields the single entry "no file", so a comparison fails with a readable
    // difference instead of comparing two empty lists.
    if (!QFile::copy(file, copy))
        return {QStringLiteral("no file")};
    QStringList out;
    // allKeys gives paths such as "Aliasnamen/Endgerät 21" for values in groups and plain names
    // for values in [General], which is the form the test rows use.
    const QSettings stored(copy, QSettings::IniFormat);
    for (const QString& key : stored.allKeys())
        out << key + QLatin1Char('=') + stored.value(key).toString();
    // The copy is removed again, so later copies and the program see only the settings file in the
    // directory.
    QFile::remove(copy);
    return out;
}

// One value of a settings file as stored on disk.
QString storedValue(const QString& file, const QString& path)
{
    // Matches the path followed by '=', so "ComPort" does not also match a longer name that begins
    // with it.
    for (const QString& line : storedTexts(file)) {
        if (line.startsWith(path + QLatin1Char('=')))
            return line.mid(path.size() + 1);
    }
    // A text that differs from the values the tests expect, so an absent value fails the
    // comparison and is shown by name.
    return QStringLiteral("missing");
}

// The whole file as bytes, for checks that must see encodings and line order exactly as on disk.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    // Returns the text "unreadable" when the file cannot be opened, so a comparison of bytes fails
    // instead of matching an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("unreadable");
}

// Notices when a named pipe is opened for reading, by offering it a writer
// now and then; the writer also frees a reader that would wait for ever.
class PipeReaderWatch {
public:
    // The watching thread starts in the constructor and runs until the destructor stops it.
    explicit PipeReaderWatch(const QString& pipe)
        : m_thread([this, path = QFile::encodeName(pipe)] {
            // Opening a FIFO for writing without blocking succeeds only while some process has it
            // open for reading, so each successful open proves that a reader existed at that
            // moment.
            while (!m_stop) {
                const int fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    // The writer is closed at once. A reader blocked in open is released by the
                    // open, and then sees end of file after the close.
                    m_opened = true;
                    ::close(fd);
                }
                // Polls every 20 ms, so a reader is noticed within about that time, and the
                // destructor waits at most about one interval for join.
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        })
    {
    }
    // Must run before the test checks the result, so that no poll is still running against the
    // path.
    ~PipeReaderWatch()
    {
        // The flag must be set before join; without it the loop never ends and join waits for
        // ever.
        m_stop = true;
        m_thread.join();
    }
    // True once any poll found a reader during the watch's life; it never turns back to false.
    bool opened() const { return m_opened; }

private:
    // Both atomics are declared before m_thread, so they are constructed before the thread starts
    // using them. The thread writes m_opened while the test thread reads it.
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_opened{false};
    std::thread m_thread;
};

// Counts the writes that reach the store; may refuse them.
class CountingBackend final : public SettingsBackend {
public:
    // Keeps a reference, so the inner backend must outlive this wrapper. Reads pass straight
    // through, and only writeAll is counted.
    explicit CountingBackend(SettingsBackend& inner) : m_inner(inner) {}
    bool rootExists() override { return m_inner.rootExists(); }
    bool keyExists(const QString& key) override { return m_inner.keyExists(key); }
    std::optional<QString> read(const QString& key, const QString& name) override { return m_inner.read(key, name); }
    bool writeAll(const QList<SettingsValue>& values) override
    {
        // Every call counts, including one that is refused, so a test can see that a save was
        // attempted.
        ++writes;
        // Adds the size of each batch, so a test can tell one large write from many small ones.
        valuesWritten += values.size();
        // With refuseWrites set, the inner store is not called at all, because && stops at the
        // false left side. The file on disk then stays as it was, and the caller sees false.
        return !refuseWrites && m_inner.writeAll(values);
    }
    QString location() const override { return m_inner.location(); }

    int writes = 0;
    qsizetype valuesWritten = 0;
    bool refuseWrites = false; // a store the program may only read

private:
    SettingsBackend& m_inner;
};

} // namespace

// The test functions run one after another on one object. init replaces the temporary directory
// before each, so no test sees another test's file.
class TestSettings : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Path of the settings file in the current temporary directory. The file does not exist until
    // a test or the program writes it.
    QString m_file;

    // A complete store written by the program itself, to alter afterwards.
    void saveComplete(const Settings& s = {}, const Tegs& teg = {})
    {
        // Backend, wrapper and save follow the same path as the program, so the file holds every
        // value in the program's own form. Later raw writes then change one value in an otherwise
        // complete store.
        QSettingsBackend backend(m_file);
        cla_Registry reg(backend);
        QVERIFY(settings_save(reg, s, teg));
    }

    // A complete store naming COM 1, which the tests map to a fake device.
    void saveCompleteForCom1()
    {
        Settings full;
        Tegs fullTeg;
        fill(full, fullTeg);
        // COM 1 is the port that tryProgram maps, through an environment variable, to the fake
        // device path, so a run on this store gets past opening its port.
        full.com_port = 1;
        saveComplete(full, fullTeg);
    }

    // The outcome of one program run: whether start-up succeeded, and the log of what the
    // recording start-up UI displayed.
    struct Run {
        bool started = false;
        QStringList shown; // what start-up showed, as RecordingStartupUi logs it
    };

    // The whole program on `store`: start-up, `meanwhile` if it started,
    // shutdown. A start-up that needs the options ends there.
    Run tryProgram(SettingsBackend& store, ScriptedPrompts& prompts,
                   const std::function<void(Program&)>& meanwhile = {})
    {
        // Set before the Program is built so start-up sees it, and removed after the run so it
        // does not leak into later tests.
        qputenv("TARVO_COM1", "/dev/fake-pbx");
        ManualClock clock;
        test::FakeSerialDevice device;
        test::RecordingStartupUi ui{device};
        // The recording UI answers the options dialog with cancel, so the run cannot wait for
        // input.
        ui.cancelOptions = true;
        Run run;
        {
            // The Program lives only in this block. It is destroyed before the environment
            // variable is removed and the UI log is copied.
            Program program(clock, prompts, store, device, test::fastTimings());
            run.started = program.startup(ui);
            // meanwhile runs only after a successful start-up. shutdown is called in both cases,
            // so a failed start is still closed down.
            if (run.started && meanwhile)
                meanwhile(program);
            program.shutdown();
        }
        qunsetenv("TARVO_COM1");
        run.shown = ui.log;
        return run;
    }

    // For tests that need a started program. The QVERIFY returns from this helper only, so the
    // caller's later checks still run and report their own failures.
    void runProgram(SettingsBackend& store, ScriptedPrompts& prompts,
                    const std::function<void(Program&)>& meanwhile = {})
    {
        QVERIFY(tryProgram(store, prompts, meanwhile).started);
    }

private slots:
    void init()
    {
        // Assigning a new QTemporaryDir through the unique_ptr deletes the previous directory and
        // its files.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_file = m_dir->filePath(QStringLiteral("tarvo.ini"));
    }

    // --- QSettingsBackend ---------------------------------------------

    void backendKeepsTextExactly_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        // Texts that an INI parser or a type-converting read could change: Boolean words, blanks,
        // decimal forms, a leading @, INI syntax characters, quotes, backslashes and non-ASCII
        // letters. Every one must read back unchanged.
        QTest::newRow("True") << "Aliasnamen" << "True";
        QTest::newRow("false lower") << "Aliasnamen" << "false";
        QTest::newRow("single blank") << "Aliasnamen" << " ";
        QTest::newRow("blanks around") << "Aliasnamen" << "  a b  ";
        QTest::newRow("point fraction") << "Kostenfaktoren" << ".12";
        QTest::newRow("comma") << "Kostenfaktoren" << "1,5";
        QTest::newRow("at sign") << "Aliasnamen" << "@Variant(x)";
        QTest::newRow("ini syntax") << "Aliasnamen" << "a=b;c #d [e]";
        QTest::newRow("quotes backslash") << "Aliasnamen" << "\"C:\\x\"";
        QTest::newRow("umlauts") << "Aliasnamen" << "Küche Öl ß";
        // An empty key writes the value directly under the root, where ComPort is stored.
        QTest::newRow("under root") << "" << "3";
        QTest::newRow("nested key") << "Start\\Unter" << "0";
    }
    void backendKeepsTextExactly()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);
        // A value name with a space and a non-ASCII letter, which the INI format has to escape in
        // keys.
        const QString name = QStringLiteral("Endgerät 21");
        // Each call builds a new backend, so the read cannot come from an object that kept the
        // written text.
        QVERIFY(QSettingsBackend(m_file).write(key, name, text));
        QCOMPARE(QSettingsBackend(m_file).read(key, name), std::optional<QString>(text));

        // QSettings caches what this process wrote; a copy under a new name
        // is parsed from the file, as at the next program start.
        const QString copy = m_dir->filePath(QStringLiteral("copy.ini"));
        QVERIFY(QFile::copy(m_file, copy));
        QCOMPARE(QSettingsBackend(copy).read(key, name), std::optional<QString>(text));
    }

    void backendReadsHandEditedComma()
    {
        QFile file(m_file);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Written as raw bytes, so no QSettings quoting applies. Unquoted, a comma makes QSettings
        // read a list, yet the backend must return the text with its comma.
        file.write("[General]\nComPort=1,5\n");
        file.close();
        QCOMPARE(QSettingsBackend(m_file).read(QString(), QStringLiteral("ComPort")),
                 std::optional<QString>(QStringLiteral("1,5")));
    }

    void backendRootAndKeys()
    {
        QSettingsBackend backend(m_file);
        // Without a file there is no root and no key, and reading an absent value gives nullopt
        // rather than an empty text.
        QVERIFY(!backend.rootExists());
        QVERIFY(!backend.keyExists(QString()));
        QCOMPARE(backend.read(QStringLiteral("Start"), QStringLiteral("Minimize")), std::nullopt);

        QVERIFY(backend.write(QStringLiteral("Start"), QStringLiteral("Minimize"), QStringLiteral("True")));
        QVERIFY(backend.rootExists());
        QVERIFY(backend.keyExists(QStringLiteral("Start")));
        // Writing into Start creates only that key; Aliasnamen still does not exist.
        QVERIFY(!backend.keyExists(QStringLiteral("Aliasnamen")));
        QCOMPARE(backend.read(QStringLiteral("Start"), QStringLiteral("ShowInfo")), std::nullopt);
        // A name read at the root does not find the value of the same name stored in the Start
        // key.
        QCOMPARE(backend.read(QString(), QStringLiteral("Minimize")), std::nullopt);
    }

    void backendReportsFailedWrite()
    {
        // A regular file where the settings directory would have to be.
        const QString blocker = m_dir->filePath(QStringLiteral("blocker"));
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // The path puts the settings file inside a regular file, so no directory can be created
        // there. write must then report false, and this test expects it to do so without throwing.
        QSettingsBackend backend(blocker + QStringLiteral("/tarvo.ini"));
        QVERIFY(!backend.write(QStringLiteral("Start"), QStringLiteral("Minimize"), QStringLiteral("True")));
    }

    void nativeBackendUsesHolmbrekTarvo()
    {
        // Redirects native user-scope settings into the temporary directory, so the test never
        // touches the real user's settings.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir->path());
        // Organisation-wide settings are not ours and must not fake a configured start.
        QSettings organisation(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Holmbrek"));
        // A value in the organisation-wide file, one level above the program's own; rootExists and
        // read must not see it.
        organisation.setValue(QStringLiteral("ComPort"), QStringLiteral("9"));
        organisation.sync();
        QSettingsBackend backend;
        QVERIFY(!backend.rootExists());
        QCOMPARE(backend.read(QString(), QStringLiteral("ComPort")), std::nullopt);
        QVERIFY(backend.write(QString(), QStringLiteral("ComPort"), QStringLiteral("2")));
        QVERIFY(backend.rootExists());
        // The backend built without a file name keeps its values in a per-application file below
        // the organisation's folder.
        QVERIFY(QFileInfo::exists(m_dir->filePath(QStringLiteral("Holmbrek/Tarvo.conf"))));
        QCOMPARE(backend.read(QString(), QStringLiteral("ComPort")), std::optional<QString>(QStringLiteral("2")));
    }

    // --- cla_Registry ---------------------------------------------------

    void registryErrors_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<quint32>("number");
        QTest::addColumn<QString>("text");
        // Each row gives a path, the call that is expected to raise, and the number and text of
        // the RegistryError. The "setKey" rows expect setKey itself to raise, since no later call
        // is made for them.
        QTest::newRow("empty key") << "" << "setKey" << 0x80040202u << "Ungültiger Schlüssel";
        QTest::newRow("lone backslash") << "\\" << "setKey" << 0x80040202u << "Ungültiger Schlüssel";
        QTest::newRow("read without backslash")
            << "Minimize" << "get" << 0x80040202u << "Ungültiger Schlüssel: \"Minimize\"";
        QTest::newRow("write without backslash")
            << "Minimize" << "set" << 0x80040202u << "Ungültiger Schlüssel: \"Minimize\"";
        QTest::newRow("read unknown root") << "HKXX\\Software\\Holmbrek\\Tarvo\\ComPort" << "get"
                                           << 0x80040203u << "Unbekannter Hauptschlüssel: \"HKXX\"";
        QTest::newRow("write unknown root") << "HKEY_CURRENT\\Software\\Holmbrek\\Tarvo\\ComPort" << "set"
                                            << 0x80040203u << "Unbekannter Hauptschlüssel: \"HKEY_CURRENT\"";
        // An existing root other than the current user's, and a key beside the program's own, are
        // refused only when written, with the text "Error #: 5" and the full path.
        QTest::newRow("write other root")
            << "HKLM\\Software\\Holmbrek\\Tarvo\\ComPort" << "set" << 0x8004020Fu
            << "Fehler beim Erstellen/Zugriff auf Schlüssel \"HKLM\\Software\\Holmbrek\\Tarvo\\ComPort\" Error #: 5";
        QTest::newRow("write outside our key")
            << "HKCU\\Software\\Holmbrek\\Tarvo2\\ComPort" << "set" << 0x8004020Fu
            << "Fehler beim Erstellen/Zugriff auf Schlüssel \"HKCU\\Software\\Holmbrek\\Tarvo2\\ComPort\" Error #: 5";
    }
    void registryErrors()
    {
        QFETCH(QString, path);
        QFETCH(QString, operation);
        QFETCH(quint32, number);
        QFETCH(QString, text);
        QSettingsBackend backend(m_file);
        cla_Registry reg(backend);
        try {
            reg.setKey(path);
            // For paths that setKey accepts, keyExists answers false without raising, and only the
            // get or set call that follows raises.
            QVERIFY(!reg.keyExists());
            if (operation == QLatin1String("get"))
                reg.getValue();
            else if (operation == QLatin1String("set"))
                reg.setValue(QStringLiteral("1"));
            // Reached only when no call raised, which fails the row.
            QFAIL("no RegistryError raised");
        } catch (const RegistryError& e) {
            QCOMPARE(e.number, number);
            QCOMPARE(e.text, text);
        }
        // After every refused path the INI file still has no root, so no error path wrote a
        // partial value.
        QVERIFY(!backend.rootExists()); // nothing leaked into our store
    }

    void registryRoots_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<bool>("ours");
        // Root names match without regard to case, and the short and long forms of the current
        // user's root are both accepted. Only the program's own key beneath them counts as ours.
        QTest::newRow("HKCU") << "HKCU\\Software\\Holmbrek\\Tarvo\\" << true;
        QTest::newRow("hkcu any case") << "hkcu\\SOFTWARE\\holmbrek\\TARVO\\" << true;
        QTest::newRow("HKEY_CURRENT_USER") << "Hkey_Current_User\\Software\\Holmbrek\\Tarvo\\" << true;
        QTest::newRow("HKCU other program") << "HKCU\\Software\\Holmbrek\\Anders\\" << false;
        // Every other root, in short and long form, reads as empty and as not existing. Unlike
        // writing in registryErrors, these reads do not raise.
        for (const char* root : {"HKLM", "HKEY_LOCAL_MACHINE", "hku", "HKEY_USERS", "HKCC", "HKEY_CURRENT_CONFIG",
                                 "HKCR", "HKEY_CLASSES_ROOT", "HKDD", "hkey_dyn_data"})
            QTest::newRow(root) << QString::fromLatin1(root) + QStringLiteral("\\Software\\Holmbrek\\Tarvo\\") << false;
    }
    void registryRoots()
    {
        QFETCH(QString, prefix);
        QFETCH(bool, ours);
        QSettingsBackend backend(m_file);
        // A stored value is in place before any prefix is tried, so reading it through an accepted
        // prefix must find it.
        QVERIFY(backend.write(QStringLiteral("Start"), QStringLiteral("Minimize"), QStringLiteral("True")));
        cla_Registry reg(backend);
        try {
            reg.setKey(prefix + QStringLiteral("Start\\Minimize"));
            QCOMPARE(reg.getValue(), ours ? QStringLiteral("True") : QString());
            // A path ending in a backslash names a key; without the backslash, the last part names
            // a value.
            reg.setKey(prefix);
            QCOMPARE(reg.keyExists(), ours);
            reg.setKey(prefix + QStringLiteral("Start\\"));
            QCOMPARE(reg.keyExists(), ours);
        } catch (const RegistryError& e) {
            QFAIL(qPrintable(e.text));
        }
    }

    void registryKeyExists()
    {
        QSettingsBackend backend(m_file);
        cla_Registry reg(backend);
        // Before any write the file is absent, so even the root key does not exist.
        reg.setKey(kRoot);
        QVERIFY(!reg.keyExists());
        reg.setKey(kRoot + QStringLiteral("Start\\Minimize"));
        QVERIFY(reg.setValue(QStringLiteral("False")));
        // key() returns the path exactly as it was set, after the write.
        QCOMPARE(reg.key(), kRoot + QStringLiteral("Start\\Minimize"));

        reg.setKey(kRoot);
        QVERIFY(reg.keyExists());
        reg.setKey(kRoot + QStringLiteral("Start\\"));
        QVERIFY(reg.keyExists());
        reg.setKey(kRoot + QStringLiteral("Kostenfaktoren\\"));
        QVERIFY(!reg.keyExists());
        reg.setKey(kRoot + QStringLiteral("Start\\Minimize"));
        // A path without a trailing backslash that names a stored value also counts as existing.
        QVERIFY(reg.keyExists());
        // A missing value does not exist but still reads as empty text.
        reg.setKey(kRoot + QStringLiteral("Start\\ShowInfo"));
        QVERIFY(!reg.keyExists());
        QCOMPARE(reg.getValue(), QString());
    }

    void registryAutoCreateOff()
    {
        QSettingsBackend backend(m_file);
        cla_Registry reg(backend);
        // Auto-create is on until it is turned off.
        QVERIFY(reg.autoCreate());
        reg.setAutoCreate(false);
        // Both a value at the root and a value in a subkey are refused while the store has no root
        // at all.
        for (const QString& path : {kRoot + QStringLiteral("ComPort"), kRoot + QStringLiteral("Start\\Minimize")}) {
            reg.setKey(path);
            try {
                reg.setValue(QStringLiteral("1"));
                QFAIL(qPrintable(path + QStringLiteral(" written without its key")));
            } catch (const RegistryError& e) {
                QCOMPARE(e.number, 0x80040205u);
                QCOMPARE(e.text, QStringLiteral("Schlüssel wird nicht angelegt"));
            }
        }
        QVERIFY(!backend.rootExists());

        // Once the file holds a root and the Start key, a new value in Start and a value at the
        // root can both be written with auto-create off.
        QVERIFY(backend.write(QStringLiteral("Start"), QStringLiteral("ShowInfo"), QStringLiteral("True")));
        reg.setKey(kRoot + QStringLiteral("Start\\Minimize"));
        QVERIFY(reg.setValue(QStringLiteral("True")));
        QCOMPARE(reg.getValue(), QStringLiteral("True"));
        reg.setKey(kRoot + QStringLiteral("ComPort"));
        QVERIFY(reg.setValue(QStringLiteral("4")));
        QCOMPARE(reg.getValue(), QStringLiteral("4"));
    }

    // --- settings_save / settings_load ----------------------------------

    void roundTrip_data()
    {
        // The Booleans of the rows are set by the bits of (index + 1), so any
        // two swapped Booleans differ in some row.
        QTest::addColumn<int>("bit");
        // -1 keeps fill's values as they are, with every flag on.
        QTest::newRow("all non-default") << -1;
        for (int bit = 0; bit < 4; ++bit)
            QTest::newRow(qPrintable(QStringLiteral("booleans of bit %1").arg(bit))) << bit;
    }
    void roundTrip()
    {
        QFETCH(int, bit);
        Settings s;
        Tegs teg;
        fill(s, teg);
        if (bit >= 0) {
            const auto flags = booleans(s);
            for (std::size_t i = 0; i < flags.size(); ++i)
                *flags[i] = ((i + 1) >> bit) & 1;
            // 250 + bit stays within 250 to 253, below 255, the largest port numbersRead accepts.
            // The minimum duration, near 32767, tests the top of its range.
            s.com_port = static_cast<std::uint8_t>(250 + bit);
            s.mindestdauer = static_cast<std::int16_t>(32767 - bit);
            // An empty log file name and a device name with inner and outer blanks test blank
            // handling. An empty text is stored as one blank, and other blanks must not be
            // trimmed.
            s.protokolldatei = QString();
            s.com_device = QStringLiteral(" zwei  Blanks ");
            teg[static_cast<std::size_t>(bit)].alias = QString();
            // A negative raw factor checks sign and decimal places; for bit 3 it is -12345 * 4 =
            // -49380.
            teg[static_cast<std::size_t>(bit)].kfaktor = Currency::fromRaw(-12345 * (bit + 1));
        }
        QSettingsBackend backend(m_file);
        cla_Registry reg(backend);
        QVERIFY(settings_save(reg, s, teg));

        // A fresh backend and wrapper on the same path stand for the next program start.
        QSettingsBackend fresh(m_file);
        cla_Registry reg2(fresh);
        Settings loaded;
        Tegs loadedTeg;
        const SettingsLoadResult result = settings_load(reg2, loaded, loadedTeg);
        QVERIFY(!result.erster_start);
        QCOMPARE(result.error, std::nullopt);
        QCOMPARE(describe(loaded, loadedTeg), describe(s, teg));
    }

    void savedTexts_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("text");
        // Texts as the store holds them. Raw factor 1200 is written as ".12" without a leading
        // zero, 15000 as "1.5", and a zero factor as "0".
        QTest::newRow("cost factor 0.12") << "Kostenfaktoren/Endgerät 21" << ".12";
        QTest::newRow("cost factor 1.5") << "Kostenfaktoren/Endgerät 22" << "1.5";
        QTest::newRow("cost factor 0") << "Kostenfaktoren/Endgerät 23" << "0";
        // An empty alias is stored as a single blank, and textsRead shows that a single blank
        // reads back as empty.
        QTest::newRow("empty alias") << "Aliasnamen/Endgerät 21" << " ";
        QTest::newRow("alias") << "Aliasnamen/Endgerät 28" << "Küche";
        QTest::newRow("true") << "Start/LoadKosten" << "True";
        QTest::newRow("false") << "Start/ShowInfo" << "False";
        QTest::newRow("ComPort") << "ComPort" << "3";
        QTest::newRow("negative minimum") << "Mindestgesprächsdauer" << "-12";
        QTest::newRow("empty log file") << "Protokolldatei" << " ";
        QTest::newRow("device") << "ComDevice" << "/dev/ttyUSB0";
        // Left at the Settings default, this flag is stored as True.
        QTest::newRow("call announcement, on by default") << "Anrufmeldung" << "True";
    }
    void savedTexts()
    {
        QFETCH(QString, path);
        QFETCH(QString, text);
        Settings s;
        Tegs teg;
        teg[0].kfaktor = Currency::fromRaw(1200);
        teg[1].kfaktor = Currency::fromRaw(15000);
        teg[7].alias = QStringLiteral("Küche");
        s.start_kosten = true;
        s.com_port = 3;
        s.mindestdauer = -12;
        s.com_device = QStringLiteral("/dev/ttyUSB0");
        saveComplete(s, teg);
        QCOMPARE(readRaw(m_file, path), text);
    }

    void booleansRead_data()
    {
        QTest::addColumn<QString>("stored"); // null: value missing
        QTest::addColumn<bool>("expected");
        // A missing or empty value reads as false. The German words for true and false are
        // accepted in any case, and a number is true unless it is zero, so -1 and 0.5 are true and
        // 0.0 is false.
        QTest::newRow("missing") << QString() << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("True") << "True" << true;
        QTest::newRow("False") << "False" << false;
        QTest::newRow("true lower") << "true" << true;
        QTest::newRow("Wahr") << "Wahr" << true;
        QTest::newRow("WAHR") << "WAHR" << true;
        QTest::newRow("Falsch") << "Falsch" << false;
        QTest::newRow("falsch") << "falsch" << false;
        QTest::newRow("0") << "0" << false;
        QTest::newRow("1") << "1" << true;
        QTest::newRow("-1") << "-1" << true;
        QTest::newRow("0.5") << "0.5" << true;
        QTest::newRow("0.0") << "0.0" << false;
    }
    // Stores written before the setting existed lack it; it stays on there.
    void anrufmeldungRead_data()
    {
        QTest::addColumn<QString>("stored"); // null: value missing
        QTest::addColumn<bool>("expected");
        QTest::newRow("missing") << QString() << true;
        QTest::newRow("False") << "False" << false;
        QTest::newRow("True") << "True" << true;
    }
    void anrufmeldungRead()
    {
        QFETCH(QString, stored);
        QFETCH(bool, expected);
        saveComplete();
        // Removing the value through a raw QSettings makes the store look like one written before
        // the setting existed.
        if (stored.isNull())
            QSettings(m_file, QSettings::IniFormat).remove(QStringLiteral("Anrufmeldung"));
        else
            writeRaw(m_file, QStringLiteral("Anrufmeldung"), stored);
        QSettingsBackend backend(m_file);
        cla_Registry reg(backend);
        Settings s; // a missing value must not turn the default off
        Tegs teg;
        // For a missing value the field keeps its default, which is true. A stored value starts
        // from its opposite, so the row proves the load set it.
        if (!stored.isNull())
            s.anrufmeldung = !expected;
        const SettingsLoadResult result = settings_load(reg, s, teg);
        QCOMPARE(result.error, std::nullopt);
        QCOMPARE(s.anrufmeldung, expected);
    }

    // The history's settings: stores written before they existed lack
    // them, and a value out of its range keeps the one in effect.
    void historySettingsRead_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("stored"); // null: value missing
        QTest::addColumn<QString>("field");  // as describe() shows it
        QTest::addColumn<QString>("message");
        // The default site is the machine's host name, so this row's expected text is built at run
        // time.
        const QString host = QSysInfo::machineHostName();
        QTest::newRow("site missing: the host name") << "Standort" << QString() << "standort=" + host << "";
        QTest::newRow("site") << "Standort" << "Filiale Köln" << "standort=Filiale Köln" << "";
        QTest::newRow("site blank: none") << "Standort" << " " << "standort=" << "";
        QTest::newRow("database missing: the local file") << "Anrufdatenbank" << QString() << "anrufdatenbank="
                                                          << "";
        QTest::newRow("database address") << "Anrufdatenbank" << "postgresql://tarvo@server/anrufe"
                                          << "anrufdatenbank=postgresql://tarvo@server/anrufe" << "";
        QTest::newRow("truncation missing") << "Rufnummernkuerzung" << QString() << "rufnummernkuerzung=0" << "";
        QTest::newRow("truncation 4") << "Rufnummernkuerzung" << "4" << "rufnummernkuerzung=4" << "";
        // A value out of range keeps the value in effect and is named in the problem text. Here 0
        // and 4 are accepted, while 5 and -1 are refused and 0 stays.
        QTest::newRow("truncation 5") << "Rufnummernkuerzung" << "5" << "rufnummernkuerzung=0"
                                      << "Einstellung „Rufnummernkuerzung“: „5“ ist kein gültiger Wert, es gilt „0“.";
        QTest::newRow("truncation -1") << "Rufnummernkuerzung" << "-1" << "rufnummernkuerzung=0"
                                       << "Einstellung „Rufnummernkuerzung“: „-1“ ist kein gültiger Wert, es gilt „0“.";
        QTest::newRow("retention missing") << "Aufbewahrung" << QString() << "aufbewahrung=0" << "";
        QTest::newRow("retention 24 months") << "Aufbewahrung" << "24" << "aufbewahrung=24" << "";
        QTest::newRow("retention -3") << "Aufbewahrung" << "-3" << "aufbewahrung=0"
                                      << "Einstellung „Aufbewahrung“: „-3“ ist kein gültiger Wert, es gilt „0“.";
        QTest::newRow("retention 40000") << "Aufbewahrung" << "40000" << "aufbewahrung=0"
                                         << "Einstellung „Aufbewahrung“: „40000“ ist kein gültiger Wert, es gilt „0“.";
        QTest::newRow("web missing: off") << "Webzugang" << QString() << "webzugang=" << "";
        QTest::newRow("web address") << "Webzugang" << "127.0.0.1:8642" << "webzugang=127.0.0.1:8642" << "";
        // With no stored value the connection limit is 64, and a stored 0 is refused in favour of
        // that 64.
        QTest::newRow("web connections missing") << "WebVerbindungen" << QString() << "webverbindungen=64" << "";
        QTest::newRow("web connections 0") << "WebVerbindungen" << "0" << "webverbindungen=64"
                                           << "Einstellung „WebVerbindungen“: „0“ ist kein gültiger Wert, es gilt „64“.";
        QTest::newRow("country code missing: Germany") << "Landesvorwahl" << QString() << "landesvorwahl=49" << "";
        QTest::newRow("country code 41") << "Landesvorwahl" << "41" << "landesvorwahl=41" << "";
        QTest::newRow("country code 0") << "Landesvorwahl" << "0" << "landesvorwahl=49"
                                        << "Einstellung „Landesvorwahl“: „0“ ist kein gültiger Wert, es gilt „49“.";
        QTest::newRow("country code 1000") << "Landesvorwahl" << "1000" << "landesvorwahl=49"
                                           << "Einstellung „Landesvorwahl“: „1000“ ist kein gültiger Wert, es gilt „49“.";
        QTest::newRow("area code missing: none") << "Ortsvorwahl" << QString() << "ortsvorwahl=" << "";
        QTest::newRow("area code Berlin") << "Ortsvorwahl" << "30" << "ortsvorwahl=30" << "";
        QTest::newRow("area code blank: none") << "Ortsvorwahl" << " " << "ortsvorwahl=" << "";
        // An area code is accepted only as digits without its leading 0, so "030" and a text with
        // the letter O are both refused, and the empty area code stays.
        QTest::newRow("area code with its 0")
            << "Ortsvorwahl" << "030" << "ortsvorwahl="
            << "Einstellung „Ortsvorwahl“: „030“ ist keine Ortsvorwahl (bis zu fünf Ziffern ohne die führende 0), "
               "es gilt „“.";
        QTest::newRow("area code with letters")
            << "Ortsvorwahl" << "3O" << "ortsvorwahl="
            << "Einstellung „Ortsvorwahl“: „3O“ ist keine Ortsvorwahl (bis zu fünf Ziffern ohne die führende 0), "
               "es gilt „“.";
    }
    void historySettingsRead()
    {
        QFETCH(QString, path);
        QFETCH(QString, stored);
        QFETCH(QString, field);
        QFETCH(QString, message);
        saveComplete();
        if (stored.isNull())
            QSettings(m_file, QSettings::IniFormat).remove(path);
        else
            writeRaw(m_file, path, stored);
        QSettingsBackend backend(m_file);
        cla_Registry reg(backend);
        Settings s;
        Tegs teg;
        const SettingsLoadResult result = settings_load(reg, s, teg);
        QCOMPARE(result.error, std::nullopt);
        // An empty expected message means load found no problem, and settingsProblemsText then
        // returns empty text.
        QCOMPARE(settingsProblemsText(result.problems), message);
        // Takes the field name together with its '=', for example "landesvorwahl=" from
        // "landesvorwahl=41", and keeps the one describe line that begins with it.
        const QString name = field.left(field.indexOf(QLatin1Char('=')) + 1);
        const QStringList shown = describe(s, teg).filter(QRegularExpression(QLatin1Char('^') + name));
        QCOMPARE(shown, QStringList{field});
    }

    void booleansRead()
    {
        QFETCH(QString, stored);
        QFETCH(bool, expected);
        saveComplete();
        // saveComplete writes Protokoll as part of a full store; the row then removes it or
        // replaces its text.
        if (stored.isNull())
            QSettings(m_file, QSettings::IniFormat).remove(QStringLiteral("Protokoll"));
        else
            writeRaw(m_file, QStringLiteral("Protokoll"), stored);
        QSettingsBackend backend(m_file);
        cla_Registry reg(backend);
        Settings s;
        Tegs teg;
        // Starts from the opposite of the expected value, so a load that left the field untouched
        // fails the row.
        s.protokoll = !expected;
        const SettingsLoadResult result = settings_load(reg, s, teg);
        QCOMPARE(result.error, std::nullopt);
        QCOMPARE(s.protokoll, expected);
    }

    void numbersRead_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("expected"); // unused when out of range
        QTest::addColumn<bool>("outOfRange");
        const QString port = QStringLiteral("ComPort");
        const QString min = QStringLiteral("Mindestgesprächsdauer");
        // A number is read from its leading part: "1,5" and "12abc" give 1 and 12, and text
        // without digits gives 0. A half rounds to the even neighbour, so 2.5 gives 2 and 3.5
        // gives 4.
        QTest::newRow("port 3") << port << "3" << 3 << false;
        QTest::newRow("port x") << port << "x" << 0 << false;
        QTest::newRow("port 1,5") << port << "1,5" << 1 << false;
        QTest::newRow("port leading blanks, trailing text") << port << "  12abc" << 12 << false;
        QTest::newRow("port blank") << port << " " << 0 << false;
        QTest::newRow("port 2.5 to even") << port << "2.5" << 2 << false;
        QTest::newRow("port 3.5 to even") << port << "3.5" << 4 << false;
        QTest::newRow("port 2.51") << port << "2.51" << 3 << false;
        QTest::newRow("port -0.4") << port << "-0.4" << 0 << false;
        QTest::newRow("port 255") << port << "255" << 255 << false;
        // The range is checked after rounding, and 255.5 rounds to the even 256, which lies
        // outside 0 to 255.
        QTest::newRow("port 255.5") << port << "255.5" << 0 << true;
        QTest::newRow("port 300") << port << "300" << 0 << true;
        QTest::newRow("port -1") << port << "-1" << 0 << true;
        QTest::newRow("port huge") << port << QString(400, QLatin1Char('9')) << 0 << true;
        QTest::newRow("min 1,5") << min << "1,5" << 1 << false;
        QTest::newRow("min +15") << min << "+15" << 15 << false;
        // The reading stops at the e, so "1e3" gives 1, not 1000.
        QTest::newRow("min 1e3") << min << "1e3" << 1 << false;
        QTest::newRow("min 32767") << min << "32767" << 32767 << false;
        // -32768.5 rounds to the even -32768, inside the range. 32767.5 in the next row rounds to
        // 32768, outside it.
        QTest::newRow("min -32768.5 to even") << min << "-32768.5" << -32768 << false;
        QTest::newRow("min 32767.5") << min << "32767.5" << 0 << true;
        QTest::newRow("min 40000") << min << "40000" << 0 << true;
        QTest::newRow("min -32769") << min << "-32769" << 0 << true;
    }
    void numbersRead()
    {
        QFETCH(QString, name);
        QFETCH(QString, stored);
        QFETCH(int, expected);
        QFETCH(bool, outOfRange);
        saveComplete();
        writeRaw(m_file, name, stored);
        QSettingsBackend backend(m_file);
        cla_Registry reg(backend);
        Settings s;
        Tegs teg;
        // 77 is a start value no row expects, so a refused value is seen to keep it.
        s.com_port = 77;
        s.mindestdauer = 77;
        const SettingsLoadResult result = settings_load(reg, s, teg);
        // Both fields are read into an int, so one comparison covers the unsigned port and the
        // signed minimum.
        const int value = name == QLatin1String("ComPort") ? s.com_port : s.mindestdauer;
        QCOMPARE(result.error, std::nullopt);
        if (outOfRange) {
            // A refused value gives exactly one problem, naming the setting and its stored text.
            QCOMPARE(result.problems.size(), 1);
            QCOMPARE(result.problems.front().name, name);
            QCOMPARE(result.problems.front().stored, stored);
            QCOMPARE(value, 77);
        } else {
            QCOMPARE(result.problems.size(), 0);
            QCOMPARE(value, expected);
        }
    }

    void costFactorsRead_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<qint64>("raw");
        // Raw factors carry four decimal places, so .12 is 1200, 1,5 is 15000 and -0,0125 is -125.
        // Trailing text is ignored, and text without a number gives 0.
        QTest::newRow(".12") << ".12" << qint64(1200);
        // German users write the decimal comma.
        QTest::newRow("1,5") << "1,5" << qint64(15000);
        QTest::newRow("0,12") << "0,12" << qint64(1200);
        QTest::newRow("-0,0125") << "-0,0125" << qint64(-125);
        QTest::newRow("0,12 Euro") << "0,12 Euro" << qint64(1200);
        QTest::newRow("x") << "x" << qint64(0);
        QTest::newRow("blank") << " " << qint64(0);
        // A factor of 1000 is still accepted; costFactorBeyondATariffIsRefused shows that anything
        // past it is refused.
        QTest::newRow("the dearest tariff") << "1000" << qint64(10000000);
    }
    void costFactorsRead()
    {
        QFETCH(QString, stored);
        QFETCH(qint64, raw);
        saveComplete();
        writeRaw(m_file, QStringLiteral("Kostenfaktoren/Endgerät 23"), stored);
        QSettingsBackend backend(m_file);
        cla_Registry reg(backend);
        Settings s;
        Tegs teg;
        // All eight factors start at raw 99. Terminals 22 and 24 must then show 0, the value
        // saveComplete stored for them, which proves their own values were read.
        for (cla_teg& t : teg)
            t.kfaktor = Currency::fromRaw(99);
        QCOMPARE(settings_load(reg, s, teg).error, std::nullopt);
        QCOMPARE(teg[2].kfaktor.raw(), raw);
        QCOMPARE(teg[1].kfaktor.raw(), 0);
        QCOMPARE(teg[3].kfaktor.raw(), 0);
    }

    // A factor no tariff has is a value that cannot be read: it keeps the
    // factor the terminal had, is named, and the next factor is read.
    void costFactorBeyondATariffIsRefused_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("just above 1000") << "1000.0001";
        QTest::newRow("just below -1000") << "-1000.0001";
        // A value too large for the fixed-point arithmetic, and a twenty-digit one, are refused
        // like values just past 1000.
        QTest::newRow("beyond the arithmetic") << "922337203685478";
        QTest::newRow("twenty digits") << "99999999999999999999";
    }
    void costFactorBeyondATariffIsRefused()
    {
        QFETCH(QString, stored);
        saveComplete();
        writeRaw(m_file, QStringLiteral("Kostenfaktoren/Endgerät 23"), stored);
        QSettingsBackend backend(m_file);
        cla_Registry reg(backend);
        Settings s;
        Tegs teg;
        for (cla_teg& t : teg)
            t.kfaktor = Currency::fromRaw(99);
        const SettingsLoadResult result = settings_load(reg, s, teg);
        QCOMPARE(result.error, std::nullopt);
        // The message names the kept value in store form, so raw 99 appears as ".0099".
        QCOMPARE(settingsProblemsText(result.problems),
                 QStringLiteral("Einstellung „Kostenfaktoren\\Endgerät 23“: „%1“ ist kein gültiger Wert, es gilt „.0099“.")
                     .arg(stored));
        QCOMPARE(teg[1].kfaktor.raw(), 0);
        // Terminal 23 keeps the 99 it had, while its neighbours still get the 0 stored for them,
        // so loading goes on after the refused value.
        QCOMPARE(teg[2].kfaktor.raw(), 99);
        QCOMPARE(teg[3].kfaktor.raw(), 0);
    }

    void textsRead_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected");
        // Only a text of exactly one blank reads as empty; two blanks and padded text stay as
        // stored.
        QTest::newRow("alias blank") << "Aliasnamen/Endgerät 25" << " " << "";
        QTest::newRow("alias two blanks") << "Aliasnamen/Endgerät 25" << "  " << "  ";
        QTest::newRow("alias padded") << "Aliasnamen/Endgerät 25" << " Flur " << " Flur ";
        QTest::newRow("log file blank") << "Protokolldatei" << " " << "";
        QTest::newRow("log file") << "Protokolldatei" << "C:\\log.txt" << "C:\\log.txt";
        QTest::newRow("device blank") << "ComDevice" << " " << "";
        QTest::newRow("device") << "ComDevice" << "/dev/ttyS1" << "/dev/ttyS1";
    }
    void textsRead()
    {
        QFETCH(QString, path);
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        saveComplete();
        writeRaw(m_file, path, stored);
        QSettingsBackend backend(m_file);
        cla_Registry reg(backend);
        Settings s;
        Tegs teg;
        QCOMPARE(settings_load(reg, s, teg).error, std::nullopt);
        // Terminal 25 is index 4 in the array, since terminals are numbered from 21.
        const QString& field = path.startsWith(QLatin1String("Aliasnamen")) ? teg[4].alias
                             : path == QLatin1String("Protokolldatei")     ? s.protokolldatei
                                                                           : s.com_device;
        QCOMPARE(field, expected);
    }

    // A value that cannot be read keeps the value the setting had and is
    // named; every other value is read all the same.
    void loadSkipsFaultyValue_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("field"); // as describe() shows it, with the value kept
        QTest::addColumn<QString>("message");
        // Each row stores an unreadable text into a full store. The field keeps the default it
        // had, which the message shows in store form: False for flags and 0 for numbers.
        QTest::newRow("start flag") << "Start/LoadKosten" << "abc" << "start_kosten=0"
                                    << "Einstellung „Start\\LoadKosten“: „abc“ ist kein gültiger Wert, es gilt „False“.";
        QTest::newRow("reactivation ja") << "DiagReaktivierung" << "ja" << "diag_reaktivierung=0"
                                         << "Einstellung „DiagReaktivierung“: „ja“ ist kein gültiger Wert, es gilt „False“.";
        QTest::newRow("port 300") << "ComPort" << "300" << "com_port=0"
                                  << "Einstellung „ComPort“: „300“ ist kein gültiger Wert, es gilt „0“.";
        QTest::newRow("minimum 40000") << "Mindestgesprächsdauer" << "40000" << "mindestdauer=0"
                                       << "Einstellung „Mindestgesprächsdauer“: „40000“ ist kein gültiger Wert, es gilt „0“.";
    }
    void loadSkipsFaultyValue()
    {
        QFETCH(QString, path);
        QFETCH(QString, stored);
        QFETCH(QString, field);
        QFETCH(QString, message);
        Settings full;
        Tegs fullTeg;
        fill(full, fullTeg);
        saveComplete(full, fullTeg);
        writeRaw(m_file, path, stored);

        QSettingsBackend backend(m_file);
        cla_Registry reg(backend);
        Settings s;
        Tegs teg;
        const SettingsLoadResult result = settings_load(reg, s, teg);
        QVERIFY(!result.erster_start);
        QCOMPARE(result.error, std::nullopt);
        QCOMPARE(settingsProblemsText(result.problems), message);

        // Starts from the full store's description and swaps in the one line of the faulty field,
        // so every other stored value must have been read.
        QStringList expected = describe(full, fullTeg);
        const QString name = field.left(field.indexOf(QLatin1Char('=')) + 1);
        for (QString& line : expected) {
            if (line.startsWith(name))
                line = field;
        }
        QCOMPARE(describe(s, teg), expected);
    }

    void firstStartKeepsDefaults()
    {
        QSettingsBackend backend(m_file);
        cla_Registry reg(backend);
        // No file has been written yet, so the store has no root.
        QVERIFY(!settings_root_exists(reg));
        Settings s;
        Tegs teg;
        fill(s, teg); // whatever the caller holds stays untouched
        const QStringList before = describe(s, teg);
        const SettingsLoadResult result = settings_load(reg, s, teg);
        QVERIFY(result.erster_start);
        QCOMPARE(result.error, std::nullopt);
        QCOMPARE(describe(s, teg), before);
        // Loading on a first start does not create the file.
        QVERIFY(!QFileInfo::exists(m_file));
    }

    // A value that stops loading, and every value after it, stays as
    // stored; what was loaded or changed since is saved.
    void unreadValuesSurviveSave_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("stored");
        // The rows put the faulty value at different points of loading, from the first start flag
        // to the minimum duration.
        QTest::newRow("first start flag") << "Start/LoadKonf_Anlage" << "ja";
        QTest::newRow("port out of range") << "ComPort" << "300";
        QTest::newRow("reactivation maybe") << "DiagReaktivierung" << "vielleicht";
        QTest::newRow("minimum -99999") << "Mindestgesprächsdauer" << "-99999";
    }
    void unreadValuesSurviveSave()
    {
        QFETCH(QString, path);
        QFETCH(QString, stored);
        Settings full;
        Tegs fullTeg;
        fill(full, fullTeg);
        saveComplete(full, fullTeg);
        writeRaw(m_file, path, stored);
        // The texts on disk after the raw edit, faulty value included, are what the save must
        // leave, apart from the two values changed below.
        QStringList expected = storedTexts(m_file);

        QSettingsBackend backend(m_file);
        cla_Registry reg(backend);
        Settings s;
        Tegs teg;
        SettingsLoadResult loaded = settings_load(reg, s, teg);
        // Loading names the single faulty value and returns normally.
        QCOMPARE(loaded.problems.size(), 1);
        // Changed while running: an alias that was loaded, a log file that
        // (in most rows) was not.
        teg[0].alias = QStringLiteral("Neu");
        s.protokolldatei = QStringLiteral("D:\\neu.txt");
        for (QString& text : expected) {
            if (text.startsWith(QStringLiteral("Aliasnamen/Endgerät 21=")))
                text = QStringLiteral("Aliasnamen/Endgerät 21=Neu");
            if (text.startsWith(QStringLiteral("Protokolldatei=")))
                text = QStringLiteral("Protokolldatei=D:\\neu.txt");
        }
        // Passing the load result lets the save keep the values that the load did not read.
        QVERIFY(settings_save(reg, s, teg, loaded));
        QCOMPARE(storedTexts(m_file), expected);
    }

    // The whole program: a bad value read at start-up is still there, with
    // everything after it, once the program has ended.
    void programKeepsUnreadValues()
    {
        saveCompleteForCom1();
        // A faulty text for a flag, in a store set up for the fake port, so start-up gets past the
        // faulty value.
        writeRaw(m_file, QStringLiteral("DiagReaktivierung"), QStringLiteral("vielleicht"));
        const QStringList before = storedTexts(m_file);

        QSettingsBackend backend(m_file);
        ScriptedPrompts prompts;
        bool protokoll = false;
        // Captures the log flag during the run. fill turned it on, so a load that stopped at the
        // faulty value would leave it off.
        runProgram(backend, prompts, [&](Program& program) { protokoll = program.settings.protokoll; });
        // Said through the prompts: a box with windows, standard error without.
        QCOMPARE(prompts.messages.first(),
                 QStringLiteral("Einstellung „DiagReaktivierung“: „vielleicht“ ist kein gültiger Wert, es gilt „False“."));
        QCOMPARE(prompts.icons.front(), PromptIcon::Warning);
        QVERIFY2(protokoll, "the call log, stored after the faulty value, is off");
        // Shutdown saves the settings, yet the file's texts match those from before the run,
        // faulty value included.
        QCOMPARE(storedTexts(m_file), before);
    }

    // A value typed in another encoding than UTF-8 is named; its bytes, and
    // those of any such line, stay in the file through every save, until
    // the program changes that value.
    void foreignEncodingKeptUntilChanged()
    {
        saveCompleteForCom1();
        QByteArray content = fileBytes(m_file);
        // The alias line of terminal 22 as QSettings writes it, searched for after the
        // [Aliasnamen] header so that no other line matches.
        const QByteArray utf8Line = "Endger%E4t%2022=B\xc3\xbcro 22";
        // The same key with a value in a single-byte encoding, whose bytes are not valid UTF-8.
        const QByteArray latin1Line = "Endger%E4t%2022=K\xfc" "che";
        const qsizetype at = content.indexOf(utf8Line, content.indexOf("[Aliasnamen]"));
        QVERIFY(at > 0);
        content.replace(at, utf8Line.size(), latin1Line);
        // An extra value in [General] that the program does not know, whose bytes are also not
        // valid UTF-8.
        const QByteArray note = "Notiz=Gr\xfc\xdf" "e";
        content.replace("[General]\n", "[General]\n" + note + '\n');
        QFile file(m_file);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), content.size());
        file.close();

        QSettingsBackend backend(m_file);
        ScriptedPrompts prompts;
        QString alias = QStringLiteral("nicht gelesen");
        runProgram(backend, prompts, [&](Program& program) {
            // The alias that could not be read is empty while the program runs, as the message
            // says.
            alias = program.monitor().teg()[1].alias;
            // Changes another value, so shutdown has something to save while the foreign lines
            // stay as they were.
            program.settings.protokolldatei = QStringLiteral("/var/log/tarvo-neu.log");
        });
        QCOMPARE(prompts.messages.first(), QStringLiteral("Einstellung „Aliasnamen\\Endgerät 22“: „K\uFFFDche“ ist "
                                                          "kein gültiger UTF-8-Text, es gilt „“."));
        QCOMPARE(alias, QString());
        content = fileBytes(m_file);
        QVERIFY2(content.contains('\n' + latin1Line + '\n'), content.constData());
        QVERIFY2(content.contains('\n' + note + '\n'), content.constData());
        QCOMPARE(storedValue(m_file, QStringLiteral("Protokolldatei")), QStringLiteral("/var/log/tarvo-neu.log"));

        // A second run changes the unreadable alias itself. Only now is its line replaced, while
        // the unknown note stays.
        runProgram(backend, prompts,
                   [](Program& program) { program.monitor().teg()[1].alias = QStringLiteral("Küche"); });
        content = fileBytes(m_file);
        QVERIFY2(!content.contains(latin1Line), content.constData());
        QCOMPARE(storedValue(m_file, QStringLiteral("Aliasnamen/Endgerät 22")), QStringLiteral("Küche"));
        QVERIFY2(content.contains('\n' + note + '\n'), content.constData());
    }

    // A save writes a new file and puts it in the old one's place: killed
    // half-way, the program leaves the old file whole, never half a new one.
    // A second name of the old file still shows all of the old content.
    void saveReplacesTheFileWhole_data()
    {
        QTest::addColumn<bool>("foreignLine");
        QTest::newRow("UTF-8") << false;
        QTest::newRow("with a line that is no UTF-8") << true;
    }
    void saveReplacesTheFileWhole()
    {
        QFETCH(bool, foreignLine);
        saveComplete();
        if (foreignLine) {
            QFile file(m_file);
            QVERIFY(file.open(QIODevice::Append));
            // An extra section with a value that is not UTF-8, so the whole-file replacement is
            // also tested with bytes the program cannot read.
            file.write("[Termine]\nAktion3=Nachtschaltung f\xfcr Sonntag\n");
        }
        const QByteArray before = fileBytes(m_file);
        const QString oldName = m_dir->filePath(QStringLiteral("alt.ini"));
        // A hard link gives the same file a second name. A save that rewrote the file in place
        // would change what this name shows, while a new file renamed over the old name leaves the
        // old content under the link.
        QCOMPARE(::link(QFile::encodeName(m_file).constData(), QFile::encodeName(oldName).constData()), 0);

        Settings s;
        Tegs teg;
        fill(s, teg);
        QSettingsBackend backend(m_file);
        cla_Registry reg(backend);
        QVERIFY(settings_save(reg, s, teg));
        QCOMPARE(fileBytes(oldName), before);
        // The file under the settings name holds the newly saved values, here fill's device path.
        QCOMPARE(storedValue(m_file, QStringLiteral("ComDevice")), QStringLiteral("/dev/ttyUSB0"));
    }

    // Once the program has changed a value that could not be read, that
    // value is its own: every later save writes it, also when it is changed
    // back to the value that was in effect at start-up.
    void unreadValueOnceChangedIsSaved()
    {
        saveComplete();
        writeRaw(m_file, QStringLiteral("DiagReaktivierung"), QStringLiteral("ja"));
        QSettingsBackend backend(m_file);
        cla_Registry reg(backend);
        Settings s;
        Tegs teg;
        SettingsLoadResult loaded = settings_load(reg, s, teg);
        QVERIFY(settings_save(reg, s, teg, loaded));
        // A save without a change keeps the unread text "ja".
        QCOMPARE(storedValue(m_file, QStringLiteral("DiagReaktivierung")), QStringLiteral("ja"));
        s.diag_reaktivierung = true;
        QVERIFY(settings_save(reg, s, teg, loaded));
        QCOMPARE(storedValue(m_file, QStringLiteral("DiagReaktivierung")), QStringLiteral("True"));
        s.diag_reaktivierung = false;
        QVERIFY(settings_save(reg, s, teg, loaded));
        // False was in effect after load, yet once the value has been changed it is written as
        // False instead of going back to "ja".
        QCOMPARE(storedValue(m_file, QStringLiteral("DiagReaktivierung")), QStringLiteral("False"));
    }

    // A settings file that holds no setting says so instead of starting
    // without a port; one that is no settings file at all is refused and
    // left as it is.
    void fileWithoutSettings_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("folder");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("firstStart");
        // %1 is replaced by the settings file path when the message is compared.
        const QString empty =
            QStringLiteral("Die Einstellungsdatei „%1“ enthält keine Einstellungen. Tarvo beginnt wie beim ersten Start.");
        const QString notIni = QStringLiteral("Die Einstellungen in \"%1\" können nicht gelesen werden: ihr Inhalt ist "
                                              "nicht im Format einer Einstellungsdatei (INI).");
        QTest::newRow("empty") << QByteArray() << false << empty << true;
        QTest::newRow("blank lines") << QByteArray("\n  \n\n") << false << empty << true;
        // Built with an explicit length, because the bytes include zero bytes that would end a C
        // string early.
        QTest::newRow("binary") << QByteArray("\x7f" "ELF\x02\x01\x01\x00\x00\x00\x03\n\xff\xfe\x00\x01", 17) << false
                                << notIni << false;
        QTest::newRow("prose") << QByteArray("Protokoll ja\nComPort 3\n") << false << notIni << false;
        QTest::newRow("folder") << QByteArray() << true
                                << QStringLiteral("Die Einstellungen in \"%1\" können nicht gelesen werden: es ist ein "
                                                  "Ordner, keine Datei.")
                                << false;
    }
    void fileWithoutSettings()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, folder);
        QFETCH(QString, message);
        QFETCH(bool, firstStart);
        if (folder) {
            QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("tarvo.ini")));
        } else {
            QFile file(m_file);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(content), content.size());
        }
        QSettingsBackend backend(m_file);
        ScriptedPrompts prompts;
        const Run run = tryProgram(backend, prompts);
        QVERIFY(!prompts.messages.isEmpty());
        // The first message names the file and says what is wrong with it.
        QCOMPARE(prompts.messages.front(), message.arg(m_file));
        if (firstStart) {
            // An empty store starts like a first start, whose UI begins with the welcome step.
            QCOMPARE(run.shown.value(0), QStringLiteral("welcome"));
        } else {
            QVERIFY(!run.started);
            QCOMPARE(run.shown, QStringList());
            QCOMPARE(prompts.messages.size(), 1);
            // A refused file is left byte for byte. The folder row has no bytes to compare.
            if (!folder)
                QCOMPARE(fileBytes(m_file), content);
        }
    }

    // Only a file without any setting is refused as not ours; one with
    // settings and a line QSettings cannot read is read as ever.
    void readProblemOfContent_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("refused");
        QTest::newRow("settings") << QByteArray("[Start]\nMinimize=True\n") << false;
        QTest::newRow("hash comment and a setting") << QByteArray("# von Hand\nComPort=3\n") << false;
        // A semicolon comment alone is accepted, while a hash comment alone and prose are refused.
        QTest::newRow("semicolon comment only") << QByteArray("; leer\n") << false;
        QTest::newRow("hash comment only") << QByteArray("# leer\n") << true;
        QTest::newRow("prose") << QByteArray("Protokoll ja\n") << true;
    }
    void readProblemOfContent()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, refused);
        QFile file(m_file);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), content.size());
        file.close();
        QCOMPARE(!QSettingsBackend(m_file).readProblem().isEmpty(), refused);
    }

    // A named pipe as the settings file is refused without being opened:
    // opening it would wait for a writer that never comes.
    void namedPipeIsRefused()
    {
        // Creates a FIFO in place of the settings file, readable and writable by its owner only.
        QCOMPARE(::mkfifo(QFile::encodeName(m_file).constData(), 0600), 0);
        QSettingsBackend backend(m_file);
        ScriptedPrompts prompts;
        Run run;
        bool opened = false;
        {
            // The watch spans the whole program run. Leaving the block stops and joins its thread
            // before the result is checked.
            PipeReaderWatch watch(m_file);
            run = tryProgram(backend, prompts);
            opened = watch.opened();
        }
        QVERIFY2(!opened, "the settings pipe was opened for reading");
        QVERIFY(!run.started);
        QCOMPARE(prompts.messages,
                 QStringList{QStringLiteral("Die Einstellungen in \"%1\" können nicht gelesen werden: es ist eine "
                                            "benannte Pipe (FIFO), keine Datei.")
                                 .arg(m_file)});
        // The FIFO is still there, so the program neither opened nor replaced it.
        QVERIFY(QFileInfo(m_file).exists() && !QFileInfo(m_file).isFile()); // still the pipe
    }

    // A store that cannot be written says so once, naming the file, the
    // reason and what is lost, and what it held stays whole.
    void unsavableStoreSaysSoOnce_data()
    {
        QTest::addColumn<QString>("obstacle");
        QTest::addColumn<QString>("reason");
        // Each row gives the obstacle and a fragment of the reason the message must contain.
        QTest::newRow("read-only file") << "read-only" << "die Datei ist schreibgeschützt (Eigentümer „";
        QTest::newRow("folder is a file") << "blocked folder" << "und er lässt sich nicht anlegen: ";
        QTest::newRow("file is a folder") << "folder" << "an ihrer Stelle steht ein Ordner";
    }
    void unsavableStoreSaysSoOnce()
    {
        QFETCH(QString, obstacle);
        QFETCH(QString, reason);
        QString file = m_file;
        QByteArray before;
        if (obstacle == QLatin1String("read-only")) {
            saveComplete();
            QFile stored(m_file);
            QVERIFY(stored.open(QIODevice::ReadOnly));
            before = stored.readAll();
            stored.close();
            // Leaves the owner with read permission only.
            QVERIFY(stored.setPermissions(QFileDevice::ReadOwner));
            // If the file still opens for writing, the permissions do not bind this user, and the
            // test cannot produce a read-only file.
            if (stored.open(QIODevice::WriteOnly | QIODevice::Append))
                QSKIP("file permissions do not bind this user");
        } else if (obstacle == QLatin1String("blocked folder")) {
            QFile blocker(m_dir->filePath(QStringLiteral("blocker")));
            QVERIFY(blocker.open(QIODevice::WriteOnly));
            // The settings path then lies inside a regular file, so its folder cannot be created.
            file = blocker.fileName() + QStringLiteral("/tarvo.ini");
        } else {
            QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("tarvo.ini")));
        }

        QSettingsBackend backend(file);
        ScriptedPrompts prompts;
        Settings s;
        Tegs teg;
        fill(s, teg);
        // A default load result has nothing unread, so a failed save loses all of this run's
        // settings.
        SettingsLoadResult nothingLoaded;
        saveSettingsReportingFailure(backend, prompts, s, teg, nothingLoaded);
        QCOMPARE(prompts.messages.size(), 1);
        const QString& shown = prompts.messages.front();
        QVERIFY2(shown.startsWith(QStringLiteral("Die Einstellungen konnten nicht in \"%1\" gespeichert werden: ").arg(file))
                     && shown.contains(reason)
                     && shown.endsWith(QStringLiteral(". Verloren ist damit: alle Einstellungen dieses Laufs.")),
                 qPrintable(shown));
        QCOMPARE(prompts.icons.front(), PromptIcon::Error);
        // Only the read-only row had earlier content, and it must still be on disk unchanged.
        if (!before.isEmpty()) {
            QFile stored(m_file);
            QVERIFY(stored.open(QIODevice::ReadOnly));
            QCOMPARE(stored.readAll(), before);
        }
    }

    // A settings file the program may only read (the service's): ending
    // without a change loses nothing and says nothing; a change that cannot
    // be saved is still said.
    void readOnlyStoreAtShutdown_data()
    {
        QTest::addColumn<bool>("changed");
        QTest::addColumn<int>("messages");
        QTest::newRow("nothing changed") << false << 0;
        QTest::newRow("alias changed") << true << 1;
    }
    void readOnlyStoreAtShutdown()
    {
        QFETCH(bool, changed);
        QFETCH(int, messages);
        saveCompleteForCom1();
        QSettingsBackend file(m_file);
        // Wraps the file backend to count writes, and to refuse them once the program has started.
        CountingBackend counting(file);
        ScriptedPrompts prompts;
        runProgram(counting, prompts, [&](Program& program) {
            // Messages from start-up are dropped, so only those of the shutdown save are counted.
            prompts.messages.clear();
            if (changed)
                program.monitor().teg()[0].alias = QStringLiteral("Neu");
            counting.refuseWrites = true;
        });
        // One write is made over the whole run in both rows. With nothing changed, the refused
        // write produces no message.
        QCOMPARE(counting.writes, 1);
        QCOMPARE(prompts.messages.size(), messages);
        if (changed)
            QVERIFY2(prompts.messages.front().endsWith(
                         QStringLiteral("Verloren ist damit: die Änderungen an Aliasnamen\\Endgerät 21.")),
                     qPrintable(prompts.messages.front()));
    }

    void saveWritesTheStoreOnce()
    {
        Settings s;
        Tegs teg;
        fill(s, teg);
        QSettingsBackend file(m_file);
        CountingBackend counting(file);
        ScriptedPrompts prompts;
        SettingsLoadResult nothingLoaded;
        saveSettingsReportingFailure(counting, prompts, s, teg, nothingLoaded);
        QCOMPARE(prompts.messages, QStringList());
        // All values reach the store in one writeAll call, not one call per value.
        QCOMPARE(counting.writes, 1);
        QCOMPARE(counting.valuesWritten, 42); // 8 aliases, 5 start flags, 8 factors, 21 more
        // Each value written appears once in the file.
        QCOMPARE(storedTexts(m_file).size(), 42);
    }

    void errorTexts_data()
    {
        QTest::addColumn<quint32>("number");
        QTest::addColumn<QString>("text");
        // Each known error number maps to its own text; any other number, such as 0x80040204,
        // gives the unknown-error text.
        QTest::newRow("202") << 0x80040202u << "Fehler: Ungültiger Schlüssel";
        QTest::newRow("203") << 0x80040203u << "Fehler: Unbekannter Hauptschlüssel";
        QTest::newRow("205") << 0x80040205u << "Fehler: Schlüssel wird nicht erstellt";
        QTest::newRow("207") << 0x80040207u << "Fehler: Keine Zuweisung möglich";
        QTest::newRow("208") << 0x80040208u << "Fehler: Fehler beim Lesen des Schlüssels";
        QTest::newRow("20C") << 0x8004020Cu << "Fehler: Falsche Binärdaten";
        QTest::newRow("20F") << 0x8004020Fu << "Fehler: Fehler beim Erstellen eines Schlüssels";
        QTest::newRow("other") << 0x80040204u << "Fehler: Unbekannter Fehler";
    }
    void errorTexts()
    {
        QFETCH(quint32, number);
        QFETCH(QString, text);
        QCOMPARE(settingsErrorText(number), text);
    }
};

// Builds a main that runs the tests with a core application and no GUI.
QTEST_GUILESS_MAIN(TestSettings)
#include "test_settings.moc"
