#pragma once
// The elapsed-time clock's arithmetic. It works on the clock fields of a
// terminal window, which stay the window's own fields under their names: a
// tick adds a tenth of a second and carries through every field at once, so
// 0:23:59:59:9 becomes 1:0:0:0:0. At its longest text, 255:23:59:59:9, the
// clock stays instead of wrapping to zero.

#include <QString>
#include <QtGlobal>

namespace terminal {

class Stopwatch {
public:
    Stopwatch(qint16& tenths, quint8& seconds, quint8& minutes, quint8& hours, quint8& days);

    void tick();
    bool atLimit() const;
    // Days, hours, minutes, seconds and tenths, joined by ':', without leading
    // zeros ("0:1:5:9:0").
    QString text() const;

private:
    qint16& tenths_;
    quint8& seconds_;
    quint8& minutes_;
    quint8& hours_;
    quint8& days_;
};

}  // namespace terminal
