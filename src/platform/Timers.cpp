#include "platform/Timers.h"

#include <QTimer>

namespace platform {

QTimer* makeTimer(QObject* parent, int intervalMs)
{
    auto* timer = new QTimer(parent);  // owned by parent
    timer->setTimerType(Qt::PreciseTimer);
    setTimerInterval(timer, intervalMs);
    return timer;
}

void setTimerInterval(QTimer* timer, int intervalMs)
{
    if (intervalMs <= 0) {
        timer->stop();
        timer->setInterval(0);
        return;
    }
    timer->start(intervalMs);
}

int timerInterval(const QTimer* timer) { return timer->isActive() ? timer->interval() : 0; }

}  // namespace platform
