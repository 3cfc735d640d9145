/*
 * Bundles the base configuration, the terminal configuration and the day/night service into one
 * object. Firmware queries are passed on to the base configuration.
 */
#pragma once

#include "base_config.h"
#include "terminal_config.h"
#include "day_night.h"

#include <QObject>

namespace tarvo {

class Befehle;
class Clock;
class Link;
class Progress;
class Prompts;
class Receiver;
struct Timings;

// Everything the program configures on the PBX, wired to the receiver's answers.
class PbxConfig : public QObject {
    Q_OBJECT
public:
    PbxConfig(Link& link, Befehle& befehle, Receiver& receiver, const Clock& clock,
              Prompts& prompts, Progress& progress, const Timings& timings, QObject* parent = nullptr);
    ~PbxConfig() override;

    int firmware_version() const { return baseConfig.firmware_version(); }
    QString firmware_text() const { return baseConfig.firmware_text(); }

    // Must stay declared before terminalConfig, which is constructed with a reference to it.
    BaseConfig baseConfig;
    TerminalConfig terminalConfig;
    DayNight dayNight;

private:
    Receiver& m_receiver;
};

} // namespace tarvo
