/*
 * Shows a fixed list of serial ports, taken over at construction, as a flat list model. Display
 * and tooltip give the port's list line, while the edit role gives its preferred port name.
 */
#include "port_list_model.h"

#include <utility>

namespace tarvo {

PortListModel::PortListModel(std::vector<SerialPortEntry> ports, QObject* parent)
    : QAbstractListModel(parent)
    , m_ports(std::move(ports))
{
}

int PortListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_ports.size());
}

QVariant PortListModel::data(const QModelIndex& index, int role) const
{
    // Invalid indexes and rows past the end give an empty value.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const SerialPortEntry& port = m_ports[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return portListLine(port);
    case Qt::EditRole:
        return preferredPortName(port);
    default:
        return {};
    }
}

} // namespace tarvo
