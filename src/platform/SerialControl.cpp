#include "platform/SerialControl.h"

#include <QSerialPort>

namespace platform {
// Stub until the control lands.
SerialControl::SerialControl(QObject* parent) : QObject(parent) {}
SerialControl::~SerialControl() = default;
qint16 SerialControl::CommPort() const { return commPort_; }
void SerialControl::setCommPort(qint16 port) { commPort_ = port; }
QString SerialControl::Settings() const { return settings_; }
void SerialControl::setSettings(const QString& settings) { settings_ = settings; }
qint32 SerialControl::Handshaking() const { return handshaking_; }
void SerialControl::setHandshaking(qint32 handshaking) { handshaking_ = handshaking; }
bool SerialControl::PortOpen() const { return false; }
void SerialControl::setPortOpen(bool) {}
qint16 SerialControl::InBufferCount() const { return 0; }
QString SerialControl::Input() { return {}; }
void SerialControl::setOutput(const QString&) {}
QString SerialControl::devicePath(qint16) { return {}; }
void SerialControl::onReadyRead() {}
void SerialControl::onError(int) {}
void SerialControl::closeVanished() {}
void SerialControl::applyLineSettings() {}
}  // namespace platform
