#pragma once

#include <QObject>
#include <QStringList>

namespace tarvo {

// The event list (lis_event) as model state: one line per finished call and,
// later, per call the ISDN card saw. The main window and the headless monitor
// both follow it.
class EventList : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const QStringList& lines() const { return m_lines; }
    void add(const QString& line);
    void clear();

signals:
    // Lines were added or the list was emptied.
    void changed();

private:
    QStringList m_lines;
};

// Follows an event list from the outside: on each change, says first whether
// the list was emptied, then hands over each line not yet handed over.
class EventListFollower {
public:
    explicit EventListFollower(const EventList& list) : m_list(list) {}

    template <typename Emptied, typename Show>
    void follow(Emptied&& emptied, Show&& show)
    {
        const QStringList& lines = m_list.lines();
        if (lines.size() < m_shown) {
            m_shown = 0;
            emptied();
        }
        for (; m_shown < lines.size(); ++m_shown)
            show(lines.at(m_shown));
    }

private:
    const EventList& m_list;
    qsizetype m_shown = 0;
};

} // namespace tarvo
