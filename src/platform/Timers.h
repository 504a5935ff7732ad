#pragma once
// Timers with an interval in milliseconds, where 0 means stopped, as the
// windows' timers work. Every timer is a precise one: a coarse timer may fire
// up to 5 % early or late while it aligns itself, so a newly set period would
// not hold from its first tick.

class QObject;
class QTimer;

namespace platform {

QTimer* makeTimer(QObject* parent, int intervalMs);
// A precise timer whose ticks are what the outside world sees: it also wakes
// the event loop when each tick is due, where the event loop alone may wake up
// to a millisecond late. It costs a wake-up a tick, so only such timers get it.
QTimer* makeExactTimer(QObject* parent, int intervalMs);
void setTimerInterval(QTimer* timer, int intervalMs);
int timerInterval(const QTimer* timer);

// Whether a tick of an exact timer is due within the next `ms` milliseconds
// (or overdue): a wait that leaves the kernel timers aside must not span it.
bool exactTickDueWithin(int ms);

}  // namespace platform
