#pragma once

#include <QGroupBox>

class QGridLayout;

namespace tarvo {

class LampPair;

// A frame of captioned lamps, one row each.
class LampFrame : public QGroupBox {
    Q_OBJECT
public:
    explicit LampFrame(const QString& title, QWidget* parent = nullptr);

    // A row below the others: "Amt 1:" and the lamps i_a0_g and i_a0_r.
    LampPair* addLamp(const QString& caption, const QString& name);

private:
    QGridLayout* m_grid;
    int m_rows = 0;
};

} // namespace tarvo
