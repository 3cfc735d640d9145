#include "qt_serial_device.h"

#include "device_file_access.h"
#include "device_lock.h"

namespace tarvo {

QtSerialDevice::QtSerialDevice(QObject* parent)
    : SerialDevice(parent)
{
    connect(&m_port, &QSerialPort::readyRead, this, &SerialDevice::readyRead);
    // A vanished device reports a read error on every poll, which would keep
    // a core busy; closing stops that, and the link opens the device again.
    connect(&m_port, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError error) {
        if ((error != QSerialPort::ReadError && error != QSerialPort::ResourceError) || !m_port.isOpen())
            return;
        const QString description = m_port.errorString();
        m_port.close();
        emit lost(description);
    });
}

SerialDevice::OpenResult QtSerialDevice::open(const QString& device)
{
    OpenResult result;
    if (m_port.isOpen())
        m_port.close();
    // QSerialPort treats a bare name as one below /dev; an absolute path
    // (a symlink to a pseudo-terminal, say) must be given as it is.
    m_port.setPortName(device);
    if (!m_port.open(QIODevice::ReadWrite)) {
        const QSerialPort::SerialPortError error = m_port.error();
        result.invalidPort = error == QSerialPort::DeviceNotFoundError;
        result.description = m_port.errorString();
        // A busy or locked port is a PermissionError too; only a refused
        // file access is fixed by joining the device's group.
        if (error == QSerialPort::PermissionError && deviceAccessDenied(device)) {
            result.permissionDenied = true;
            result.deviceGroup = deviceFileGroup(device);
        } else if (error == QSerialPort::PermissionError) {
            result.busy = true;
        } else if (!result.invalidPort) {
            result.notSerial = !mayBeSerialDevice(device);
        }
        return result;
    }
    if (!lockDevice(m_port.handle())) {
        // Let go before we set anything up; the toolkit puts back the line
        // settings it found.
        m_port.close();
        result.busy = true;
        return result;
    }
    const bool settingsOk = m_port.setBaudRate(QSerialPort::Baud9600)
        && m_port.setDataBits(QSerialPort::Data8)
        && m_port.setParity(QSerialPort::NoParity)
        && m_port.setStopBits(QSerialPort::OneStop)
        && m_port.setFlowControl(QSerialPort::NoFlowControl);
    if (!settingsOk) {
        result.description = m_port.errorString();
        m_port.close();
        return result;
    }
    // Pseudo-terminals and some USB adapters have no modem lines; the link
    // works without them, so a refusal is only worth a note.
    if (!m_port.setRequestToSend(true))
        result.notes << QStringLiteral("RTS nicht gesetzt: %1").arg(m_port.errorString());
    if (!m_port.setDataTerminalReady(false))
        result.notes << QStringLiteral("DTR nicht gesetzt: %1").arg(m_port.errorString());
    m_port.clearError();
    result.ok = true;
    return result;
}

void QtSerialDevice::close()
{
    m_port.close();
}

bool QtSerialDevice::isOpen() const
{
    return m_port.isOpen();
}

void QtSerialDevice::write(const QByteArray& bytes)
{
    if (!m_port.isOpen())
        return;
    m_port.write(bytes);
    // Push the bytes out now so the pauses between packets are real pauses
    // on the line, not bytes waiting for the next event-loop turn.
    m_port.flush();
}

qint64 QtSerialDevice::bytesAvailable() const
{
    return m_port.bytesAvailable();
}

QByteArray QtSerialDevice::read(qint64 maxBytes)
{
    return m_port.read(maxBytes);
}

bool QtSerialDevice::waitForReadyRead(int msecs)
{
    return m_port.isOpen() && m_port.waitForReadyRead(msecs);
}

void QtSerialDevice::clearInput()
{
    if (!m_port.isOpen())
        return;
    // Pull what the system still holds into our buffer, then drop it all.
    while (m_port.waitForReadyRead(0)) { }
    m_port.readAll();
    m_port.clear(QSerialPort::Input);
}

} // namespace tarvo
