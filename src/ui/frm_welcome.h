#pragma once

#include <QDialog>

namespace tarvo {

// Greets a first start before the options dialog asks for the port.
class frm_welcome : public QDialog {
    Q_OBJECT
public:
    explicit frm_welcome(QWidget* parent = nullptr);
};

} // namespace tarvo
