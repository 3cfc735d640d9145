#pragma once

#include "serial_port_list.h"

#include <QAbstractListModel>
#include <vector>

namespace tarvo {

// The system's serial ports for the editable "Gerätedatei" box. The list
// shows each port with its description; picking one puts only its name in
// the box, since an editable QComboBox takes the edit role as its text.
class PortListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit PortListModel(std::vector<SerialPortEntry> ports, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<SerialPortEntry> m_ports;
};

} // namespace tarvo
