#pragma once
// Timers with an interval in milliseconds, where 0 means stopped, as the
// windows' timers work. Intervals under 20 ms use precise timers.

class QObject;
class QTimer;

namespace platform {

QTimer* makeTimer(QObject* parent, int intervalMs);
void setTimerInterval(QTimer* timer, int intervalMs);
int timerInterval(const QTimer* timer);

}  // namespace platform
