#pragma once
// The line parameters of a serial port as one text of four fields,
// "speed,parity,data bits,stop bits" (for example "2400,e,7,1"), checked
// against what a Linux serial port can do.

#include <QString>
#include <QtGlobal>

namespace platform {

enum class StopBits { One, OneAndHalf, Two };

struct LineSettings {
    qint32 speed = 2400;
    char parity = 'e';  // e o n m s, always lower case here
    int dataBits = 7;   // 5 to 8
    StopBits stopBits = StopBits::One;

    // The four fields, parity letter in lower case.
    QString text() const;
    bool operator==(const LineSettings&) const = default;
};

// Reads a settings text; throws SerialError naming the field that is wrong.
LineSettings parseLineSettings(const QString& text);

}  // namespace platform
