#pragma once
// A segment readout. The program sets only its displayed value: a text for
// the clock, a 32-bit integer for the bit counter.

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
    // Both redraw only when the value changed.
    void setValue(const QString& text);
    void setValue(qint32 number);

private:
    QString value_;
    std::optional<qint32> number_;  // the value when it was set as a number
};

}  // namespace platform
