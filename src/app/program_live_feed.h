#pragma once

#include "event_list.h"
#include "lamp_readings.h"
#include "live_feed.h"

namespace tarvo {

class Program;

// The live state the web interface shows, read from the program's model:
// the paths' grid texts, the lamps as the main window lights them, and the
// newest lines of the event list. Says changed() whenever one of them may
// have changed.
class ProgramLiveFeed final : public LiveFeed {
    Q_OBJECT
public:
    explicit ProgramLiveFeed(Program& program, QObject* parent = nullptr);
    LiveSnapshot snapshot() const override;

private:
    void followEvents();

    Program& m_program;
    LampSources m_lamps;
    // The newest lines of the event list, kept here: the headless monitor
    // empties the list once it printed them. Made before that printer is
    // connected, this sees each line first.
    EventListFollower m_events;
    QStringList m_lastEvents;
};

} // namespace tarvo
