/*
 * Sends bytes into a pty and judges what became of them by the size of the file its reader writes.
 * Sizes are compared with the one found before sending, so earlier content does not count as new.
 * Flood writes from a second thread while the calling thread polls the file; trickle and lines go
 * through write(), on the calling thread. Each path adds what the pty accepted to sent_, which
 * firstDifference() can then be given as the expected content.
 */
#include "receive/Device.h"

#include "receive/Measure.h"

#include <QFile>
#include <algorithm>
#include <atomic>
#include <thread>

namespace bench {

namespace {
constexpr qint64 kSlice = 1 << 20;
constexpr double kPollS = 0.001;     // how often a file's size is looked at, for cat and the terminal alike
constexpr double kLineGapS = 0.002;  // each line meets a reader that has gone back to waiting
}  // namespace

qint64 Device::write(const char* data, qint64 size, int waitMs)
{
    const qsizetype n = pty_.writeSome(data, size, waitMs);
    if (n > 0)
        sent_.append(data, n);
    return n;
}

Delivery Device::flood(const QByteArray& bytes, const std::string& file, double deadlineS, double stallS)
{
    Delivery delivery;
    const qint64 target = fileSize(file) + bytes.size();
    std::atomic<bool> stop{false};
    // Carries the writer's total out of the thread; it is set once, after the write loop, so it is
    // read only after the join.
    std::atomic<qint64> written{0};
    delivery.start = wallSeconds();
    std::thread writer([&] {
        qint64 done = 0;
        while (done < bytes.size() && !stop.load()) {
            // The short wait brings the loop back to check stop even when the reader takes
            // nothing; a result of 0 just tries again.
            const qint64 n = pty_.writeSome(bytes.constData() + done, std::min(kSlice, bytes.size() - done), 50);
            if (n < 0)
                break;
            done += n;
        }
        written = done;
    });
    // No real size is -1, so the first poll counts as growth and starts the stall clock.
    qint64 lastSize = -1;
    double lastGrowth = delivery.start;
    for (;;) {
        sleepSeconds(kPollS);
        const double now = wallSeconds();
        const qint64 size = fileSize(file);
        if (size != lastSize) {
            lastSize = size;
            lastGrowth = now;
        }
        if (size >= target) {
            delivery.complete = true;
            delivery.fileCompleteAt = now;
            break;
        }
        if (now - lastGrowth > stallS || now - delivery.start > deadlineS)
            break;
    }
    stop = true;
    writer.join();
    // Appended after the join, so sent_ is touched by one thread only, and holds just the accepted
    // part if the flood was cut short.
    sent_.append(bytes.constData(), written.load());
    delivery.fileBytes = fileSize(file);
    return delivery;
}

double Device::trickle(const QByteArray& bytes, double bytesPerSecond)
{
    const double start = wallSeconds();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // Due times count from the start, not from the previous byte, so delays do not add up: at
        // 6250 bytes a second, byte 6250 is due at 1 s.
        sleepUntil(start + static_cast<double>(i) / bytesPerSecond);
        if (write(bytes.constData() + i, 1, 1000) != 1)
            break;
    }
    return wallSeconds() - start;
}

std::vector<double> Device::lines(const std::vector<QByteArray>& lines, const std::string& file, double timeoutS)
{
    std::vector<double> latenciesMs;
    qint64 expected = fileSize(file);
    for (const QByteArray& line : lines) {
        sleepSeconds(kLineGapS);
        expected += line.size();
        const double sentAt = wallSeconds();
        if (write(line.constData(), line.size(), 1000) != line.size())
            break;
        while (fileSize(file) < expected && wallSeconds() - sentAt < timeoutS)
            sleepSeconds(0.00005);
        // Looks again because the wait also ends on a timeout.
        if (fileSize(file) < expected)
            break;
        latenciesMs.push_back((wallSeconds() - sentAt) * 1000);
    }
    return latenciesMs;
}

bool waitForFileSize(const std::string& file, qint64 size, double timeoutS)
{
    const double deadline = wallSeconds() + timeoutS;
    while (fileSize(file) < size) {
        if (wallSeconds() > deadline)
            return false;
        sleepSeconds(kPollS);
    }
    return true;
}

qint64 firstDifference(const std::string& file, const QByteArray& expected)
{
    QFile in(QFile::decodeName(QByteArray::fromStdString(file)));
    const QByteArray got = in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    // Bounds the comparison to the shorter side: "abc" against "abcd" matches over 3 bytes and
    // gives 3. A file that cannot be opened counts as empty.
    const qsizetype common = std::min(got.size(), expected.size());
    const auto mismatch = std::mismatch(got.cbegin(), got.cbegin() + common, expected.cbegin());
    if (mismatch.first != got.cbegin() + common)
        return mismatch.first - got.cbegin();
    return got.size() == expected.size() ? -1 : common;
}

}  // namespace bench
