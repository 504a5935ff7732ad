#pragma once
// The daily log, one for the whole program (both views append to it): every
// received chunk goes to the file named for it, opened for append, written and
// closed each time, so that a crash loses nothing.
//
// Bytes that cannot be written (a folder that is missing, a directory or a
// FIFO where the file should be, a full disk, a write cut short) are held, in
// order, and go into the file first with the next chunk that can be written.
// The user is told once when logging stops, with the path and the system's
// reason, and once when it works again; both are notices that do not wait, so
// the receive loop goes on meanwhile.

#include "platform/Files.h"

#include <QByteArray>
#include <QString>
#include <deque>
#include <functional>
#include <span>

namespace terminal {

class DailyLog {
public:
    using Writer = std::function<platform::AppendResult(const QString& path, std::span<const QByteArrayView> pieces)>;
    using Notify = std::function<void(const QString& text)>;

    // What is held at most. Past it the oldest held bytes are dropped, so that
    // the log goes on without a gap into what follows once it can be written;
    // the user is told when that begins and, at the end, how many were lost.
    static constexpr qsizetype kHoldBudget = qsizetype(64) * 1024 * 1024;

    // Writes through the real files unless given another writer.
    explicit DailyLog(Notify notify, Writer writer = {}, qsizetype holdBudget = kHoldBudget);

    // Appends the bytes to the file at path, after whatever is held; with no
    // bytes it only tries the held ones again. Never throws: bytes that cannot
    // even be held (no memory) are counted as lost and told like a full hold.
    void append(const QString& path, const QByteArray& bytes);

    qsizetype heldBytes() const { return held_; }

private:
    platform::AppendResult write(const QString& path, std::span<const QByteArrayView> pieces);
    void writeHeld(const QString& path);
    // Holds the bytes from the given one on; only a chunk held while nothing
    // else is can have a written part.
    void hold(const QByteArray& bytes, qsizetype from);
    // Drops the oldest held bytes past the budget (what the last write left).
    void keepWithinBudget();
    // Takes the oldest count bytes out of the hold.
    void release(qsizetype count);
    // Counts bytes that could not be kept; the first loss of an outage is told.
    void lose(qint64 count, const QString& why);
    void report(const QString& path, const platform::AppendResult& result);
    void tell(const QString& text);

    Notify notify_;
    Writer writer_;
    qsizetype budget_;
    std::deque<QByteArray> pieces_;  // held, oldest first
    qsizetype frontOffset_ = 0;      // of the first piece, already written or dropped
    qsizetype held_ = 0;
    bool failing_ = false;  // told that logging stopped, not yet that it works again
    bool lossTold_ = false;
    qint64 lost_ = 0;  // since logging stopped
};

}  // namespace terminal
