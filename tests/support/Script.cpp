/*
 * Runs a list of steps in order from a 1 ms timer, each step being a condition to wait for or an
 * action to run once. runWhileReceiving starts the script and then the blocking connect from a
 * zero timer, while an outer event loop checks every 5 ms whether connect has returned. The steps
 * advance only while an event loop runs, connect's own included.
 */
#include "support/Script.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <memory>

namespace testing {

Script::Script(int timeoutMs) : timeoutMs_(timeoutMs)
{
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(1);
    connect(&timer_, &QTimer::timeout, this, &Script::tick);
}

Script& Script::then(std::function<void()> action)
{
    steps_.push_back({{}, std::move(action)});
    return *this;
}

Script& Script::waitUntil(std::function<bool()> condition)
{
    steps_.push_back({std::move(condition), {}});
    return *this;
}

Script& Script::pause(int ms)
{
    // Shared by both steps and started when the script reaches it, so the time spent on earlier
    // steps does not count.
    auto until = std::make_shared<QElapsedTimer>();
    then([until] { until->start(); });
    return waitUntil([until, ms] { return until->elapsed() >= ms; });
}

void Script::start(std::function<void()> onTimeout)
{
    onTimeout_ = std::move(onTimeout);
    clock_.start();
    timer_.start();
}

void Script::tick()
{
    if (clock_.elapsed() > timeoutMs_ && !done()) {
        timedOut_ = true;
        timer_.stop();
        if (onTimeout_)
            onTimeout_();
        return;
    }
    // Run every step that is ready; an action may itself run a nested loop,
    // so the timer is paused meanwhile.
    timer_.stop();
    while (!done()) {
        Step& step = steps_[next_];
        if (step.condition) {
            if (!step.condition())
                break;
        } else {
            // A copy, since an action that adds steps may reallocate steps_ while it runs.
            auto action = step.action;
            action();
        }
        // Moves on only after the action has returned, so done() stays false during the last
        // action.
        ++next_;
    }
    if (!done())
        timer_.start();
}

bool runWhileReceiving(const std::function<void()>& connect, Script& script, const std::function<void()>& stop)
{
    bool returned = false;
    QTimer::singleShot(0, [&] {
        script.start(stop);
        connect();
        returned = true;
    });
    QEventLoop wait;
    QTimer poll;  // fires inside the receive loop too, which yields to every timer
    QElapsedTimer clock;
    clock.start();
    bool stoppedAfterTheSteps = false;
    QObject::connect(&poll, &QTimer::timeout, &wait, [&] {
        if (returned) {
            // The limit counts from the start of the run, not from the last step; the flag makes
            // stop() run only once here.
            wait.quit();
        } else if (script.done() && !stoppedAfterTheSteps && clock.elapsed() > script.timeoutMs()) {
            stoppedAfterTheSteps = true;  // the last step did not end the loop
            stop();
        }
    });
    poll.start(5);
    wait.exec();
    return !script.timedOut() && !stoppedAfterTheSteps;
}

}  // namespace testing
