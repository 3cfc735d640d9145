#pragma once

#include "befehle.h"
#include "call_log.h"
#include "cla_teg.h"
#include "cla_tivb.h"
#include "diagnose.h"
#include "gebuehren.h"
#include "pbx_config.h"
#include "progress_relay.h"
#include "line_lamps.h"
#include "link.h"
#include "program_state.h"
#include "receiver.h"
#include "settings.h"
#include "timings.h"

#include <QObject>
#include <QTimer>
#include <array>
#include <memory>

namespace tarvo {

class Clock;
class Prompts;
class SerialDevice;
class SettingsBackend;
class StartupUi;

// The program without its windows: owns the link, the trackers, the state and
// the settings, and runs the start-up and shutdown sequences. The main window
// and the headless monitor are two faces of the same object.
class Programm : public QObject {
    Q_OBJECT
public:
    // The paths in the order I0, I1, I2, A0, A1 (their nummer).
    static constexpr int kPaths = 5;
    static constexpr int kTerminals = 8;

    // timings: the protocol's pauses and time-outs; tests shorten them.
    Programm(const Clock& clock, Prompts& prompts, SettingsBackend& settingsStore,
             SerialDevice& device, Timings timings = {}, QObject* parent = nullptr);
    ~Programm() override;

    // False when the options needed a user and there was none to ask
    // (headless): then the program must end.
    bool startup(StartupUi& ui);
    void shutdown();

    // The minute timer's work: diagnostic mode again, clearing ended calls.
    void minute_housekeeping();
    // The terminal window's daily clearing: resets terminals whose call
    // ended more than a day ago (a terminal in a call is never reset).
    void clear_old_terminal_calls();

    // Menu and button actions that talk to the PBX.
    void read_konf_anlage_if_never_read();
    void read_konf_eg_if_never_read();
    void button_konf_anlage();
    void button_konf_eg();
    void schreibe_eeprom_nach_frage();

    const Clock& clock() const { return m_clock; }
    Prompts& prompts() { return m_prompts; }
    Link& link() { return m_link; }
    Receiver& receiver() { return m_receiver; }
    Befehle& befehle() { return m_befehle; }
    cla_tivb& tivb(int nummer) { return *m_tivb.at(static_cast<std::size_t>(nummer)); }
    std::array<cla_teg, kTerminals>& teg() { return m_teg; }
    QTimer& tim_minute() { return m_timMinute; }
    Diagnose& diagnose() { return m_diagnose; }
    LineLamps& lineLamps() { return m_lineLamps; }
    CallLog& callLog() { return m_callLog; }
    PbxConfig& config() { return m_config; }
    const PbxConfig& config() const { return m_config; }
    Gebuehren& gebuehren() { return m_gebuehren; }
    // Where long transfers show their progress; null for nowhere.
    void setProgress(Progress* progress) { m_progress.setTarget(progress); }

    ProgramState state;
    Settings settings;

signals:
    // A lamp's state may have changed (readiness, configuration received).
    void lampsChanged();
    void unknownMessagesChanged();
    // The shutdown sequence has run; the process may end.
    void shutdownDone();

private:
    const Clock& m_clock;
    Prompts& m_prompts;
    SettingsBackend& m_settingsStore;
    const Timings m_timings;
    Link m_link;
    Receiver m_receiver;
    Befehle m_befehle;
    std::array<std::unique_ptr<cla_tivb>, kPaths> m_tivb;
    std::array<cla_teg, kTerminals> m_teg;
    LineLamps m_lineLamps;
    FileAppender m_files;
    CallLog m_callLog;
    TegKontext m_tegKontext;
    Diagnose m_diagnose;
    ProgressRelay m_progress;
    PbxConfig m_config;
    Gebuehren m_gebuehren;
    QTimer m_timMinute;
};

} // namespace tarvo
