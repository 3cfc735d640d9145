#pragma once

#include "lamp_readings.h"

#include <QHash>
#include <QString>

class QWidget;

namespace tarvo {

class LampFrame;
class LampPair;

// The main window's lamps in their two frames, "Status:" and "Amtsleitungen:".
class MainLamps {
public:
    MainLamps(const LampSources& sources, QWidget* parent);

    LampFrame* statusFrame() const { return m_status; }
    LampFrame* lineFrame() const { return m_lines; }
    // A lamp of either frame by its name ("i_bereit", "i_a0"); null when unknown.
    LampPair* lamp(const QString& name) const { return m_lamps.value(name); }

    // Sets every lamp from the model. A lamp that already blinks keeps its
    // phase; one that stops shows the model's colour.
    void refresh();

private:
    LampSources m_sources;
    LampFrame* m_status;
    LampFrame* m_lines;
    QHash<QString, LampPair*> m_lamps;
};

} // namespace tarvo
