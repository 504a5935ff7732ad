#pragma once
// The device end of the benchmark: a pty whose slave end the reader (`cat`
// or the terminal) opens, written the ways a device sends: a flood, a
// trickle of single bytes, short lines one at a time. Everything written is
// kept, to compare the reader's file with it.

#include "support/Pty.h"

#include <QByteArray>
#include <string>
#include <vector>

namespace bench {

struct Delivery {
    bool complete = false;  // the file held every byte before the deadline
    double start = 0;       // wallSeconds() at the first write
    double fileCompleteAt = 0;
    qint64 fileBytes = 0;
};

class Device {
public:
    bool isValid() const { return pty_.isValid(); }
    std::string slavePath() const { return pty_.slavePath().toStdString(); }
    const QByteArray& sent() const { return sent_; }

    // Writes `bytes` flat out while watching `file` grow until it has grown by
    // all of them; gives up when it stops growing for stallS or after deadlineS.
    Delivery flood(const QByteArray& bytes, const std::string& file, double deadlineS, double stallS);

    // One byte at a time at `bytesPerSecond`, on a fixed schedule, for as many
    // bytes as `bytes` holds. Returns the seconds it took.
    double trickle(const QByteArray& bytes, double bytesPerSecond);

    // Each line once the one before it has reached `file`, after a short gap:
    // the milliseconds from its write until `file` held it. Stops at the first
    // line that does not arrive within timeoutS.
    std::vector<double> lines(const std::vector<QByteArray>& lines, const std::string& file, double timeoutS);

private:
    qint64 write(const char* data, qint64 size, int waitMs);

    testing::Pty pty_;
    QByteArray sent_;
};

// Waits until `file` holds at least `size` bytes; false after timeoutS.
bool waitForFileSize(const std::string& file, qint64 size, double timeoutS);

// The offset of the first byte where `file` differs from `expected`
// (its length when one is a prefix of the other), or -1 when they are equal.
qint64 firstDifference(const std::string& file, const QByteArray& expected);

}  // namespace bench
