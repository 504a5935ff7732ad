#include "terminal/Stopwatch.h"

namespace terminal {

Stopwatch::Stopwatch(qint16& tenths, quint8& seconds, quint8& minutes, quint8& hours, quint8& days)
    : tenths_(tenths), seconds_(seconds), minutes_(minutes), hours_(hours), days_(days)
{}

bool Stopwatch::atLimit() const
{
    return days_ == 255 && hours_ == 23 && minutes_ == 59 && seconds_ == 59 && tenths_ == 9;
}

void Stopwatch::tick()
{
    if (atLimit())
        return;
    // Each step tests the field the step before may just have raised.
    if (++tenths_ == 10) {
        tenths_ = 0;
        ++seconds_;
    }
    if (seconds_ > 59) {
        seconds_ = 0;
        ++minutes_;
    }
    if (minutes_ > 59) {
        minutes_ = 0;
        ++hours_;
    }
    if (hours_ > 23) {
        hours_ = 0;
        ++days_;
    }
}

QString Stopwatch::text() const
{
    return QStringLiteral("%1:%2:%3:%4:%5").arg(days_).arg(hours_).arg(minutes_).arg(seconds_).arg(tenths_);
}

}  // namespace terminal
