#include "platform/SerialControl.h"

#include "platform/DevicePath.h"
#include "platform/LineTermios.h"
#include "platform/ShortText.h"
#include "platform/SystemReason.h"

#include <QCoreApplication>
#include <QFile>
#include <QSerialPort>
#include <QSocketNotifier>
#include <QTimer>
#include <QtGlobal>
#include <algorithm>
#include <cerrno>
#include <new>
#include <poll.h>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

const char kWireEncoding[] = "GBK";
// What one wake-up reads at most before the receive pass takes it.
constexpr qsizetype kReadBatch = 64 * 1024;
// Linux's terminal line discipline keeps 4 KiB of input and hands over at
// most 4095 bytes a read while no more has been pushed to it: a read that
// brings that much may have left more behind, a shorter one has not.
constexpr qsizetype kFullLineRead = 4095;
// What a read asks for at least.
constexpr qsizetype kReadRoom = 4096;
// The last chunk's buffer is read into again, unless it is larger than this.
constexpr qsizetype kKeptBuffer = 1024 * 1024;
// After an allocation failed, reading tries again this much later.
constexpr int kRetryAfterMs = 10;

QString notOpenText() { return QStringLiteral("The port is not open."); }

// Whether the line has hung up (the device went away), without waiting.
bool hungUp(int fd)
{
    pollfd line{fd, POLLIN, 0};
    return ::poll(&line, 1, 0) > 0 && (line.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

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
    connect(port_.get(), &QSerialPort::errorOccurred, this,
            [this](QSerialPort::SerialPortError error) { onError(error); });
}

SerialControl::~SerialControl()
{
    stopReading();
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
    startReading();
}

void SerialControl::closePort()
{
    stopReading();
    if (port_->isOpen())
        port_->close();
    port_->clearError();
    vanished_ = false;
    vanishedReason_.clear();
    pending_.clear();
    decoder_.reset();
}

// --- receiving -----------------------------------------------------------------

void SerialControl::startReading()
{
    // QSerialPort reads through a read notifier of its own, a child that it
    // makes at open and removes at close; two readers of one descriptor would
    // share its bytes out between them. Switched off, it stays off: only
    // reading through QSerialPort would turn it on again.
    for (QSocketNotifier* own : port_->findChildren<QSocketNotifier*>(Qt::FindDirectChildrenOnly)) {
        if (own->type() == QSocketNotifier::Read)
            own->setEnabled(false);
    }
    reader_ = new QSocketNotifier(port_->handle(), QSocketNotifier::Read, this);
    connect(reader_, &QSocketNotifier::activated, this, &SerialControl::readPort);
}

void SerialControl::stopReading()
{
    if (reader_ == nullptr)
        return;
    // Perhaps from inside its own signal: it goes once that has returned.
    reader_->setEnabled(false);
    reader_->deleteLater();
    reader_ = nullptr;
}

bool SerialControl::receivable() const { return PortOpen() || (vanished_ && !pending_.isEmpty()); }

qint16 SerialControl::InBufferCount() const
{
    if (!receivable())
        throw SerialError(notOpenText());
    return static_cast<qint16>(qMin<qsizetype>(pending_.size(), 32767));
}

QString SerialControl::Input() { return takeInput().toString(); }

DecodedText SerialControl::takeInput()
{
    if (!receivable())
        throw SerialError(notOpenText());
    QByteArray spare = std::exchange(lastInput_, std::exchange(pending_, QByteArray()));
    // Read into the last chunk's buffer next, unless it is still in use (the
    // daily log may hold it) or large.
    if (spare.isDetached() && spare.capacity() <= kKeptBuffer) {
        spare.truncate(0);
        pending_ = std::move(spare);
    }
    if (reader_ != nullptr && !vanished_)
        reader_->setEnabled(true);  // it stops at the read-ahead limit
    return decoder_.decodeText(lastInput_);
}

void SerialControl::readPort()
{
    const int fd = port_->handle();
    const qsizetype before = pending_.size();
    for (;;) {
        const qsizetype size = pending_.size();
        const qsizetype room = std::min(kReadAheadLimit - size, kReadBatch - (size - before));
        if (room <= 0)
            break;
        // All the spare capacity, and never less than a read's worth.
        const qsizetype ask = std::min(room, std::max(kReadRoom, pending_.capacity() - size));
        try {
            pending_.resize(size + ask);
        } catch (const std::bad_alloc&) {
            // The bytes stay in the kernel; reading tries again a little later.
            reader_->setEnabled(false);
            QTimer::singleShot(kRetryAfterMs, reader_, [reader = reader_] { reader->setEnabled(true); });
            break;
        }
        const ssize_t got = ::read(fd, pending_.data() + size, static_cast<size_t>(ask));
        const int readError = errno;
        pending_.resize(size + std::max<ssize_t>(got, 0));  // smaller: allocates nothing
        if (got > 0) {
            if (got < std::min(ask, kFullLineRead))
                break;  // nothing more waits
            continue;
        }
        if (got < 0 && readError == EINTR)
            continue;
        if (got < 0 && (readError == EAGAIN || readError == EWOULDBLOCK))
            break;  // taken all
        // The line is read without a minimum count, so an empty read after a
        // full one only means that nothing more waits; it is the end of the
        // input only when the line reports a hang-up.
        if (got == 0 && !hungUp(fd))
            break;
        markVanished(got < 0 ? systemReason(readError) : QStringLiteral("the line reports the end of its input"));
        break;
    }
    if (pending_.size() >= kReadAheadLimit && reader_ != nullptr)
        reader_->setEnabled(false);  // until takeInput makes room
    if (pending_.size() > before)
        emit dataArrived();
}

void SerialControl::onError(int error)
{
    // QSerialPort's own word that the device is gone (a write into a hung-up
    // line gives a resource error).
    if (error != QSerialPort::ReadError && error != QSerialPort::ResourceError)
        return;
    if (port_->isOpen())
        markVanished(port_->errorString());
}

void SerialControl::markVanished(const QString& reason)
{
    // A line that hung up stays readable: reading it again would only spin.
    if (reader_ != nullptr)
        reader_->setEnabled(false);
    if (vanished_)
        return;
    vanished_ = true;
    // A hung-up line reads as the end of the input, and QSerialPort's text
    // then comes from whatever errno held: ask the line itself first.
    const int lineGone = lineError(port_->handle());
    vanishedReason_ = lineGone != 0 ? systemReason(lineGone) : reason;
    // Closing removes QSerialPort's notifiers, one of which may be emitting
    // right now: the close runs just after, from the event loop.
    QMetaObject::invokeMethod(this, &SerialControl::closeVanished, Qt::QueuedConnection);
}

void SerialControl::closeVanished()
{
    if (!vanished_ || !port_->isOpen())
        return;
    stopReading();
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
