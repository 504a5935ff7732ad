#pragma once
// The receive pane's text, with line breaks held as '\n', and the start of
// every display block. A block is a line, or a piece of at most about
// kMaxBlockLength characters of a longer line, so that laying out one block
// stays cheap however long a line the device sends.
//
// Appending costs only the length of the chunk. CR LF, a lone LF and a lone
// CR are each stored as one '\n', also when a chunk ends between CR and LF.
// The text is stored compactly (CompactText: about a byte per character of
// ASCII) and the block starts at two bytes each (BlockIndex).
//
// Its memory has a ceiling: once text and index take more than the budget,
// the oldest whole lines leave the top until three quarters of it are left,
// but the newest quarter-budget characters always stay (a character never
// takes four bytes here, so the two rules never clash). A single line longer
// than that loses its oldest pieces instead. The default budget, 256 MiB,
// thus keeps at least the newest 64 Mi characters, and about 190 million of
// ASCII text lines; a trim comes once per 64 MiB received.

#include "platform/DecodedText.h"
#include "terminal/BlockIndex.h"
#include "terminal/CompactText.h"

#include <QByteArrayView>
#include <QChar>
#include <QString>
#include <QStringView>
#include <vector>

namespace terminal {

class PaneText {
public:
    static constexpr qsizetype kMaxBlockLength = 1024;
    static constexpr qsizetype kDefaultMemoryBudget = 256LL * 1024 * 1024;

    // What left the top: positions and block numbers after it moved back by these.
    struct Trimmed {
        qsizetype characters = 0;
        qsizetype blocks = 0;
    };

    // Appends received text; a LF that directly follows a CR that ended the
    // previous chunk belongs to that CR's line break and is dropped. When
    // memory for it cannot be had, the chunk is left out and the text stays
    // as it was.
    Trimmed append(const QString& chunk);
    // The same for text as the decoder left it: its ASCII runs go into the
    // store as the bytes they are, its UTF-16 runs as they are.
    Trimmed append(const platform::DecodedText& chunk);
    // Replaces the whole text. The state of the received stream (a CR last)
    // is kept, so a LF arriving next still completes that line break.
    Trimmed setText(const QString& text);
    // Replaces [from, to) by text, which may hold line breaks of any kind.
    // setText and replace change nothing when they throw std::bad_alloc.
    Trimmed replace(qsizetype from, qsizetype to, const QString& text);

    QString text() const { return text_.slice(0, text_.length()); }
    qsizetype length() const { return text_.length(); }
    QString slice(qsizetype from, qsizetype to) const { return text_.slice(from, to); }
    QChar at(qsizetype position) const { return QChar(text_.at(position)); }

    // Changes whenever text already held may have changed or moved (setText,
    // replace, a trim); an append that trims nothing only adds at the end.
    quint64 revision() const { return revision_; }

    qsizetype blockCount() const { return blocks_.count(); }
    qsizetype blockStart(qsizetype block) const { return blocks_.start(block); }
    // End of the block's visible text: before its line break, if it has one.
    qsizetype blockEnd(qsizetype block) const;
    // The block that shows the caret position (the later one at a block start).
    qsizetype blockAt(qsizetype position) const { return blocks_.blockAt(position); }

    Trimmed setMemoryBudget(qsizetype bytes);
    qsizetype memoryBudget() const { return budget_; }
    // What text and index have allocated.
    qsizetype memoryBytes() const { return text_.memoryBytes() + blocks_.memoryBytes(); }

    // Each line break form as one '\n'.
    static QString normalizeBreaks(const QString& text);

private:
    // Appends a chunk whose last character is `last`: appendRuns(afterCR)
    // hands each of its runs to appendRun in turn.
    template <typename AppendRuns>
    Trimmed appendChunk(QChar last, AppendRuns appendRuns);
    // Appends a run with its line breaks made '\n', store(piece) putting
    // each piece into the store; afterCR tells whether the text so far ends
    // with a CR, whose break a LF at the start of the run completes.
    template <typename View, typename Store>
    void appendRun(View run, bool& afterCR, Store store);
    // A piece without CRs that store(piece) has put at position `at`: the
    // blocks that begin in it.
    template <typename View>
    void addBlocksOf(View piece, qsizetype at);
    // Adds the starts of the blocks that begin in [scanFrom, scanTo), where
    // current is the start of the block that scanFrom lies in. `window`
    // holds the text from `windowStart` to at least scanTo.
    void scanBlocks(QStringView window, qsizetype windowStart, qsizetype current, qsizetype scanFrom, qsizetype scanTo,
                    std::vector<qsizetype>& out) const;
    bool isHardStart(qsizetype block) const;
    // What text and index hold, in O(1).
    qsizetype contentBytes() const { return text_.contentBytes() + 2 * blocks_.count(); }
    Trimmed keepWithinBudget() noexcept;
    // Where a trim that should leave from about `target` on cuts.
    qsizetype trimCut(qsizetype target) const noexcept;

    CompactText text_;
    BlockIndex blocks_;
    qsizetype budget_ = kDefaultMemoryBudget;
    bool streamEndsWithCR_ = false;
    quint64 revision_ = 0;
};

}  // namespace terminal
