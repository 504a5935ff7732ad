#pragma once
// A long UTF-16 text kept compactly: in segments of at most kSegmentLength
// characters, each a series of runs that alternate between one byte per
// character (Latin-1) and two (anything else). ASCII text so costs about one
// byte per character, and Chinese text two.
//
// Appending costs only the appended text. An edit rewrites only the segments
// it touches, and dropping the front drops whole segments: what is left of
// the first one stays in place, unused, until that segment goes too.
//
// An allocation that fails surfaces as std::bad_alloc: an edit then leaves
// the text as it was, an append may have added part of its text, which
// truncate takes away again.

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <vector>

namespace terminal {

class CompactText {
public:
    static constexpr qsizetype kSegmentLength = 32768;
    // A stretch of Latin-1 characters shorter than this between other
    // characters stays two bytes a character: a run of its own costs two run
    // entries of four bytes each.
    static constexpr qsizetype kMinLatinRun = 8;

    qsizetype length() const { return segments_.empty() ? 0 : segments_.back().end(); }
    char16_t at(qsizetype position) const;
    QString slice(qsizetype from, qsizetype to) const;

    void append(QStringView text);
    // The same for text already sorted into kinds, stored as it comes without
    // a look at its characters: bytes one a character (Latin-1), UTF-16 two.
    void appendLatin1(QByteArrayView text);
    void appendWide(QStringView text);
    // Replaces [from, to) by text.
    void replace(qsizetype from, qsizetype to, QStringView text);
    // The same in two steps, so that an edit of several structures can do
    // everything that allocates first: prepare may throw and changes
    // nothing; commit never throws. Nothing may change in between.
    struct Edit;
    Edit prepareReplace(qsizetype from, qsizetype to, QStringView text);
    void commit(Edit&& edit) noexcept;
    // Drops the first `count` characters; position `count` becomes 0.
    void removeFront(qsizetype count) noexcept;
    // Drops everything from `length` on (used to undo a failed append).
    void truncate(qsizetype length) noexcept;
    void clear() noexcept;

    // What the stored characters and runs take: one byte per Latin-1
    // character, two per other character, four per run (in O(1)).
    qsizetype contentBytes() const { return stored_ + wide_ + qsizetype(sizeof(Run)) * runs_; }
    // Everything allocated, spare capacity included (in O(segments)).
    qsizetype memoryBytes() const;

private:
    // A run starts at `start` within its segment; `widesBefore` of the
    // segment's characters before it are two-byte ones.
    struct Run {
        uint16_t start;
        uint16_t widesBefore;
    };
    struct Segment {
        qsizetype start = 0;     // position of its first character; below 0 for unused ones in front
        bool firstWide = false;  // runs alternate kinds, starting with this one
        std::vector<char> latin;
        std::vector<char16_t> wide;
        std::vector<Run> runs;

        qsizetype length() const { return qsizetype(latin.size() + wide.size()); }
        qsizetype end() const { return start + length(); }
        bool isWide(size_t run) const { return firstWide != bool(run & 1); }
        size_t runAt(qsizetype offset) const;
        char16_t at(qsizetype offset) const;
        // Appends [from, to) of the segment's text to out.
        void appendTo(QString& out, qsizetype from, qsizetype to) const;
        // Appends text that fits; encodes each stretch as Latin-1 or wide.
        void append(QStringView text);
        enum class Encoding { Latin1, Wide };
        void appendRun(QStringView text, Encoding encoding);
        void appendLatin1(QByteArrayView text);
        // A new run unless the last one is of this kind.
        void continueRun(Encoding encoding);
        void truncate(qsizetype length) noexcept;
        void shrink();
    };

    class Recount;
    friend struct Edit;

    // Appends text segment by segment, each piece by add(segment, piece).
    template <typename View, typename Add>
    void appendInSegments(View text, Add add);
    // The segment that holds the position (the last one at the end).
    size_t segmentAt(qsizetype position) const;
    // Segments holding `text`, from position `start` on, filled evenly.
    static std::vector<Segment> encode(QStringView text, qsizetype start);
    void count(const Segment& segment, int sign) noexcept;

    std::vector<Segment> segments_;  // ascending by start; none empty
    qsizetype stored_ = 0;           // characters in all segments, unused ones included
    qsizetype wide_ = 0;
    qsizetype runs_ = 0;
};

struct CompactText::Edit {
    size_t first = 0;  // segments [first, end) give way to `fresh`
    size_t end = 0;
    std::vector<Segment> fresh;
    qsizetype delta = 0;  // how far the segments after them move
};

}  // namespace terminal
