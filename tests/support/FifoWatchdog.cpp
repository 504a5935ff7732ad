/*
 * Gives a writer blocked on a FIFO its reader after about five seconds (50 naps of 100 ms), from a
 * thread of its own.
 */
#include "support/FifoWatchdog.h"

#include <QFile>
#include <fcntl.h>
#include <unistd.h>

namespace testing {

FifoWatchdog::FifoWatchdog(const QString& fifoPath)
{
    const QByteArray native = QFile::encodeName(fifoPath);
    thread_ = std::thread([this, native] {
        for (int i = 0; i < 50 && !stopped_; ++i)
            ::usleep(100 * 1000);
        if (!stopped_)
            reader_ = ::open(native.constData(), O_RDONLY | O_NONBLOCK);
    });
}

FifoWatchdog::~FifoWatchdog() { stop(); }

bool FifoWatchdog::stop()
{
    stopped_ = true;
    if (thread_.joinable())
        thread_.join();
    // The join above lets this thread read the plain int without racing the other.
    if (reader_ < 0)
        return false;
    ::close(reader_);
    reader_ = -1;
    return true;
}

}  // namespace testing
