/*
 * Runs the program's core without windows. The constructor wires the receiver's signals to
 * diagnostics, charges, lamp updates and the unknown-message count. startup() brings up the
 * trackers, settings, serial port and PBX handshake in a fixed order, and shutdown() undoes it and
 * saves. A minute timer, started only at the end of a successful startup, re-enables diagnostic
 * mode and clears ended calls. The remaining methods are user actions that send a query and then
 * wait a fixed time for its answer.
 */
#include "programm.h"

#include "cla_registry.h"
#include "clock.h"
#include "prompts.h"
#include "serial_device.h"
#include "settings_store.h"
#include "startup_ui.h"

#include <QThread>

namespace tarvo {

namespace {
constexpr int kMinuteMs = 60000;
// An ended call stays in the grid until the minute part of its age passes this.
constexpr qint64 kClearAfterMinutes = 5;
} // namespace

// Members are built in declaration order, not the order written here: state and settings are
// declared first, so the references handed to the link, receiver and call log point at built
// objects; the lambdas read the configuration only when called.
Programm::Programm(const Clock& clock, Prompts& prompts, SettingsBackend& settingsStore,
                   SerialDevice& device, Timings timings, QObject* parent)
    : QObject(parent)
    , m_clock(clock)
    , m_prompts(prompts)
    , m_settingsStore(settingsStore)
    , m_timings(timings)
    , m_link(device, prompts, m_timings)
    , m_receiver(device, state.readiness, m_timings)
    , m_befehle(m_link, m_timings, [this] { return m_config.firmware_version(); })
    , m_tivb{std::make_unique<cla_tivb>(clock), std::make_unique<cla_tivb>(clock),
             std::make_unique<cla_tivb>(clock), std::make_unique<cla_tivb>(clock),
             std::make_unique<cla_tivb>(clock)}
    , m_callLog(settings.protokoll, settings.protokolldatei, m_files, prompts)
    , m_tegKontext{&clock, [this] { m_befehle.lies_kosten(); }, [this] { return settings.mindestdauer; },
                   [this](const cla_teg& t) { m_callLog.log_call(t); }}
    , m_diagnose(Diagnose::Ziele{{m_tivb[0].get(), m_tivb[1].get(), m_tivb[2].get(), m_tivb[3].get(),
                                  m_tivb[4].get()},
                                 &m_teg, &m_lineLamps, &settings.isdn_karte, &state.capi_anrufer})
    , m_config(m_link, m_befehle, m_receiver, clock, prompts, m_progress, m_timings)
    , m_gebuehren(m_link, m_befehle, m_progress, m_timings, [this] { return m_config.firmware_version(); })
{
    m_diagnose.attach(m_receiver);
    m_gebuehren.verbinde(m_receiver);
    // Counter k goes to terminal k, for as many terminals as there are.
    m_gebuehren.setZaehlerGelesen([this](const KostenZaehler& zaehler) {
        for (std::size_t k = 0; k < m_teg.size(); ++k)
            m_teg[k].kosten = zaehler[k];
    });
    connect(&m_config.anlage, &AnlagenKonfig::basisKonfigurationEmpfangen, this, &Programm::lampsChanged);
    connect(&m_config.endgeraete, &EndgeraeteKonfig::endgeraeteKonfigurationEmpfangen, this,
            &Programm::lampsChanged);
    m_timMinute.setInterval(kMinuteMs);
    connect(&m_timMinute, &QTimer::timeout, this, &Programm::minute_housekeeping);
    connect(&m_receiver, &Receiver::bereitschaftChanged, this, &Programm::lampsChanged);
    // Each unknown message adds the same fixed entry, so the service window sees how many came,
    // not what they said.
    connect(&m_receiver, &Receiver::unknownMessage, this, [this] {
        state.unbekannt << QStringLiteral("Unbekannt");
        emit unknownMessagesChanged();
    });
}

Programm::~Programm() = default;

bool Programm::startup(StartupUi& ui)
{
    // 1, 2: the trackers.
    for (int i = 0; i < kPaths; ++i) {
        // Each path's nummer is its index, 0 to kPaths-1, in the order I0, I1, I2, A0, A1.
        m_tivb[static_cast<std::size_t>(i)]->nummer = i;
        m_tivb[static_cast<std::size_t>(i)]->reset();
    }
    for (int i = 0; i < kTerminals; ++i) {
        m_teg[static_cast<std::size_t>(i)].nr = static_cast<std::uint8_t>(i);
        m_teg[static_cast<std::size_t>(i)].bind(m_tegKontext);
    }

    // 3: settings.
    cla_Registry registry(m_settingsStore);
    const SettingsLoadResult loaded = settings_load(registry, settings, m_teg);
    state.erster_start = loaded.erster_start;
    // A load error is only reported; start-up goes on with whatever settings_load left in
    // settings.
    if (loaded.error)
        settings_error_message(m_prompts, *loaded.error);

    // 4
    for (auto& terminal : m_teg)
        terminal.Init();

    // 5, 6
    if (settings.start_info)
        ui.showInformation();
    if (state.erster_start) {
        ui.showWelcome();
        // On a first start, options that are declined or cannot be shown end start-up before any
        // port is opened.
        if (!ui.showOptions())
            return false;
    }

    // 7: open the port; an invalid number sends the user to the options.
    if (!m_link.port_open(settings.com_port, settings.com_device, [&ui] { return ui.showOptions(); }))
        return false;

    // 8: whatever the PBX sent before we listened is no message start.
    QThread::msleep(static_cast<unsigned long>(m_timings.startupDrainMs));
    m_link.device().clearInput();

    // 9: readiness handshake; each answer arrives inside its query's wait.
    state.readiness.bereit_abfrage_alt = false;
    state.readiness.bereit20 = false;
    m_befehle.frage_bereitschaft(false);
    state.readiness.bereit_abfrage_alt = true;
    state.readiness.bereit = false;
    m_befehle.frage_bereitschaft(true);

    // 11, 12
    if (state.readiness.bereit20) {
        m_befehle.diag_modus(true);
        if (settings.start_konf_anlage) {
            m_befehle.lies_konf_anlage();
            wait_ms(m_timings.afterQueryMs);
            if (settings.start_kosten) {
                m_befehle.lies_kosten();
                wait_ms(m_timings.afterQueryMs);
            }
        }
        if (settings.start_konf_eg) {
            m_befehle.lies_konf_eg();
            wait_ms(m_timings.afterQueryMs);
        }
    } else {
        // Not being ready is only reported: the main window still opens and startup returns true.
        m_prompts.message(QStringLiteral("TK-Anlage nicht bereit."), PromptIcon::Error);
    }

    // 13, 14
    ui.showMainWindow(settings.start_minimiert);
    m_timMinute.start();
    return true;
}

void Programm::shutdown()
{
    // The timer stops first so housekeeping cannot switch diagnostic mode back on; settings are
    // saved after the port closes, and shutdownDone comes last.
    m_timMinute.stop();
    m_befehle.diag_modus(false);
    m_link.port_close();
    cla_Registry registry(m_settingsStore);
    settings_save(registry, settings, m_teg);
    emit shutdownDone();
}

void Programm::minute_housekeeping()
{
    if (settings.diag_reaktivierung)
        m_befehle.diag_modus(true);
    const QDateTime now = m_clock.now();
    for (auto& path : m_tivb) {
        if (path->status != cla_tivb::Beendet)
            continue;
        // Only the minute field of the age counts, as on a clock face.
        const qint64 age = path->endzeit.secsTo(now);
        // Age 7 minutes: 420/60 = 7, 7 % 60 = 7 > 5, cleared. Age 65 minutes: 3900/60 = 65, 65 %
        // 60 = 5, kept until the next minute.
        if ((age / 60) % 60 > kClearAfterMinutes)
            path->reset();
    }
}

void Programm::clear_old_terminal_calls()
{
    constexpr qint64 kDaySecs = 24 * 60 * 60;
    // An empty begin counts as the zero time, which is always long past.
    const QDateTime zeroTime(QDate(1899, 12, 30), QTime(0, 0));
    const QDateTime now = m_clock.now();
    for (cla_teg& t : m_teg) {
        // Ended is the begin plus the duration, or plus nothing when no duration is known.
        // Example: begun 10:00 with dauer 600 ends 10:10; at 10:11 the next day 86460 s > 86400 s,
        // so the terminal is reset.
        const QDateTime ended = t.beginn ? t.beginn->addSecs(t.dauer.value_or(0)) : zeroTime;
        if (ended.secsTo(now) > kDaySecs)
            t.reset();
    }
}

void Programm::read_konf_anlage_if_never_read()
{
    if (!m_config.anlage.zeit_konf_anlage.isValid()) {
        m_befehle.lies_konf_anlage();
        wait_ms(m_timings.afterQueryMs);
    }
}

void Programm::read_konf_eg_if_never_read()
{
    // The plant configuration is read first, when missing, as button_konf_eg also does.
    read_konf_anlage_if_never_read();
    if (!m_config.endgeraete.zeit_konf_eg.isValid()) {
        m_befehle.lies_konf_eg();
        wait_ms(m_timings.afterQueryMs);
    }
}

void Programm::button_konf_anlage()
{
    m_befehle.lies_konf_anlage();
    wait_ms(m_timings.afterQueryMs);
}

void Programm::button_konf_eg()
{
    m_befehle.lies_konf_anlage();
    wait_ms(m_timings.afterQueryMs);
    m_befehle.lies_konf_eg();
    wait_ms(m_timings.afterQueryMs);
}

void Programm::schreibe_eeprom_nach_frage()
{
    // The EEPROM is written only on a yes; any other answer sends nothing.
    if (m_prompts.ask(QStringLiteral("Dieses Verfahren verkürzt die Lebensdauer der TK-Anlage. "
                                     "Verwenden Sie die Option deshalb nur, wenn unabdingbar. Fortfahren?"),
                      PromptIcon::Question))
        m_befehle.schreibe_eeprom();
}

} // namespace tarvo
