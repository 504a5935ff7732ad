#pragma once
// A segment readout. The program sets only its displayed value: a text for
// the clock, a 32-bit integer for the bit counter.

#include "platform/FramePacer.h"

#include <QLCDNumber>
#include <QString>
#include <optional>

namespace platform {

class Quandel : public QLCDNumber {
    Q_OBJECT
public:
    // colourChoice: the readout's colour index (1 orange, 4 green).
    explicit Quandel(const QString& designText, int colourChoice, QWidget* parent = nullptr);

    QString value() const { return value_; }
    // The value is held at once; the readout paints it within a frame, at most
    // once a frame however often it is set (the bit counter: every 1 ms).
    void setValue(const QString& text);
    void setValue(qint32 number);

private:
    void showValue();

    QString value_;
    QString shown_;                 // what the segments draw
    std::optional<qint32> number_;  // the value when it was set as a number
    FramePacer pacer_;
};

}  // namespace platform
