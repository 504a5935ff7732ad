/*
 * Stores text as segments, and each segment as a vector of one-byte characters, a vector of
 * two-byte ones and a run table that tells which vector a position falls in. Appending fills the
 * last segment and opens another when it is full; an edit cuts out the touched segments, encodes
 * their text anew and puts the result in their place. Reading goes from position to segment, then
 * from offset to run. Running totals are kept beside the segments, so each change of a segment
 * must pass through count or Recount.
 */
#include "terminal/CompactText.h"

#include "terminal/SortedSearch.h"

#include <QLatin1StringView>
#include <algorithm>

namespace terminal {

namespace {

// The end of the Latin-1 stretch that starts at `from`. Sixteen characters
// are tested at a time, which the compiler turns into vector instructions.
qsizetype latinEnd(QStringView text, qsizetype from)
{
    // OR-ing sixteen units keeps every high bit that is set in one of them, so the result passes
    // 0xFF exactly when at least one unit does.
    const char16_t* s = text.utf16();
    const qsizetype n = text.size();
    qsizetype i = from;
    for (; i + 16 <= n; i += 16) {
        char16_t any = 0;
        for (int k = 0; k < 16; ++k)
            any |= s[i + k];
        if (any > 0xFF)
            break;
    }
    // Finds the exact end within the block that failed the test, and covers a tail of fewer than
    // sixteen characters.
    while (i < n && s[i] <= 0xFF)
        ++i;
    return i;
}

// The end of a stretch stored two bytes a character from `from`: it goes on
// until a Latin-1 stretch long enough for a run of its own begins.
qsizetype wideEnd(QStringView text, qsizetype from)
{
    // Counts the Latin-1 characters since the last wide one. With three wide characters and then
    // eight Latin-1 ones from 0, the count reaches 8 at i = 10 and the end is 10 + 1 - 8 = 3.
    qsizetype latin = 0;
    for (qsizetype i = from; i < text.size(); ++i) {
        if (text[i].unicode() > 0xFF)
            latin = 0;
        else if (++latin == CompactText::kMinLatinRun)
            return i + 1 - latin;
    }
    return text.size();
}

}  // namespace

// --- one segment -------------------------------------------------------------

size_t CompactText::Segment::runAt(qsizetype offset) const
{
    return lastAtOrBefore(runs, offset, [](const Run& run) { return run.start; });
}

char16_t CompactText::Segment::at(qsizetype offset) const
{
    // For a run with start 10 and widesBefore 4, offset 12 is wide[4 + 12 - 10] = wide[6] if the
    // run is wide, else latin[12 - 4] = latin[8].
    const size_t r = runAt(offset);
    const Run& run = runs[r];
    if (isWide(r))
        return wide[size_t(run.widesBefore + offset - run.start)];
    // The step through uint8_t matters where char is signed: 0xE9 would otherwise widen to 0xFFE9.
    return char16_t(uint8_t(latin[size_t(offset - run.widesBefore)]));
}

void CompactText::Segment::appendTo(QString& out, qsizetype from, qsizetype to) const
{
    // Copies one run's share per turn. Since from moves on by n, it stands at the start of the
    // next run whenever the loop goes on.
    for (size_t r = runAt(from); from < to; ++r) {
        const Run& run = runs[r];
        const qsizetype runEnd = r + 1 < runs.size() ? runs[r + 1].start : length();
        const qsizetype n = std::min(to, runEnd) - from;
        if (isWide(r))
            out.append(QStringView(wide.data() + run.widesBefore + (from - run.start), n));
        else
            out.append(QLatin1StringView(latin.data() + (from - run.widesBefore), n));
        from += n;
    }
}

void CompactText::Segment::append(QStringView text)
{
    for (qsizetype p = 0; p < text.size();) {
        const qsizetype latinTo = latinEnd(text, p);
        // A Latin-1 stretch of any length joins an open Latin-1 run or begins an empty segment, as
        // neither breaks up a wide run. After a wide run it needs kMinLatinRun characters: seven
        // stay wide, eight get their own run.
        const bool latinRunOpen = !runs.empty() && !isWide(runs.size() - 1);
        if (latinTo > p && (runs.empty() || latinRunOpen || latinTo - p >= kMinLatinRun)) {
            appendRun(text.sliced(p, latinTo - p), Encoding::Latin1);
            p = latinTo;
        } else {
            // This moves at least one character on: the text at p is either wide or a Latin-1
            // stretch too short to stop wideEnd, so the loop ends.
            const qsizetype wideTo = wideEnd(text, p);
            appendRun(text.sliced(p, wideTo - p), Encoding::Wide);
            p = wideTo;
        }
    }
}

void CompactText::Segment::continueRun(Encoding encoding)
{
    // Must run before the characters are stored, because the new run records the lengths as they
    // stand at its start. A segment holds at most 32768 characters, so both numbers fit 16 bits.
    // The kind itself is stored for the first run only; isWide derives the others from whether
    // their index is odd, which is why two neighbouring runs may never be of one kind.
    const bool asWide = encoding == Encoding::Wide;
    if (runs.empty())
        firstWide = asWide;
    if (runs.empty() || isWide(runs.size() - 1) != asWide)
        runs.push_back({uint16_t(length()), uint16_t(wide.size())});
}

void CompactText::Segment::appendLatin1(QByteArrayView text)
{
    continueRun(Encoding::Latin1);
    latin.insert(latin.end(), text.begin(), text.end());
}

void CompactText::Segment::appendRun(QStringView text, Encoding encoding)
{
    continueRun(encoding);
    if (encoding == Encoding::Wide) {
        wide.insert(wide.end(), text.utf16(), text.utf16() + text.size());
        return;
    }
    // The caller vouches that each character is at most 0xFF; the narrowing below would cut off
    // the upper byte of any other.
    const size_t old = latin.size();
    latin.resize(old + size_t(text.size()));
    char* out = latin.data() + old;
    const char16_t* in = text.utf16();
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = char(in[i]);
}

void CompactText::Segment::truncate(qsizetype newLength) noexcept
{
    // Afterwards the last run left is the one the cut falls in, and no run is empty.
    while (!runs.empty() && runs.back().start >= newLength)
        runs.pop_back();
    if (runs.empty()) {
        latin.clear();
        wide.clear();
        return;
    }
    const Run& last = runs.back();
    // Cutting at 12 in a run with start 10 and widesBefore 4 leaves 4 + 2 = 6 wide and 6 Latin-1
    // characters if it is wide, else 4 and 8. Both vectors only get shorter, so nothing is
    // allocated.
    const qsizetype wides = isWide(runs.size() - 1) ? last.widesBefore + (newLength - last.start) : last.widesBefore;
    wide.resize(size_t(wides));
    latin.resize(size_t(newLength - wides));
}

void CompactText::Segment::shrink()
{
    latin.shrink_to_fit();
    wide.shrink_to_fit();
    runs.shrink_to_fit();
}

// --- the whole text ----------------------------------------------------------

// Keeps the totals right however a change of one segment ends.
class CompactText::Recount {
public:
    // Takes the segment out of the totals at its old size; the destructor adds it at its new one,
    // also when an exception ends the change. The segment is held by reference, so segments_ must
    // not reallocate while a Recount lives.
    Recount(CompactText& text, const Segment& segment) : text_(text), segment_(segment) { text_.count(segment_, -1); }
    ~Recount() { text_.count(segment_, 1); }
    Recount(const Recount&) = delete;
    Recount& operator=(const Recount&) = delete;

private:
    CompactText& text_;
    const Segment& segment_;
};

void CompactText::count(const Segment& segment, int sign) noexcept
{
    stored_ += sign * segment.length();
    wide_ += sign * qsizetype(segment.wide.size());
    runs_ += sign * qsizetype(segment.runs.size());
}

size_t CompactText::segmentAt(qsizetype position) const
{
    return lastAtOrBefore(segments_, position, [](const Segment& s) { return s.start; });
}

char16_t CompactText::at(qsizetype position) const
{
    const Segment& segment = segments_[segmentAt(position)];
    return segment.at(position - segment.start);
}

QString CompactText::slice(qsizetype from, qsizetype to) const
{
    QString out;
    // Returns before any search, so an empty range is fine even when there are no segments.
    if (from >= to)
        return out;
    out.reserve(to - from);
    for (size_t s = segmentAt(from); s < segments_.size() && segments_[s].start < to; ++s) {
        const Segment& segment = segments_[s];
        segment.appendTo(out, std::max(from, segment.start) - segment.start,
                         std::min(to, segment.end()) - segment.start);
    }
    return out;
}

template <typename View, typename Add>
void CompactText::appendInSegments(View text, Add add)
{
    while (!text.isEmpty()) {
        // Appending 40000 characters to an empty text fills one segment with 32768 and puts 7232
        // in a second.
        if (segments_.empty() || segments_.back().length() == kSegmentLength) {
            if (!segments_.empty()) {
                const Recount recount(*this, segments_.back());
                segments_.back().shrink();  // full: give back what it will not use
            }
            Segment fresh;
            // The start has to be read before push_back, while length() still ends at the previous
            // segment.
            fresh.start = length();
            fresh.latin.reserve(size_t(kSegmentLength));
            segments_.push_back(std::move(fresh));
        }
        Segment& segment = segments_.back();
        const qsizetype take = std::min(text.size(), kSegmentLength - segment.length());
        const Recount recount(*this, segment);
        add(segment, text.first(take));
        text = text.sliced(take);
    }
}

void CompactText::append(QStringView text)
{
    appendInSegments(text, [](Segment& segment, QStringView piece) { segment.append(piece); });
}

void CompactText::appendLatin1(QByteArrayView text)
{
    appendInSegments(text, [](Segment& segment, QByteArrayView piece) { segment.appendLatin1(piece); });
}

void CompactText::appendWide(QStringView text)
{
    appendInSegments(text,
                     [](Segment& segment, QStringView piece) { segment.appendRun(piece, Segment::Encoding::Wide); });
}

std::vector<CompactText::Segment> CompactText::encode(QStringView text, qsizetype start)
{
    // Rounds up, so that no part passes kSegmentLength: 40000 characters give two parts, [0,
    // 20000) and [20000, 40000). Empty text gives no parts and so no segments.
    const qsizetype parts = (text.size() + kSegmentLength - 1) / kSegmentLength;
    std::vector<Segment> segments(static_cast<size_t>(parts));
    for (qsizetype i = 0; i < parts; ++i) {
        const qsizetype from = text.size() * i / parts;
        const qsizetype to = text.size() * (i + 1) / parts;
        Segment& segment = segments[size_t(i)];
        segment.start = start + from;
        segment.latin.reserve(size_t(to - from));
        segment.append(text.sliced(from, to - from));
        segment.shrink();
    }
    return segments;
}

CompactText::Edit CompactText::prepareReplace(qsizetype from, qsizetype to, QStringView text)
{
    // The segments that hold [from, to) are encoded anew with the edit made;
    // those after it only move.
    Edit edit;
    if (!segments_.empty()) {
        edit.first = segmentAt(from);
        // An insertion (from == to) still takes in one segment, the one segmentAt gives for the
        // position.
        edit.end = (to > from ? segmentAt(to - 1) : edit.first) + 1;
    }
    // After removeFront the first segment may start below 0. Beginning at 0 instead leaves its
    // unused characters out of the new encoding.
    const qsizetype regionStart = segments_.empty() ? 0 : std::max<qsizetype>(0, segments_[edit.first].start);
    const qsizetype regionEnd = segments_.empty() ? 0 : segments_[edit.end - 1].end();
    QString region = slice(regionStart, from);
    region.append(text);
    region.append(slice(to, regionEnd));
    edit.fresh = encode(region, regionStart);
    edit.delta = text.size() - (to - from);
    segments_.reserve(segments_.size() + edit.fresh.size());  // so that commit does not allocate
    return edit;
}

void CompactText::commit(Edit&& edit) noexcept
{
    // The indices in edit refer to the old layout, so moving and uncounting come before the erase.
    // The fresh segments are counted before they are moved from, while they still have their
    // lengths.
    for (size_t s = edit.end; s < segments_.size(); ++s)
        segments_[s].start += edit.delta;
    for (size_t s = edit.first; s < edit.end; ++s)
        count(segments_[s], -1);
    for (const Segment& segment : edit.fresh)
        count(segment, 1);
    const auto begin = segments_.begin();
    const auto at = segments_.erase(begin + std::ptrdiff_t(edit.first), begin + std::ptrdiff_t(edit.end));
    segments_.insert(at, std::make_move_iterator(edit.fresh.begin()), std::make_move_iterator(edit.fresh.end()));
}

void CompactText::replace(qsizetype from, qsizetype to, QStringView text) { commit(prepareReplace(from, to, text)); }

void CompactText::removeFront(qsizetype count) noexcept
{
    if (count >= length()) {
        clear();
        return;
    }
    // Dropping 40000 from two full segments removes the first and leaves the second starting at
    // 32768 - 40000 = -7232: its first 7232 characters stay stored and counted but lie below
    // position 0.
    const auto firstKept =
        std::find_if(segments_.begin(), segments_.end(), [count](const Segment& s) { return s.end() > count; });
    for (auto it = segments_.begin(); it != firstKept; ++it)
        this->count(*it, -1);
    segments_.erase(segments_.begin(), firstKept);
    for (Segment& segment : segments_)
        segment.start -= count;
}

void CompactText::truncate(qsizetype newLength) noexcept
{
    while (!segments_.empty() && segments_.back().start >= newLength) {
        count(segments_.back(), -1);
        segments_.pop_back();
    }
    // With a start below 0 the cut is deeper into the segment than newLength: -7232 and a
    // newLength of 100 keep 7332 characters of it.
    if (!segments_.empty() && segments_.back().end() > newLength) {
        Segment& segment = segments_.back();
        const Recount recount(*this, segment);
        segment.truncate(newLength - segment.start);
    }
}

void CompactText::clear() noexcept
{
    // The swap gives the memory back at once; vector::clear would keep the capacity.
    std::vector<Segment>().swap(segments_);
    stored_ = wide_ = runs_ = 0;
}

qsizetype CompactText::memoryBytes() const
{
    qsizetype bytes = qsizetype(segments_.capacity() * sizeof(Segment));
    for (const Segment& segment : segments_)
        bytes += qsizetype(segment.latin.capacity() + segment.wide.capacity() * sizeof(char16_t) +
                           segment.runs.capacity() * sizeof(Run));
    return bytes;
}

}  // namespace terminal
