#pragma once

#include <QGroupBox>
#include <QHash>
#include <span>

namespace tarvo {

class LampPair;

struct LampRow {
    const char* caption; // "Amt 1:"
    const char* name;    // "i_a0": the lamps are i_a0_g and i_a0_r
    bool green;          // colour before the first update
};

// A frame of captioned lamps, one row each.
class LampFrame : public QGroupBox {
    Q_OBJECT
public:
    LampFrame(const QString& title, std::span<const LampRow> rows, QWidget* parent = nullptr);

    // Null for a name that is not in this frame.
    LampPair* lamp(const QString& name) const { return m_lamps.value(name); }

private:
    QHash<QString, LampPair*> m_lamps;
};

} // namespace tarvo
