#include "platform/SerialControl.h"

#include "platform/DevicePath.h"
#include "platform/LineTermios.h"
#include "platform/ShortText.h"
#include "platform/SystemReason.h"

#include <QCoreApplication>
#include <QFile>
#include <QSerialPort>
#include <QtGlobal>
#include <cerrno>
#include <limits>
#include <new>
#include <utility>

namespace platform {

namespace {

const char kWireEncoding[] = "GBK";
constexpr qsizetype kReadBatch = 64 * 1024;
// What QSerialPort itself may read ahead of pending_ once pending_ is full.
constexpr qint64 kPortReadBuffer = 64 * 1024;

QString notOpenText() { return QStringLiteral("The port is not open."); }

// QSerialPort gives a lock held by another program (its lock file) as a
// permission error with this text, and a port opened for exclusive use
// (TIOCEXCL) as "busy".
bool heldByAnother(QSerialPort::SerialPortError error, const QString& reason)
{
    return (error == QSerialPort::PermissionError &&
            reason == QCoreApplication::translate("QSerialPort", "Permission error while locking the device")) ||
           reason == systemReason(EBUSY);
}

QSerialPort::Parity qtParity(char parity)
{
    switch (parity) {
    case 'o':
        return QSerialPort::OddParity;
    case 'n':
        return QSerialPort::NoParity;
    case 'm':
        return QSerialPort::MarkParity;
    case 's':
        return QSerialPort::SpaceParity;
    default:
        return QSerialPort::EvenParity;
    }
}

// QSerialPort accepts OneAndHalfStop on Linux and gives the kernel one stop
// bit; the two-stop setting is what yields 1.5 with 5 data bits.
QSerialPort::StopBits qtStopBits(StopBits stopBits)
{
    return stopBits == StopBits::One ? QSerialPort::OneStop : QSerialPort::TwoStop;
}

QSerialPort::FlowControl qtFlowControl(qint32 handshaking)
{
    // For "both" the XON/XOFF bits are added through termios after opening.
    switch (handshaking) {
    case 1:
        return QSerialPort::SoftwareControl;
    case 2:
    case 3:
        return QSerialPort::HardwareControl;
    default:
        return QSerialPort::NoFlowControl;
    }
}

bool sameLineBits(const LineSettings& a, const LineSettings& b)
{
    return a.parity == b.parity && a.dataBits == b.dataBits && a.stopBits == b.stopBits;
}

}  // namespace

SerialControl::SerialControl(QObject* parent)
    : QObject(parent), port_(std::make_unique<QSerialPort>()), encoder_(kWireEncoding)
{
    port_->setReadBufferSize(kPortReadBuffer);
    connect(port_.get(), &QSerialPort::readyRead, this, &SerialControl::onReadyRead);
    connect(port_.get(), &QSerialPort::errorOccurred, this,
            [this](QSerialPort::SerialPortError error) { onError(error); });
}

SerialControl::~SerialControl()
{
    if (port_->isOpen())
        port_->close();
}

// --- the three settings --------------------------------------------------------

qint16 SerialControl::CommPort() const { return commPort_; }

void SerialControl::setCommPort(qint16 port)
{
    if (port < kFirstPort || port > kLastPort)
        throw SerialError(
            QStringLiteral("Port number %1 is outside %2 to %3.").arg(port).arg(kFirstPort).arg(kLastPort));
    if (PortOpen())
        throw SerialError(QStringLiteral("Cannot change the port number while the port is open."));
    commPort_ = port;
}

QString SerialControl::Settings() const { return settingsText_; }

void SerialControl::setSettings(const QString& settings)
{
    const LineSettings line = parseLineSettings(settings);
    if (PortOpen())
        applyToOpenPort(line);
    line_ = line;
    settingsText_ = line_.text();
}

qint32 SerialControl::Handshaking() const { return handshaking_; }

void SerialControl::setHandshaking(qint32 handshaking)
{
    if (handshaking < 0 || handshaking > kLastHandshaking)
        throw SerialError(QStringLiteral("Handshaking %1 is outside 0 to %2.").arg(handshaking).arg(kLastHandshaking));
    if (PortOpen()) {
        if (const int error = applyFlowBits(port_->handle(), handshaking)) {
            throw SerialError(QStringLiteral("%1 cannot take handshaking %2: %3")
                                  .arg(portDescription())
                                  .arg(handshaking)
                                  .arg(systemReason(error)));
        }
    }
    handshaking_ = handshaking;
}

// The open port takes the new line as a whole, or keeps the old one.
void SerialControl::applyToOpenPort(const LineSettings& line)
{
    const LineSettings before = line_;
    const auto refuse = [&](const QString& reason) {
        return SerialError(
            QStringLiteral("%1 cannot take the settings \"%2\": %3").arg(portDescription(), line.text(), reason));
    };
    // Unchanged fields are not written again: a pty holds 8 data bits and no
    // parity whatever was asked, and refuses a write it can take nothing of.
    const bool lineChanges = !sameLineBits(line, before);
    if (lineChanges) {
        if (const int error = applyLineBits(port_->handle(), line))
            throw refuse(systemReason(error));
    }
    if (line.speed != before.speed && !port_->setBaudRate(line.speed)) {
        const QString reason = port_->errorString();
        if (lineChanges)
            applyLineBits(port_->handle(), before);
        port_->setBaudRate(before.speed);
        port_->clearError();
        throw refuse(reason);
    }
}

// --- open and closed -----------------------------------------------------------

bool SerialControl::PortOpen() const { return port_->isOpen() && !vanished_; }

void SerialControl::setPortOpen(bool open)
{
    if (open)
        openPort();
    else
        closePort();
}

void SerialControl::openPort()
{
    if (PortOpen())
        throw SerialError(QStringLiteral("The port is already open."));
    if (port_->isOpen())
        closeVanished();  // the device went away and the deferred close has not run yet
    const QByteArray path = devicePathBytes(commPort_);
    if (path.trimmed().isEmpty()) {
        throw SerialError(QStringLiteral("Cannot open Com%1: its device path (Com%1 in the section [Ports] of the "
                                         "settings) is empty; it must name the device, for example /dev/ttyUSB0.")
                              .arg(commPort_));
    }
    // While closed, these only record what open() applies.
    const SerialPortName name(path);
    port_->setPortName(name.text());
    port_->setBaudRate(line_.speed);
    port_->setParity(qtParity(line_.parity));
    port_->setDataBits(static_cast<QSerialPort::DataBits>(line_.dataBits));
    port_->setStopBits(qtStopBits(line_.stopBits));
    port_->setFlowControl(qtFlowControl(handshaking_));
    port_->clearError();
    if (!port_->open(QIODevice::ReadWrite)) {
        QString reason = port_->errorString();
        if (heldByAnother(port_->error(), reason))
            reason = QStringLiteral("the port is in use by another program");
        port_->clearError();
        throw SerialError(QStringLiteral("Cannot open %1: %2").arg(portDescription(), reason));
    }
    if (const int error = repairAfterOpen(port_->handle(), line_, handshaking_)) {
        port_->close();
        port_->clearError();
        throw SerialError(QStringLiteral("Cannot open %1: %2").arg(portDescription(), systemReason(error)));
    }
    // A pty has no modem lines; the UnsupportedOperationError that gives is harmless.
    port_->clearError();
    vanished_ = false;
    vanishedReason_.clear();
    // Bytes still waiting from a device that vanished stay readable, in order.
}

void SerialControl::closePort()
{
    if (port_->isOpen())
        port_->close();
    port_->clearError();
    vanished_ = false;
    vanishedReason_.clear();
    pending_.clear();
    decoder_.reset();
}

// --- receiving -----------------------------------------------------------------

bool SerialControl::receivable() const
{
    return PortOpen() || (vanished_ && (!pending_.isEmpty() || port_->bytesAvailable() > 0));
}

qint16 SerialControl::InBufferCount() const
{
    if (!receivable())
        throw SerialError(notOpenText());
    return static_cast<qint16>(qMin<qint64>(pending_.size() + port_->bytesAvailable(), 32767));
}

QString SerialControl::Input()
{
    if (!receivable())
        throw SerialError(notOpenText());
    takeFromPort(std::numeric_limits<qsizetype>::max());
    lastInput_ = std::exchange(pending_, QByteArray());
    return decoder_.decode(lastInput_);
}

void SerialControl::onReadyRead()
{
    if (draining_)
        return;  // raised again from inside waitForReadyRead below
    draining_ = true;
    const qsizetype before = pending_.size();
    takeFromPort(kReadAheadLimit);
    // A fast stream comes a few kilobytes per read: take what else is ready
    // now, so that one receive pass handles a larger chunk.
    while (pending_.size() - before < kReadBatch && pending_.size() < kReadAheadLimit && port_->isOpen() &&
           port_->waitForReadyRead(0))
        takeFromPort(kReadAheadLimit);
    draining_ = false;
    if (pending_.size() > before)
        emit dataArrived();
}

void SerialControl::takeFromPort(qsizetype limit) noexcept
{
    const qint64 count = qMin<qint64>(port_->bytesAvailable(), limit - pending_.size());
    if (count <= 0)
        return;
    const qsizetype old = pending_.size();
    try {
        pending_.resize(old + count);
    } catch (const std::bad_alloc&) {
        return;  // still in QSerialPort's buffer (bounded), taken by a later read
    }
    const qint64 got = port_->read(pending_.data() + old, count);
    pending_.resize(old + qMax<qint64>(got, 0));
}

void SerialControl::onError(int error)
{
    // After a hang-up QSerialPort reports a read error on every event loop
    // pass, at full speed, for as long as the port stays open: the first one
    // means the device is gone. Closing deletes the notifier that is emitting
    // right now, so the close runs just after, from the event loop.
    if (error != QSerialPort::ReadError && error != QSerialPort::ResourceError)
        return;
    if (!port_->isOpen() || vanished_)
        return;
    vanished_ = true;
    // A hung-up line reads as the end of the input, after which QSerialPort's
    // text comes from whatever errno held: ask the line itself.
    const int lineGone = lineError(port_->handle());
    vanishedReason_ = lineGone != 0 ? systemReason(lineGone) : port_->errorString();
    QMetaObject::invokeMethod(this, &SerialControl::closeVanished, Qt::QueuedConnection);
}

void SerialControl::closeVanished()
{
    if (!vanished_ || !port_->isOpen())
        return;
    takeFromPort(std::numeric_limits<qsizetype>::max());
    port_->close();
    port_->clearError();
}

// --- sending -------------------------------------------------------------------

void SerialControl::setOutput(const QString& text)
{
    if (!PortOpen())
        throw SerialError(notOpenText());
    // Characters GBK cannot hold go out as '?'.
    const QByteArray bytes = encoder_.encode(text);
    encoder_.resetState();
    port_->clearError();
    const qint64 written = port_->write(bytes);
    // QSerialPort only queues; flush() writes what the device takes now
    // without blocking, and the event loop writes any rest.
    if (written == bytes.size())
        port_->flush();
    const QSerialPort::SerialPortError error = port_->error();
    if (written != bytes.size() || error == QSerialPort::WriteError || error == QSerialPort::ResourceError)
        throw SerialError(QStringLiteral("Cannot write to %1: %2").arg(portDescription(), port_->errorString()));
}

// --- devices -------------------------------------------------------------------

QString SerialControl::devicePath(qint16 port) { return QFile::decodeName(devicePathBytes(port)); }

QString SerialControl::vanishedText() const
{
    return QStringLiteral("%1 went away: %2. Connect again once it is back.").arg(portDescription(), vanishedReason_);
}

QString SerialControl::portDescription() const
{
    return QStringLiteral("Com%1 (%2)").arg(commPort_).arg(shortened(devicePath(commPort_)));
}

}  // namespace platform
