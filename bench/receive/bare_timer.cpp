// The idle floor for the receive benchmark: a bare Qt program with one 1 ms
// precise timer and nothing else, on the same event dispatcher and platform
// plugin as the terminal. Prints "ready" once its event loop runs and runs
// until it is terminated.

#include "platform/EventLoop.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv)
{
    platform::chooseEventDispatcher();  // as the terminal does
    QApplication app(argc, argv);
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [] {});
    timer.start(1);
    QTimer::singleShot(0, [] {
        std::puts("ready");
        std::fflush(stdout);
    });
    return QApplication::exec();
}
