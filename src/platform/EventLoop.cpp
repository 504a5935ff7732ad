#include "platform/EventLoop.h"

#include "platform/Timers.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

namespace platform {

namespace {
bool ended = false;
std::function<void()>& endHandler()
{
    static std::function<void()> handler;
    return handler;
}
constexpr int kGatherMs = 1;

// Ends a gathering wait where no timer of the program's ticks sooner.
QTimer* gatherEnd()
{
    static QPointer<QTimer> timer;
    if (!timer) {
        timer = new QTimer(QCoreApplication::instance());
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
        timer->setInterval(kGatherMs);
    }
    return timer;
}
}  // namespace

void chooseEventDispatcher()
{
    if (!qEnvironmentVariableIsSet("QT_NO_GLIB"))
        qputenv("QT_NO_GLIB", "1");
}

void yieldToEventLoop(Wait wait)
{
    if (ended)
        return;
    // An exact timer's tick is woken by a descriptor of its own: a gathering
    // wait that would span it would let it come late.
    if (wait == Wait::GatheringInput && !exactTickDueWithin(2 * kGatherMs)) {
        // Input and the window system's events still end the wait at once:
        // they reach the event loop through its own wake-up, not a descriptor.
        gatherEnd()->start();
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents |
                                        QEventLoop::ExcludeSocketNotifiers);
        if (ended)
            return;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        return;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void endProgram()
{
    ended = true;
    if (endHandler()) {
        endHandler()();
        return;
    }
    // Settings are on disk and every log chunk is closed when it is written,
    // so nothing is left to flush but the standard streams.
    std::fflush(nullptr);
    ::_exit(0);
}

bool programEnded() { return ended; }

void setEndProgramHandler(std::function<void()> handler)
{
    endHandler() = std::move(handler);
    ended = false;
}

}  // namespace platform
