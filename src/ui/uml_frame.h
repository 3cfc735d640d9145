#pragma once

#include "terminal_record_codec.h"

#include <QGroupBox>
#include <array>

class QComboBox;
class QLineEdit;
class QRadioButton;

namespace tarvo {

// One terminal's frame of "Rufumleitungen": its forwarding (off, internal
// with target and condition, external with number) and its PIN. Shows a
// record and takes the edits back into it.
class UmlFrame : public QGroupBox {
    Q_OBJECT
public:
    // k: terminal index; the controls are named with it (oa_k, ci_k, ...).
    UmlFrame(int k, QWidget* parent);

    void load(const TerminalRecord& record);
    // The first number the record could not hold, said for the user, with
    // its box focused; empty when every number fits.
    QString firstNumberProblem();
    void store(TerminalRecord& record) const;

    // The controls in reading order, which is also the tab order.
    QList<QWidget*> readingOrder() const;

private:
    int m_k;
    std::array<QRadioButton*, 3> m_options{};
    QComboBox* m_ziel = nullptr;
    QComboBox* m_modus = nullptr;
    QLineEdit* m_nummer = nullptr;
    QLineEdit* m_pin = nullptr;
};

} // namespace tarvo
