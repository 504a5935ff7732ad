#pragma once
// The serial communications control of each terminal window: a port number,
// a settings text ("2400,e,7,1"), a flow control, open and closed, received
// characters polled through InBufferCount and Input, text sent through Output.
//
// Every member that fails throws platform::SerialError with a clear text; the
// control then keeps its previous value. Text on the wire is GBK both ways.
//
// Port number n names a device through the settings store, section "Ports",
// key "Com<n>"; without that key Com n is /dev/ttyS<n-1>.

#include "platform/DecodedText.h"
#include "platform/GbkDecoder.h"
#include "platform/LineSettings.h"
#include "platform/SerialError.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringEncoder>
#include <memory>

class QSerialPort;
class QSocketNotifier;

namespace platform {

class SerialControl : public QObject {
    Q_OBJECT
public:
    explicit SerialControl(QObject* parent = nullptr);
    ~SerialControl() override;

    // The port numbers there are, and the flow controls.
    static constexpr qint16 kFirstPort = 1;
    static constexpr qint16 kLastPort = 16;
    static constexpr qint32 kLastHandshaking = 3;

    // kFirstPort to kLastPort. Refused while the port is open.
    qint16 CommPort() const;
    void setCommPort(qint16 port);

    // Four fields: speed, parity letter (e o n m s, either case), data bits
    // (5 to 8 here: Linux has no 4), stop bits (1, 1.5 with 5 data bits, 2).
    // Read back with the parity letter in lower case. Applied at once to an
    // open port, the whole line setting together.
    QString Settings() const;
    void setSettings(const QString& settings);

    // 0 none, 1 XON/XOFF, 2 RTS/CTS, 3 both (kLastHandshaking).
    qint32 Handshaking() const;
    void setHandshaking(qint32 handshaking);

    // True opens the port with the current number, settings and flow control;
    // refused when it is open already, when the port number maps to an empty
    // device path, and (with a text that says so) when another program holds
    // the port. False closes it (and drops what waits).
    bool PortOpen() const;
    void setPortOpen(bool open);

    // Bytes waiting (at most 32767 reported). Refused while the port is closed,
    // except that bytes received before a device vanished can still be read.
    //
    // The control reads ahead of the caller up to kReadAheadLimit; past that
    // it leaves the device's bytes in the kernel, whose buffer and the line's
    // flow control hold the rest, so that memory stays bounded while nobody
    // polls (a modal box is up).
    qint16 InBufferCount() const;
    // Every waiting byte, decoded from GBK; a character split across two reads
    // comes out whole with the second read. lastInputBytes() gives the exact
    // bytes that this read took, also when decoding them ran out of memory.
    QString Input();
    // The same as Input, as decoded runs: its ASCII runs are lastInputBytes()
    // themselves, so ASCII text is never copied into UTF-16.
    DecodedText takeInput();
    const QByteArray& lastInputBytes() const { return lastInput_; }

    static constexpr qsizetype kReadAheadLimit = qsizetype(32) * 1024 * 1024;

    // True once the device went away while the port was open (a hang-up, an
    // unplugged adapter), until the port is closed or opened again; the port
    // reads as closed meanwhile, and what came before can still be read.
    bool deviceVanished() const { return vanished_; }
    // What to tell the user of it, with the system's reason.
    QString vanishedText() const;

    // Encodes as GBK and writes; refused while the port is closed.
    void setOutput(const QString& text);

    // The device path that port number n names now.
    static QString devicePath(qint16 port);

signals:
    // Bytes arrived (for waiting on data in tests and tools; the windows poll).
    void dataArrived();

private:
    // The control reads the port itself, straight into pending_; QSerialPort
    // opens, configures and writes it. These start and stop that reading.
    void startReading();
    void stopReading();
    // Reads what the kernel has ready, as far as pending_ stays within
    // kReadAheadLimit. An allocation that fails leaves the bytes in the kernel.
    void readPort();
    // The device went away, for this reason unless the line tells another.
    void markVanished(const QString& reason);
    void onError(int error);
    void closeVanished();
    void openPort();
    void closePort();
    void applyToOpenPort(const LineSettings& line);
    // Received bytes can be read: the port is open, or bytes that arrived
    // before the device vanished are still waiting.
    bool receivable() const;
    // "Com3 (/dev/ttyS2)", for error texts.
    QString portDescription() const;

    std::unique_ptr<QSerialPort> port_;
    QPointer<QSocketNotifier> reader_;  // on the port's descriptor while it is open
    qint16 commPort_ = 1;
    LineSettings line_;                    // 2400,e,7,1 until set
    QString settingsText_ = line_.text();  // read every millisecond by the live label
    qint32 handshaking_ = 0;
    QByteArray pending_;    // received, not yet read by Input
    QByteArray lastInput_;  // the bytes of the last Input; its buffer is read into next
    GbkDecoder decoder_;    // holds the first byte of a character whose second has not come
    QStringEncoder encoder_;
    bool vanished_ = false;  // the device went away; the port is closed or about to be
    QString vanishedReason_;
};

}  // namespace platform
