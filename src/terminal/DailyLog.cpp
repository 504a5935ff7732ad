/*
 * Writes received chunks to a file and keeps what could not be written for a later try. With
 * nothing held, a chunk goes straight to the writer and only its unwritten rest is held; otherwise
 * it joins the end of the hold and the whole hold is tried, which keeps the bytes in order. The
 * hold is then cut back to its budget, oldest bytes first. The flags failing_ and lossTold_ limit
 * the notices to one of each kind per outage, and report clears them once a write succeeds and the
 * hold is empty.
 */
#include "terminal/DailyLog.h"

#include "platform/SystemReason.h"

#include <cerrno>
#include <new>
#include <vector>

namespace terminal {

namespace {

// Small chunks are held together in pieces of up to this size, so that a
// trickle of two-byte chunks does not cost a piece each.
constexpr qsizetype kPieceSize = 1024 * 1024;

QString outOfMemory() { return platform::systemReason(ENOMEM); }

// Whole megabytes, rounded down: a budget of 1.5 MB reads as 1 MB.
QString megabytes(qsizetype bytes) { return QStringLiteral("%1 MB").arg(bytes / (1024 * 1024)); }

}  // namespace

DailyLog::DailyLog(Notify notify, Writer writer, qsizetype holdBudget)
    : notify_(std::move(notify)), writer_(std::move(writer)), budget_(holdBudget)
{
    if (!writer_) {
        writer_ = [](const QString& path, std::span<const QByteArrayView> pieces) {
            return platform::appendToFile(path, pieces);
        };
    }
}

void DailyLog::append(const QString& path, const QByteArray& bytes)
{
    try {
        if (held_ == 0) {
            if (bytes.isEmpty())
                return;
            const QByteArrayView whole(bytes);
            const platform::AppendResult result = write(path, std::span(&whole, 1));
            report(path, result);
            if (result.written < bytes.size())
                hold(bytes, result.written);
        } else {
            if (!bytes.isEmpty())
                hold(bytes, 0);
            writeHeld(path);
        }
        // Comes after the write, so the hold may pass the budget for one attempt; trimming first
        // would drop bytes that this write could have put in the file.
        keepWithinBudget();
    } catch (const std::bad_alloc&) {
        // Only the texts for the user can fail here; what was held stays held.
    }
}

platform::AppendResult DailyLog::write(const QString& path, std::span<const QByteArrayView> pieces)
{
    try {
        return writer_(path, pieces);
    } catch (const std::bad_alloc&) {
        // Zero written makes the callers keep all of the bytes, and the failure text goes to the
        // user like a disk error.
        return {0, outOfMemory()};
    }
}

void DailyLog::writeHeld(const QString& path)
{
    if (pieces_.empty())
        return;
    platform::AppendResult result;
    try {
        std::vector<QByteArrayView> views;
        views.reserve(pieces_.size());
        for (const QByteArray& piece : pieces_)
            views.emplace_back(piece);
        // The start of the first piece may be in the file already, or dropped; sending it again
        // would repeat bytes.
        views.front() = views.front().sliced(frontOffset_);
        result = write(path, views);
    } catch (const std::bad_alloc&) {
        result = {0, outOfMemory()};
    }
    // Must come before report, which takes the outage as over only when held_ is 0.
    release(result.written);
    report(path, result);
}

void DailyLog::hold(const QByteArray& bytes, qsizetype from)
{
    Q_ASSERT(from == 0 || pieces_.empty());
    // Of a chunk of 100 bytes with 40 written, the whole chunk is kept with frontOffset_ at 40,
    // and held_ grows by 60.
    const qsizetype size = bytes.size() - from;
    try {
        if (pieces_.empty()) {
            pieces_.push_back(bytes);  // shares the chunk's bytes, no copy
            frontOffset_ = from;
        } else if (pieces_.back().size() + size <= kPieceSize) {
            // QByteArray detaches before it grows, so a caller's chunk that shares these bytes
            // does not change.
            pieces_.back().append(bytes);
        } else {
            pieces_.push_back(bytes);
        }
    } catch (const std::bad_alloc&) {
        lose(size, outOfMemory());
        return;
    }
    held_ += size;
}

void DailyLog::keepWithinBudget()
{
    if (held_ <= budget_)
        return;
    const qsizetype excess = held_ - budget_;
    release(excess);
    lose(excess, QStringLiteral("%1 wait to be written").arg(megabytes(budget_)));
}

void DailyLog::release(qsizetype count)
{
    while (count > 0 && !pieces_.empty()) {
        // With 60 bytes left in the front piece, a count of 70 removes the piece and moves the
        // offset 10 into the next. A count of exactly 60 removes it too, so the offset never rests
        // at a piece's end.
        const qsizetype frontLeft = pieces_.front().size() - frontOffset_;
        if (count < frontLeft) {
            frontOffset_ += count;
            held_ -= count;
            return;
        }
        pieces_.pop_front();
        frontOffset_ = 0;
        held_ -= frontLeft;
        count -= frontLeft;
    }
}

void DailyLog::lose(qint64 count, const QString& why)
{
    // Counts every loss, though only the first of an outage is told; report gives the sum at the
    // end.
    lost_ += count;
    if (lossTold_)
        return;
    lossTold_ = true;
    tell(QStringLiteral("No more received bytes can be kept for the daily log (%1): from now on some are lost "
                        "until it can be written again, and how many is told then.")
             .arg(why));
}

void DailyLog::report(const QString& path, const platform::AppendResult& result)
{
    if (!result) {
        if (!failing_) {
            failing_ = true;
            tell(QStringLiteral(
                     "Cannot write to the daily log %1: %2.\nWhat arrives is still shown, and kept (up to %3) "
                     "to be written to the log once it can be written again.")
                     .arg(path, result.failure, megabytes(budget_)));
        }
        return;
    }
    // Stays silent in normal running, and also while held bytes remain.
    if (!failing_ || held_ > 0)
        return;
    failing_ = false;
    lossTold_ = false;
    if (lost_ == 0) {
        tell(
            QStringLiteral("The daily log %1 can be written again; everything received meanwhile is in it.").arg(path));
    } else {
        tell(QStringLiteral("The daily log %1 can be written again. %2 bytes received meanwhile could not be kept "
                            "and are missing from it; the rest is in it.")
                 .arg(path)
                 .arg(lost_));
    }
    lost_ = 0;
}

void DailyLog::tell(const QString& text)
{
    // Calling an empty std::function would throw, so a log without a notifier just says nothing.
    if (notify_)
        notify_(text);
}

}  // namespace terminal
