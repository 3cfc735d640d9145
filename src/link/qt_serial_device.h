/*
 * Implements SerialDevice over one QSerialPort member that every override forwards to; the port's
 * readyRead is passed on as the device's own signal.
 */
#pragma once

#include "serial_device.h"

#include <QSerialPort>

namespace tarvo {

class QtSerialDevice final : public SerialDevice {
    Q_OBJECT
public:
    explicit QtSerialDevice(QObject* parent = nullptr);

    OpenResult open(const QString& device) override;
    void close() override;
    bool isOpen() const override;
    void write(const QByteArray& bytes) override;
    qint64 bytesAvailable() const override;
    QByteArray read(qint64 maxBytes) override;
    bool waitForReadyRead(int msecs) override;
    void clearInput() override;

private:
    QSerialPort m_port;
};

} // namespace tarvo
