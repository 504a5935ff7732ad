#pragma once
// For a test that puts a FIFO where a file is written: should the writer's
// open block on it (it waits for a reader), this opens the reading end after a
// few seconds, so that the test fails instead of hanging, and tells what the
// FIFO got.

#include <QString>
#include <atomic>
#include <thread>

namespace testing {

class FifoWatchdog {
public:
    explicit FifoWatchdog(const QString& fifoPath);
    ~FifoWatchdog();
    FifoWatchdog(const FifoWatchdog&) = delete;
    FifoWatchdog& operator=(const FifoWatchdog&) = delete;

    // Call once the writing is over; true when it had to step in.
    bool stop();

private:
    std::atomic<bool> stopped_{false};
    int reader_ = -1;
    std::thread thread_;
};

}  // namespace testing
