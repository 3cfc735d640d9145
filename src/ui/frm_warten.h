#pragma once

#include <QDialog>

class QProgressBar;

namespace tarvo {

// "Bitte warten..." with a progress bar while a long transfer runs; the
// sender sets the maximum, moves the value and closes it.
class frm_warten : public QDialog {
    Q_OBJECT
public:
    explicit frm_warten(QWidget* parent = nullptr);

    void setMaximum(int maximum);
    void setValue(int value);

private:
    QProgressBar* m_bar;
};

} // namespace tarvo
