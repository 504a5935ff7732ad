#include "terminal/PaneLayout.h"

#include <QFontMetrics>
#include <QTextOption>
#include <algorithm>

namespace terminal {

namespace {

// Control characters other than the tab are shown as their control pictures,
// one for one, so that caret positions stay those of the text and no control
// character can upset the layout.
QString displayText(const QString& text)
{
    QString shown = text;
    for (QChar& c : shown) {
        const char16_t code = c.unicode();
        if (code < 0x20 && code != u'\t')
            c = QChar(char16_t(0x2400 + code));
        else if (code == 0x7F)
            c = QChar(char16_t(0x2421));
    }
    return shown;
}

}  // namespace

void PaneLayout::setFont(const QFont& font, const QPaintDevice* device)
{
    cache_ = {};
    font_ = font;
    device_ = device;
    const QFontMetrics metrics(font_, device_);
    rowHeight_ = std::max(1, metrics.height());
    tabStop_ = 8 * std::max(1, metrics.horizontalAdvance(u' '));
}

void PaneLayout::setWidth(int pixels)
{
    // A margin on either side; a pane narrower than a few characters still
    // wraps into a bounded number of rows.
    const int width = std::max(pixels - 2 * kMargin, 4 * rowHeight_);
    if (width != width_)
        cache_ = {};
    width_ = width;
}

PaneLayout::Laid PaneLayout::laidOut(qsizetype block) const
{
    const qsizetype start = text_.blockStart(block);
    const qsizetype end = text_.blockEnd(block);
    Cached& slot = cache_[static_cast<size_t>(block) % kCacheSlots];
    if (slot.block != block || slot.start != start || slot.end != end || slot.revision != text_.revision()) {
        auto layout = std::make_shared<QTextLayout>(QString(), font_, device_);
        const int rows = layoutBlock(block, *layout);
        slot = {block, start, end, text_.revision(), {std::move(layout), rows}};
    }
    return slot.laid;
}

int PaneLayout::layoutBlock(qsizetype block, QTextLayout& layout) const
{
    const qsizetype start = text_.blockStart(block);
    layout.setText(displayText(text_.slice(start, text_.blockEnd(block))));
    layout.setFont(font_);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTabStopDistance(tabStop_);
    layout.setTextOption(option);
    int rows = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width_);
        line.setPosition(QPointF(0, rows * rowHeight_));
        ++rows;
    }
    layout.endLayout();
    return std::max(rows, 1);
}

RowPos PaneLayout::moved(RowPos from, qsizetype rows) const
{
    RowPos pos = clamped(from);
    while (rows > 0) {
        const int below = rowCount(pos.block) - 1 - pos.row;
        if (rows <= below) {
            pos.row += static_cast<int>(rows);
            return pos;
        }
        if (pos.block + 1 >= text_.blockCount()) {
            pos.row += below;
            return pos;
        }
        rows -= below + 1;
        pos = {pos.block + 1, 0};
    }
    while (rows < 0) {
        if (-rows <= pos.row) {
            pos.row += static_cast<int>(rows);
            return pos;
        }
        if (pos.block == 0) {
            pos.row = 0;
            return pos;
        }
        rows += pos.row + 1;
        pos.block -= 1;
        pos.row = rowCount(pos.block) - 1;
    }
    return pos;
}

std::optional<qsizetype> PaneLayout::rowsBelow(RowPos from, RowPos to, qsizetype limit) const
{
    if (to < from)
        return std::nullopt;
    qsizetype rows = -from.row;
    for (qsizetype block = from.block; block < to.block; ++block) {
        rows += rowCount(block);
        if (rows > limit)
            return std::nullopt;
    }
    rows += to.row;
    return rows <= limit ? std::optional<qsizetype>(rows) : std::nullopt;
}

RowPos PaneLayout::lastRow() const
{
    const qsizetype block = text_.blockCount() - 1;
    return {block, rowCount(block) - 1};
}

RowPos PaneLayout::rowOf(qsizetype position) const
{
    const qsizetype block = text_.blockAt(position);
    const BlockLayout laid(*this, block);
    const QTextLine line = laid.layout.lineForTextPosition(static_cast<int>(position - laid.start));
    return {block, line.isValid() ? line.lineNumber() : 0};
}

RowPos PaneLayout::clamped(RowPos pos) const
{
    if (pos.block >= text_.blockCount())
        return lastRow();
    pos.block = std::max<qsizetype>(pos.block, 0);
    pos.row = std::clamp(pos.row, 0, rowCount(pos.block) - 1);
    return pos;
}

}  // namespace terminal
