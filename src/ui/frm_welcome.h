#pragma once

#include <QDialog>

namespace tarvo {

// Greets a first start before the options dialog asks for the port.
class FrmWelcome : public QDialog {
    Q_OBJECT
public:
    explicit FrmWelcome(QWidget* parent = nullptr);
};

} // namespace tarvo
