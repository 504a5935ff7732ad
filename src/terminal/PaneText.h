#pragma once
// The receive pane's text: one UTF-16 string that holds line breaks as '\n',
// and the start offset of every display block. A block is a line, or a piece
// of at most about kMaxBlockLength characters of a longer line, so that laying
// out one block stays cheap however long a line the device sends.
//
// Appending costs only the length of the chunk. CR LF, a lone LF and a lone CR
// are each stored as one '\n', also when a chunk ends between CR and LF.

#include <QString>
#include <vector>

namespace terminal {

class PaneText {
public:
    static constexpr qsizetype kMaxBlockLength = 1024;

    PaneText();

    // Appends received text; a LF that directly follows a CR that ended the
    // previous chunk belongs to that CR's line break and is dropped.
    void append(const QString& chunk);
    // Replaces the whole text. The state of the received stream (a CR last)
    // is kept, so a LF arriving next still completes that line break.
    void setText(const QString& text);
    // Replaces [from, to) by text, which may hold line breaks of any kind.
    void replace(qsizetype from, qsizetype to, const QString& text);

    const QString& text() const { return text_; }
    qsizetype length() const { return text_.size(); }
    QString mid(qsizetype from, qsizetype to) const { return text_.mid(from, to - from); }
    QChar at(qsizetype position) const { return text_.at(position); }

    // Changes whenever text already held may have changed (setText, replace);
    // an append only adds text at the end.
    quint64 revision() const { return revision_; }

    qsizetype blockCount() const { return static_cast<qsizetype>(starts_.size()); }
    qsizetype blockStart(qsizetype block) const { return starts_[static_cast<size_t>(block)]; }
    // End of the block's visible text: before its line break, if it has one.
    qsizetype blockEnd(qsizetype block) const;
    // The block that shows the caret position (the later one at a block start).
    qsizetype blockAt(qsizetype position) const;

    // Each line break form as one '\n'.
    static QString normalizeBreaks(const QString& text);

private:
    // Adds the starts of the blocks that begin in [scanFrom, scanTo), where
    // current is the start of the block that scanFrom lies in.
    void scanBlocks(qsizetype current, qsizetype scanFrom, qsizetype scanTo, std::vector<qsizetype>& out) const;
    qsizetype softSplitPoint(qsizetype blockStart, qsizetype position) const;
    bool isHardStart(qsizetype block) const;

    QString text_;
    std::vector<qsizetype> starts_;  // starts_[0] == 0; ascending
    bool streamEndsWithCR_ = false;
    quint64 revision_ = 0;
};

}  // namespace terminal
