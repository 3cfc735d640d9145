#pragma once

#include "appointment_schedule.h"
#include "befehle.h"
#include "capi_listener.h"
#include "call_log.h"
#include "charge_query.h"
#include "charges.h"
#include "debug_log.h"
#include "link.h"
#include "monitor.h"
#include "monitor_call_sink.h"
#include "pbx_config.h"
#include "phonebook_changes.h"
#include "progress_relay.h"
#include "program_state.h"
#include "receiver.h"
#include "settings.h"
#include "settings_store.h"
#include "timings.h"

#include <QObject>
#include <QTimer>
#include <optional>

namespace tarvo {

class Clock;
class Prompts;
class SerialDevice;
class SettingsBackend;
class StartupUi;

// The program without its windows: composes the link, the monitor, the
// configuration and the charges with the state and the settings, and runs
// the start-up and shutdown sequences. The main window and the headless
// monitor are two faces of the same object.
class Program : public QObject {
    Q_OBJECT
public:
    // timings: the protocol's pauses and time-outs; tests shorten them.
    Program(const Clock& clock, Prompts& prompts, SettingsBackend& settingsStore,
             SerialDevice& device, Timings timings = {}, QObject* parent = nullptr);
    ~Program() override;

    // False when the program must end: the options needed a user and there
    // was none to ask (headless), or the shutdown ran during start-up.
    bool startup(StartupUi& ui);
    // Runs once; a second request (another signal, another close) is ignored.
    // Stops taking messages and closes the link at once, or right after a
    // message that is half on the wire; shutdownDone follows when the
    // settings are saved.
    void shutdown();
    bool hasShutDown() const { return m_shutDown; }
    // The process's exit status after the shutdown: 0, or kExitPortRefused
    // when the device was refused and never open (an administrator must
    // act; a service manager marks the run failed).
    int exitStatus() const;
    static constexpr int kExitPortRefused = 3;

    // The minute timer's work: diagnostic mode again, clearing ended calls.
    void minuteHousekeeping();

    // Menu and button actions that talk to the PBX.
    void readBaseConfigIfNeverRead();
    void readTerminalConfigIfNeverRead();
    void butKonfAnlClicked();
    void butKonfEgClicked();
    void askAndWriteEeprom();

    const Clock& clock() const { return m_clock; }
    const Timings& timings() const { return m_timings; }
    Prompts& prompts() { return m_prompts; }
    Link& link() { return m_link; }
    Receiver& receiver() { return m_receiver; }
    Befehle& befehle() { return m_befehle; }
    Monitor& monitor() { return m_monitor; }
    QTimer& tim_minute() { return m_timMinute; }
    PbxConfig& config() { return m_config; }
    const PbxConfig& config() const { return m_config; }
    Charges& charges() { return m_charges; }
    CapiListener& capi() { return m_capi; }
    DebugLog& debugLog() { return m_debugLog; }
    // Said whenever a window changed the phone book; the names shown elsewhere follow.
    PhonebookChanges& phonebookChanges() { return m_phonebookChanges; }
    // Where the ISDN card is reached; tests hand in a card of their own.
    void setCapiBackendFactory(CapiListener::BackendFactory factory) { m_capi.setBackendFactory(std::move(factory)); }
    // Whether the system is one where the ISDN card may crash it (Windows XP
    // and later); tests pretend.
    void setWindowsXpCheck(std::function<bool()> check) { m_isWindowsXp = std::move(check); }
    // Where long transfers show their progress; null for nowhere.
    void setProgress(Progress* progress) { m_progress.setTarget(progress); }

    // The appointments, loaded at start-up and checked by tim_termin_call.
    const AppointmentSchedule& termine() const { return m_termine; }
    QTimer& tim_termin_call() { return m_timTerminCall; }
    // tim_termin_call's work: carries out the appointments due now.
    void checkAppointments();
    // The appointment dialog's "OK": the rows go to the settings at once and
    // take effect; a store that refuses them gets a message.
    void storeAppointments(const AppointmentRows& rows);

    // Writes all settings, whole, as they are in memory now (the options'
    // "OK", the shutdown); a store that refuses them gets a message. A
    // store that could not be read at start-up is never written.
    void saveSettings();

    ProgramState state;
    Settings settings;

signals:
    // A lamp's state may have changed (readiness, configuration received).
    void lampsChanged();
    void unknownMessagesChanged();
    // The shutdown sequence has run; the process may end.
    void shutdownDone();

private:
    void finishShutdown();
    // Start-up's drain and readiness handshake; true when the PBX is ready.
    bool handshake();
    // The handshake's two readiness queries; true when the PBX is ready.
    bool askReadiness();
    // A PBX that did not answer at start-up is asked again until it does;
    // then it is monitored as start-up would have done it.
    void askReadinessAgain();
    // Diagnostic mode on and the reads the start options ask for.
    void startMonitoring();
    // A vanished device: say so once, then try to open it again now and
    // then; when it is back, handshake and diagnostic mode as at start-up.
    void connectionLost();
    void tryReopen();
    // Start-up's ISDN card step: the Windows question, then registering.
    void startIsdnCard();
    void isdnCardLost(const QString& reason);
    void isdnCardBack();
    void isdnCardUnavailable(const QString& reason);
    void loadAppointments();
    void carryOutAppointment(TerminAktion aktion);

    // The charge query a finished call sends, as the monitor sees it.
    class SendChargeQuery final : public ChargeQuery {
    public:
        explicit SendChargeQuery(Befehle& befehle) : m_befehle(befehle) {}
        void lies_kosten() override { m_befehle.lies_kosten(); }

    private:
        Befehle& m_befehle;
    };

    const Clock& m_clock;
    Prompts& m_prompts;
    SettingsBackend& m_settingsStore;
    // What saving must leave alone; nothing before the settings were read,
    // and then saving would put defaults over them.
    std::optional<SettingsLoadResult> m_settingsLoaded;
    bool m_settingsUnreadable = false; // the store could not be read at start-up
    const Timings m_timings;
    Link m_link;
    Receiver m_receiver;
    Befehle m_befehle;
    SendChargeQuery m_chargeQuery;
    FileAppender m_files;
    DebugLog m_debugLog;
    Monitor m_monitor;
    MonitorCallSink m_capiCalls;
    CapiListener m_capi;
    std::function<bool()> m_isWindowsXp;
    ProgressRelay m_progress;
    PbxConfig m_config;
    Charges m_charges;
    AppointmentSchedule m_termine;
    PhonebookChanges m_phonebookChanges;
    QTimer m_timTerminCall;
    QTimer m_timMinute;
    QTimer m_reopen;
    QTimer m_askReadiness;
    bool m_shutDown = false;
    bool m_awaitingPort = false; // the device was missing or refused at start-up and not open since
};

} // namespace tarvo
