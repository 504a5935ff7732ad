#pragma once
// The device a port number names, and the name under which the serial port
// opens it.

#include <QByteArray>
#include <QString>

namespace platform {

// Section "Ports", key "Com<n>" of the program's settings (under the
// application the services name), the bytes as stored (a path on Linux is
// bytes, and need not be UTF-8); without that key /dev/ttyS<n-1>.
QByteArray devicePathBytes(qint16 port);

// The name under which QSerialPort opens a device path, while this lives.
// QSerialPort takes the name as text and opens its UTF-8 form, so a path whose
// bytes are not UTF-8 would name another file: such a path is reached through
// a link to it in the user's runtime folder, with a plain name made from the
// path (the same device, the same link and lock in every instance of the
// program, in a folder named after the application), removed again when this
// goes. Any other path is given as it is.
class SerialPortName {
public:
    // Throws SerialError when the link cannot be made.
    explicit SerialPortName(const QByteArray& devicePath);
    ~SerialPortName();
    SerialPortName(const SerialPortName&) = delete;
    SerialPortName& operator=(const SerialPortName&) = delete;

    const QString& text() const { return text_; }

private:
    QString text_;
    QByteArray link_;
};

}  // namespace platform
