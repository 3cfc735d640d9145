#pragma once

#include "anlagen_konfig.h"
#include "endgeraete_konfig.h"
#include "tag_nacht.h"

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

    int firmware_version() const { return anlage.firmware_version(); }
    QString firmware_text() const { return anlage.firmware_text(); }

    AnlagenKonfig anlage;
    EndgeraeteKonfig endgeraete;
    TagNacht tagnacht;

private:
    Receiver& m_receiver;
};

} // namespace tarvo
