/*
 * Turns the program's model into the snapshots the web page shows, and tells the page when to ask
 * again. The constructor connects every source of change to changed(); snapshot() then reads grid
 * texts, lamps and events afresh. Event lines are the exception: they are copied into a bounded
 * list as they arrive, because the event list itself may be emptied by another reader.
 */
#include "program_live_feed.h"

#include "path_captions.h"
#include "program.h"

namespace tarvo {

namespace {

LiveSnapshot::Light light(LampLight lamp)
{
    switch (lamp) {
    case LampLight::Green: return LiveSnapshot::Light::Green;
    case LampLight::Blinking: return LiveSnapshot::Light::Blinking;
    // Red and any value not listed leave the switch and end as Red.
    case LampLight::Red: break;
    }
    return LiveSnapshot::Light::Red;
}

} // namespace

ProgramLiveFeed::ProgramLiveFeed(Program& program, QObject* parent)
    : LiveFeed(parent)
    , m_program(program)
    , m_lamps{program.state.readiness, program.config().baseConfig, program.config().terminalConfig,
              program.monitor().lineLamps(), program.capi()}
    , m_events(program.monitor().events())
{
    Monitor& monitor = program.monitor();
    // One connection per path, so a text change in any of the kPaths grids triggers a refresh.
    for (int n = 0; n < Monitor::kPaths; ++n)
        connect(&monitor.tivb(n), &cla_tivb::textsChanged, this, &LiveFeed::changed);
    connect(&monitor.lineLamps(), &LineLamps::changed, this, &LiveFeed::changed);
    // Events go through followEvents first so the lines are copied before changed() is emitted.
    connect(&monitor.events(), &EventList::changed, this, &ProgramLiveFeed::followEvents);
    connect(&program, &Program::lampsChanged, this, &LiveFeed::changed);
    connect(&program.capi(), &CapiListener::listeningChanged, this, &LiveFeed::changed);
}

LiveSnapshot ProgramLiveFeed::snapshot() const
{
    LiveSnapshot snapshot;
    for (const char* caption : kTivbRowCaptions)
        snapshot.rowCaptions << QString::fromUtf8(caption);
    for (int n = 0; n < Monitor::kPaths; ++n) {
        const cla_tivb& path = m_program.monitor().tivb(n);
        // The caption comes from kPathCaptions at the same index as the path.
        LiveSnapshot::Path shown{QString::fromLatin1(kPathCaptions[static_cast<std::size_t>(n)]), {}};
        for (int row = 0; row < kTivbRows; ++row)
            shown.texts << path.text(static_cast<TivbRow>(row));
        snapshot.paths << shown;
    }
    for (const LampReading& reading : readLamps(m_lamps))
        snapshot.lamps << LiveSnapshot::Lamp{QString::fromLatin1(reading.name), QString::fromUtf8(reading.caption),
                                             light(reading.light)};
    snapshot.events = m_lastEvents;
    return snapshot;
}

void ProgramLiveFeed::followEvents()
{
    const qsizetype before = m_lastEvents.size();
    bool added = false;
    // An emptied list keeps what the page showed: its last calls stay the last calls.
    m_events.follow([] {}, [&](const QString& line) {
        m_lastEvents << line;
        added = true;
    });
    // Keeps only the newest kEvents lines: with kEvents + 3 lines held, the first 3 are removed.
    if (m_lastEvents.size() > LiveSnapshot::kEvents)
        m_lastEvents.remove(0, m_lastEvents.size() - LiveSnapshot::kEvents);
    if (added || before != m_lastEvents.size())
        emit changed();
}

} // namespace tarvo
