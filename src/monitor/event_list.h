#pragma once

#include <QObject>
#include <QStringList>

#include <algorithm>

namespace tarvo {

// The event list (lis_event) as model state: one line per finished call and,
// later, per call the ISDN card saw. The main window and the headless monitor
// both follow it.
class EventList : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // A program left running for years keeps the newest lines only: once
    // full, the oldest kDropAtOnce go together (as in the window's list).
    static constexpr qsizetype kMaxLines = 100000;
    static constexpr qsizetype kDropAtOnce = 1000;

    const QStringList& lines() const { return m_lines; }
    // How many lines were added since the last clear, dropped ones included.
    qint64 linesAdded() const { return m_dropped + m_lines.size(); }
    // Counts the clears, so a follower knows the list was emptied.
    qint64 clears() const { return m_clears; }
    void add(const QString& line);
    void clear();

signals:
    // Lines were added or the list was emptied.
    void changed();

private:
    QStringList m_lines;
    qint64 m_dropped = 0;
    qint64 m_clears = 0;
};

// Follows an event list from the outside: on each change, says first whether
// the list was emptied, then hands over each line not yet handed over.
class EventListFollower {
public:
    explicit EventListFollower(const EventList& list) : m_list(list), m_clearsSeen(list.clears()) {}

    template <typename Emptied, typename Show>
    void follow(Emptied&& emptied, Show&& show)
    {
        if (m_list.clears() != m_clearsSeen) {
            m_clearsSeen = m_list.clears();
            m_shown = 0;
            emptied();
        }
        const QStringList& lines = m_list.lines();
        const qint64 firstKept = m_list.linesAdded() - lines.size();
        // Lines dropped before they were handed over are gone.
        for (m_shown = std::max(m_shown, firstKept); m_shown < m_list.linesAdded(); ++m_shown)
            show(lines.at(m_shown - firstKept));
    }

private:
    const EventList& m_list;
    qint64 m_clearsSeen;
    qint64 m_shown = 0;
};

} // namespace tarvo
