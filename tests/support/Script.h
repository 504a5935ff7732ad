#pragma once
// Drives a window while its receive loop runs. Connect only returns once the
// loop ends, so a test cannot wait in its own body: it writes the steps as a
// script of actions and conditions, run by a 1 ms timer between the loop's
// passes, and checks the results after the loop has returned.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>
#include <vector>

namespace testing {

class Script : public QObject {
    Q_OBJECT
public:
    explicit Script(int timeoutMs = 10000);

    // Runs the action once, when every earlier step is done.
    Script& then(std::function<void()> action);
    // Waits until the condition holds.
    Script& waitUntil(std::function<bool()> condition);
    // Waits for about this long (the receive loop keeps running meanwhile).
    Script& pause(int ms);

    // Starts the steps; onTimeout runs once if the steps take too long.
    void start(std::function<void()> onTimeout = {});
    bool done() const { return next_ >= steps_.size(); }
    bool timedOut() const { return timedOut_; }
    int timeoutMs() const { return timeoutMs_; }

private:
    void tick();

    struct Step {
        std::function<bool()> condition;  // empty: an action
        std::function<void()> action;
    };
    std::vector<Step> steps_;
    std::size_t next_ = 0;
    QTimer timer_;
    QElapsedTimer clock_;
    int timeoutMs_;
    bool timedOut_ = false;
    std::function<void()> onTimeout_;
};

// Runs connect (a handler that returns only when its loop ends) with the
// script driving from inside the loop; the script's last step should end the
// loop. If the steps take too long, or the loop outlives them by the
// script's timeout, stop() runs to end it, and the result is false.
bool runWhileReceiving(const std::function<void()>& connect, Script& script, const std::function<void()>& stop);

}  // namespace testing
