#include "platform/EventLoop.h"

#include <QCoreApplication>
#include <QEventLoop>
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
}  // namespace

void chooseEventDispatcher()
{
    if (!qEnvironmentVariableIsSet("QT_NO_GLIB"))
        qputenv("QT_NO_GLIB", "1");
}

void yieldToEventLoop()
{
    if (ended)
        return;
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
