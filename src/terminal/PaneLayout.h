#pragma once
// Wrapping of the receive pane's blocks into rows of the pane's width. Only
// the blocks asked for are laid out, so the cost of a paint or a scroll step
// follows what is on screen, never the length of the history. Recently laid
// out blocks are kept while their text stays the same: one frame asks for the
// same blocks several times (scroll position, caret row, paint).

#include "terminal/PaneText.h"

#include <QFont>
#include <QTextLayout>
#include <array>
#include <memory>
#include <optional>

class QPaintDevice;

namespace terminal {

// One row on screen: a row of a wrapped block.
struct RowPos {
    qsizetype block = 0;
    int row = 0;
    friend auto operator<=>(const RowPos&, const RowPos&) = default;
};

class PaneLayout {
public:
    static constexpr int kMargin = 2;  // pixels left of the text

    explicit PaneLayout(const PaneText& text) : text_(text) {}

    void setFont(const QFont& font, const QPaintDevice* device);
    void setWidth(int pixels);
    int rowHeight() const { return rowHeight_; }
    const QFont& font() const { return font_; }
    const QPaintDevice* device() const { return device_; }
    const PaneText& text() const { return text_; }

    // A block laid out into rows (at least one).
    struct Laid {
        std::shared_ptr<const QTextLayout> layout;
        int rows = 1;
    };
    Laid laidOut(qsizetype block) const;
    int rowCount(qsizetype block) const { return laidOut(block).rows; }

    // The row `rows` rows after (or, negative, before) `from`, kept within the text.
    RowPos moved(RowPos from, qsizetype rows) const;
    RowPos lastRow() const;
    // The row that shows the caret at this position.
    RowPos rowOf(qsizetype position) const;
    // How many rows `to` lies below `from`, when that is at most `limit`;
    // nothing when it lies farther below, or above.
    std::optional<qsizetype> rowsBelow(RowPos from, RowPos to, qsizetype limit) const;
    // The first row of a view `visibleRows` high whose last row is the text's last.
    RowPos endTop(int visibleRows) const { return moved(lastRow(), -(visibleRows - 1)); }
    // A row clamped to the text as it is now (after blocks went away, say).
    RowPos clamped(RowPos pos) const;

private:
    // Lays the block out into rows; returns how many (at least one).
    int layoutBlock(qsizetype block, QTextLayout& layout) const;

    // One slot per block number modulo the size, which is more rows than a
    // screen shows.
    struct Cached {
        qsizetype block = -1;
        qsizetype start = 0;
        qsizetype end = 0;
        quint64 revision = 0;
        Laid laid;
    };
    static constexpr size_t kCacheSlots = 128;

    const PaneText& text_;
    mutable std::array<Cached, kCacheSlots> cache_;
    QFont font_;
    const QPaintDevice* device_ = nullptr;
    int rowHeight_ = 1;
    int width_ = 100;
    qreal tabStop_ = 64;
};

// One block laid out, for painting, hit tests and caret moves.
struct BlockLayout {
    BlockLayout(const PaneLayout& pane, qsizetype block)
        : laid(pane.laidOut(block)), layout(*laid.layout), start(pane.text().blockStart(block)), rows(laid.rows)
    {}
    PaneLayout::Laid laid;  // keeps the layout while this lives
    const QTextLayout& layout;
    qsizetype start;
    int rows;
};

}  // namespace terminal
