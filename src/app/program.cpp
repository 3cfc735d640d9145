#include "program.h"

#include "appointment_store.h"
#include "cla_registry.h"
#include "clock.h"
#include "os_version.h"
#include "prompts.h"
#include "serial_device.h"
#include "settings_backend.h"
#include "settings_store.h"
#include "startup_ui.h"

#include <QThread>

namespace tarvo {

namespace {
constexpr int kMinuteMs = 60000;
constexpr int kTerminCallMs = 10000;
} // namespace

Program::Program(const Clock& clock, Prompts& prompts, SettingsBackend& settingsStore,
                   SerialDevice& device, Timings timings, QObject* parent)
    : QObject(parent)
    , m_clock(clock)
    , m_prompts(prompts)
    , m_settingsStore(settingsStore)
    , m_timings(timings)
    , m_link(device, prompts, m_timings)
    , m_receiver(device, state.readiness, m_timings)
    , m_befehle(m_link, m_timings, [this] { return m_config.firmware_version(); })
    , m_chargeQuery(m_befehle)
    , m_debugLog(state.debuglog, prompts)
    , m_monitor(clock, m_chargeQuery,
                MonitorSettings{settings.protokoll, settings.protokolldatei, settings.mindestdauer,
                                settings.isdn_karte},
                m_files, prompts)
    , m_capiCalls(m_monitor)
    // A lost card is signed on again as often as a lost port is opened again.
    , m_capi(m_capiCalls, {}, [this] { return m_clock.now().time(); }, m_timings.capiPollMs,
             m_timings.reopenIntervalMs)
    , m_isWindowsXp(isWindowsXpOrLater)
    , m_config(m_link, m_befehle, m_receiver, clock, prompts, m_progress, m_timings)
    , m_charges(m_link, m_befehle, m_progress, prompts, m_timings, [this] { return m_config.firmware_version(); })
    , m_termine([this](TerminAktion aktion) { carryOutAppointment(aktion); })
{
    m_timTerminCall.setInterval(kTerminCallMs);
    connect(&m_timTerminCall, &QTimer::timeout, this, &Program::checkAppointments);
    m_monitor.attach(m_receiver);
    m_charges.attach(m_receiver);
    m_charges.setOnCountersRead([this](const UnitCounters& zaehler) { m_monitor.setUnitCounters(zaehler); });
    connect(&m_config.baseConfig, &BaseConfig::baseConfigReceived, this, &Program::lampsChanged);
    connect(&m_config.terminalConfig, &TerminalConfig::terminalConfigReceived, this,
            &Program::lampsChanged);
    m_timMinute.setInterval(kMinuteMs);
    connect(&m_timMinute, &QTimer::timeout, this, &Program::minuteHousekeeping);
    connect(&m_receiver, &Receiver::bereitschaftChanged, this, &Program::lampsChanged);
    m_reopen.setSingleShot(true);
    connect(&m_reopen, &QTimer::timeout, this, &Program::tryReopen);
    m_askReadiness.setSingleShot(true);
    connect(&m_askReadiness, &QTimer::timeout, this, &Program::askReadinessAgain);
    connect(&m_link, &Link::connectionLost, this, &Program::connectionLost);
    // The CAPI library's own chatter belongs in the debug log, not on stderr.
    m_capi.setBackendFactory([this] {
        return makeCapiBackend([this](const QString& line) { m_debugLog.write(line); });
    });
    connect(&m_capi, &CapiListener::listeningChanged, this, &Program::lampsChanged);
    // Missed calls are told by the card's calls only while it listens.
    m_monitor.setCardListening(m_capi.isListening());
    connect(&m_capi, &CapiListener::listeningChanged, this,
            [this] { m_monitor.setCardListening(m_capi.isListening()); });
    connect(&m_capi, &CapiListener::cardLost, this, &Program::isdnCardLost);
    connect(&m_capi, &CapiListener::cardBack, this, &Program::isdnCardBack);
    connect(&m_capi, &CapiListener::cardUnavailable, this, &Program::isdnCardUnavailable);
    connect(&m_receiver, &Receiver::received, this,
            [this](const Bytes8& bytes) { m_debugLog.logReceived(bytes, m_clock.now()); });
    connect(&m_receiver, &Receiver::unknownMessage, this, [this] {
        state.unbekannt.add(QStringLiteral("Unbekannt"));
        emit unknownMessagesChanged();
    });
}

Program::~Program() = default;

bool Program::startup(StartupUi& ui)
{
    // 1, 2: the trackers.
    m_monitor.prepare();

    // 3: settings.
    cla_Registry registry(m_settingsStore);
    // A file there that may not be read would look like one without a
    // port: say what is wrong with it instead.
    if (const QString problem = m_settingsStore.readProblem(); !problem.isEmpty()) {
        // What is in memory is not what the file holds: saving it at the
        // shutdown would overwrite the user's settings with defaults.
        m_settingsUnreadable = true;
        m_prompts.message(unreadableSettingsText(m_settingsStore.location(), problem), PromptIcon::Error);
        return false;
    }
    if (m_settingsStore.holdsNothing())
        m_prompts.message(emptySettingsText(m_settingsStore.location()), PromptIcon::Warning);
    m_settingsLoaded = settings_load(registry, settings, m_monitor.teg());
    state.erster_start = m_settingsLoaded->erster_start;
    if (m_settingsLoaded->error)
        settings_error_message(m_prompts, *m_settingsLoaded->error);
    if (!m_settingsLoaded->problems.isEmpty())
        m_prompts.message(settingsProblemsText(m_settingsLoaded->problems), PromptIcon::Warning);
    loadAppointments();

    // 4
    for (auto& terminal : m_monitor.teg())
        terminal.Init();

    // 5, 6
    if (settings.start_info)
        ui.showInformation();
    if (state.erster_start) {
        ui.showWelcome();
        // Abbrechen leaves the port to the port's own question below;
        // without a user start-up ends here.
        if (!ui.showOptions(OptionsPage::First) && !ui.isAttended())
            return false;
    }
    // A termination signal runs the shutdown inside whichever dialog or wait
    // start-up is in; from there on start-up stops instead of going on
    // against the closed port.
    if (m_shutDown)
        return false;

    // 7: open the port; an invalid number sends the user to the options,
    // until they choose a port that opens or cancel. Without a user a
    // missing or refused device is waited for.
    const PortOpening opening = m_link.port_open(
        settings.com_port, settings.com_device,
        [this, &ui] { return !m_shutDown && ui.showOptions(OptionsPage::Port); }, !ui.isAttended());
    if (opening == PortOpening::Cancelled || m_shutDown)
        return false;
    m_awaitingPort = opening == PortOpening::Waiting;

    // 8, 9
    const bool ready = !m_awaitingPort && handshake();
    if (m_shutDown)
        return false;

    // 10
    if (settings.isdn_karte)
        startIsdnCard();
    if (m_shutDown)
        return false;

    // 11, 12
    if (ready)
        startMonitoring();
    else if (!m_awaitingPort)
        m_prompts.message(QStringLiteral("TK-Anlage nicht bereit."), PromptIcon::Error);

    if (m_shutDown)
        return false;

    // 13, 14
    ui.showMainWindow(settings.start_minimiert);
    m_timMinute.start();
    m_timTerminCall.start();
    if (m_awaitingPort)
        m_reopen.start(m_link.retryIntervalMs());
    else if (!ready && m_link.isOpen())
        m_askReadiness.start(m_timings.readinessRetryMs);
    return true;
}

void Program::askReadinessAgain()
{
    // A line that went is the reopen's to mend; it asks again itself.
    if (m_shutDown || !m_link.isOpen())
        return;
    const bool ready = askReadiness();
    if (m_shutDown)
        return;
    if (!ready) {
        m_askReadiness.start(m_timings.readinessRetryMs);
        return;
    }
    m_prompts.notice(QStringLiteral("Die TK-Anlage ist jetzt bereit. Tarvo überwacht sie."), PromptIcon::Information);
    startMonitoring();
}

void Program::startMonitoring()
{
    m_befehle.diag_modus(true);
    if (settings.start_konf_anlage && !m_shutDown) {
        m_befehle.lies_konf_anlage();
        wait_ms(m_timings.afterQueryMs);
        if (settings.start_kosten && !m_shutDown) {
            m_befehle.lies_kosten();
            wait_ms(m_timings.afterQueryMs);
        }
    }
    if (settings.start_konf_eg && !m_shutDown) {
        m_befehle.lies_konf_eg();
        wait_ms(m_timings.afterQueryMs);
    }
}

bool Program::handshake()
{
    // Whatever the PBX sent before we listened is no message start. Even a
    // zero-length sleep gives the processor away; runs with zero timings
    // (tests, fuzzing) must not wait for it.
    if (m_timings.startupDrainMs > 0)
        QThread::msleep(static_cast<unsigned long>(m_timings.startupDrainMs));
    m_link.device().clearInput();
    return askReadiness();
}

bool Program::askReadiness()
{
    // Each answer arrives inside its query's wait.
    state.readiness.bereit_abfrage_alt = false;
    state.readiness.bereit20 = false;
    m_befehle.frage_bereitschaft(false);
    state.readiness.bereit_abfrage_alt = true;
    state.readiness.bereit = false;
    m_befehle.frage_bereitschaft(true);
    return state.readiness.bereit20;
}

void Program::startIsdnCard()
{
    if (m_isWindowsXp() && !settings.isdn_xp_warnung_done) {
        if (m_prompts.ask(isdnWindowsXpQuestion(), PromptIcon::None)) {
            settings.isdn_karte = false;
            settings.isdn_xp_warnung_done = false;
        } else {
            settings.isdn_xp_warnung_done = true;
        }
    }
    if (settings.isdn_karte && !m_shutDown)
        m_capi.start();
}

void Program::isdnCardLost(const QString& reason)
{
    const int seconds = (m_timings.reopenIntervalMs + 999) / 1000;
    const QString text = QStringLiteral("Die Verbindung zur ISDN-Karte ist unterbrochen (%1). Bis sie "
                                        "wiederhergestellt ist, werden keine Anrufer angezeigt; Tarvo versucht es "
                                        "alle %2 Sekunden.")
                             .arg(reason)
                             .arg(seconds);
    m_debugLog.write(text);
    m_prompts.notice(text, PromptIcon::Warning);
}

void Program::isdnCardBack()
{
    const QString text = QStringLiteral("Die Verbindung zur ISDN-Karte ist wiederhergestellt, Anrufer werden wieder "
                                        "angezeigt.");
    m_debugLog.write(text);
    m_prompts.notice(text, PromptIcon::Information);
}

void Program::isdnCardUnavailable(const QString& reason)
{
    const QString text = QStringLiteral("ISDN-Karte: %1 Anrufer werden daher nicht angezeigt.").arg(reason);
    m_debugLog.write(text);
    m_prompts.notice(text, PromptIcon::Warning);
}

void Program::loadAppointments()
{
    const LoadedAppointments loaded = loadAppointmentRows(m_settingsStore);
    m_termine.setRows(loaded.rows);
    if (!loaded.dropped.isEmpty())
        m_prompts.notice(droppedAppointmentsText(loaded.dropped), PromptIcon::Warning);
}

void Program::storeAppointments(const AppointmentRows& rows)
{
    m_termine.setRows(rows);
    if (!saveAppointmentRows(m_settingsStore, rows))
        m_prompts.message(settingsSaveErrorText(m_settingsStore.location(), m_settingsStore.writeProblem(),
                                                QStringLiteral("die eben eingestellten Termine")),
                          PromptIcon::Error);
}

void Program::checkAppointments()
{
    m_termine.tick(m_clock.now());
}

void Program::carryOutAppointment(TerminAktion aktion)
{
    m_config.dayNight.switchTo(aktion == TerminAktion::Nachtkonfiguration);
    // The event list shows what the program did on its own.
    m_monitor.events().add(m_clock.now().toString(QStringLiteral("hh:mm")) + QStringLiteral(" Termin: ")
                           + aktionText(aktion));
}

void Program::connectionLost()
{
    state.readiness.bereit = false;
    state.readiness.bereit20 = false;
    emit lampsChanged();
    const int seconds = (m_timings.reopenIntervalMs + 999) / 1000;
    m_prompts.notice(QStringLiteral("Die Verbindung zur TK-Anlage (%1) ist unterbrochen. "
                                    "Tarvo versucht alle %2 Sekunden, sie wiederherzustellen.")
                         .arg(m_link.openedPath())
                         .arg(seconds),
                     PromptIcon::Warning);
    m_reopen.start(m_link.retryIntervalMs());
}

void Program::tryReopen()
{
    if (m_shutDown || !m_link.reopen()) {
        if (!m_shutDown)
            m_reopen.start(m_link.retryIntervalMs());
        return;
    }
    // As at start-up: readiness first, then diagnostic mode.
    const bool ready = handshake();
    emit lampsChanged();
    if (m_shutDown)
        return;
    if (!ready) {
        // The device is back but the PBX does not answer yet.
        m_link.port_close();
        m_reopen.start(m_link.retryIntervalMs());
        return;
    }
    if (m_awaitingPort) {
        // The device came after start-up: what start-up would have done.
        m_awaitingPort = false;
        m_prompts.notice(QStringLiteral("%1 ist jetzt da, die TK-Anlage ist bereit. Tarvo überwacht sie.")
                             .arg(m_link.openedPath()),
                         PromptIcon::Information);
        startMonitoring();
        return;
    }
    m_befehle.diag_modus(true);
    m_prompts.notice(QStringLiteral("Die Verbindung zur TK-Anlage ist wiederhergestellt, "
                                    "der Diagnosemodus ist wieder eingeschaltet."),
                     PromptIcon::Information);
}

void Program::shutdown()
{
    // Set before the first wait below, so a signal arriving in it does not
    // start the shutdown again.
    if (m_shutDown)
        return;
    m_shutDown = true;
    m_timMinute.stop();
    m_timTerminCall.stop();
    m_reopen.stop();
    m_askReadiness.stop();
    m_capi.halt();
    // A backlog of call ends would otherwise send their charge queries
    // first, each with its wait.
    m_receiver.stop();
    m_befehle.diagnosticModeOffAndClose([this] { finishShutdown(); });
}

void Program::saveSettings()
{
    if (m_settingsUnreadable)
        return;
    if (!m_settingsLoaded)
        m_settingsLoaded.emplace();
    saveSettingsReportingFailure(m_settingsStore, m_prompts, settings, m_monitor.teg(), *m_settingsLoaded);
}

void Program::finishShutdown()
{
    saveSettings();
    // A registration is given back even when the option was switched off
    // since; without one there is nothing to give back.
    m_capi.stop();
    emit shutdownDone();
}

int Program::exitStatus() const
{
    return m_awaitingPort && m_link.isRefused() ? kExitPortRefused : 0;
}

void Program::minuteHousekeeping()
{
    if (settings.diag_reaktivierung)
        m_befehle.diag_modus(true);
    m_monitor.clearEndedPaths();
}

void Program::readBaseConfigIfNeverRead()
{
    if (!m_config.baseConfig.zeit_konf_anlage.isValid()) {
        m_befehle.lies_konf_anlage();
        wait_ms(m_timings.afterQueryMs);
    }
}

void Program::readTerminalConfigIfNeverRead()
{
    readBaseConfigIfNeverRead();
    if (!m_config.terminalConfig.zeit_konf_eg.isValid()) {
        m_befehle.lies_konf_eg();
        wait_ms(m_timings.afterQueryMs);
    }
}

void Program::butKonfAnlClicked()
{
    m_befehle.lies_konf_anlage();
    wait_ms(m_timings.afterQueryMs);
}

void Program::butKonfEgClicked()
{
    m_befehle.lies_konf_anlage();
    wait_ms(m_timings.afterQueryMs);
    m_befehle.lies_konf_eg();
    wait_ms(m_timings.afterQueryMs);
}

void Program::askAndWriteEeprom()
{
    if (m_prompts.ask(QStringLiteral("Dieses Verfahren verkürzt die Lebensdauer der TK-Anlage. "
                                     "Verwenden Sie die Option deshalb nur, wenn unabdingbar. Fortfahren?"),
                      PromptIcon::Question))
        m_befehle.schreibe_eeprom();
}

} // namespace tarvo
