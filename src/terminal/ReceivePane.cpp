// The receive pane's text, scrolling and painting; the user's keys, mouse
// and edits are in ReceivePaneInput.cpp.
#include "terminal/ReceivePane.h"

#include "platform/FramePacer.h"
#include "terminal/ReceivePaneScrollBar.h"

#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <algorithm>
#include <climits>
#include <new>
#include <optional>
#include <utility>

namespace terminal {

ReceivePane::ReceivePane(QWidget* parent) : QAbstractScrollArea(parent), scrollBar_(new ReceivePaneScrollBar)
{
    setVerticalScrollBar(scrollBar_);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    viewport()->setCursor(Qt::IBeamCursor);
    layout_.setFont(font(), viewport());
    layout_.setWidth(viewport()->width());

    refreshTimer_.setSingleShot(true);
    refreshTimer_.setInterval(platform::FramePacer::kFrameMs);
    connect(&refreshTimer_, &QTimer::timeout, this, &ReceivePane::refresh);
    connect(&blinkTimer_, &QTimer::timeout, this, [this] {
        caretShown_ = !caretShown_;
        markStaleFrom(text_.blockAt(caret_));
        refresh();
    });
}

// --- text --------------------------------------------------------------------

void ReceivePane::appendChunk(const QString& chunk)
{
    // Only the last block grows; the blocks the chunk adds follow it.
    markStaleFrom(text_.blockCount() - 1);
    followTrim(text_.append(chunk));
    scheduleRefresh();
    emit changed();
}

void ReceivePane::appendChunk(const platform::DecodedText& chunk)
{
    followTrim(text_.append(chunk));
    scheduleRefresh();
    emit changed();
}

void ReceivePane::setText(const QString& text)
{
    try {
        text_.setText(text);
    } catch (const std::bad_alloc&) {
        return;  // no memory for it: the pane stays as it was
    }
    caret_ = anchor_ = 0;
    top_ = {};
    preferredX_ = -1;
    caretIntoView_ = true;
    markAllStale();
    scheduleRefresh();
    emit changed();
}

QString ReceivePane::text() const { return text_.text(); }

qsizetype ReceivePane::length() const { return text_.length(); }

void ReceivePane::setMemoryBudget(qsizetype bytes)
{
    const PaneText::Trimmed trimmed = text_.setMemoryBudget(bytes);
    if (trimmed.characters > 0) {
        followTrim(trimmed);
        scheduleRefresh();
        emit changed();
    }
}

qsizetype ReceivePane::memoryBytes() const { return text_.memoryBytes(); }

qsizetype ReceivePane::caretPosition() const { return caret_; }

void ReceivePane::setCaretPosition(qsizetype position)
{
    preferredX_ = -1;
    moveCaret(position, Selection::Clear);
}

void ReceivePane::followTrim(const PaneText::Trimmed& trimmed)
{
    if (trimmed.characters == 0)
        return;
    markAllStale();  // every block number moved
    // A selection that reached into what left keeps the part that stays; a
    // view that showed it starts at the new top.
    caret_ = std::max<qsizetype>(0, caret_ - trimmed.characters);
    anchor_ = std::max<qsizetype>(0, anchor_ - trimmed.characters);
    const auto moveBack = [&trimmed](RowPos pos) {
        return pos.block >= trimmed.blocks ? RowPos{pos.block - trimmed.blocks, pos.row} : RowPos{};
    };
    top_ = moveBack(top_);
    endTop_ = moveBack(endTop_);
}

// --- refresh and scrolling ---------------------------------------------------

void ReceivePane::scheduleRefresh()
{
    refreshPending_ = true;
    if (!refreshTimer_.isActive())
        refreshTimer_.start();
}

bool ReceivePane::applyPendingChanges()
{
    if (!refreshPending_)
        return false;
    refreshPending_ = false;
    const int rows = visibleRows();
    endTop_ = layout_.endTop(rows);
    if (caretIntoView_) {
        caretIntoView_ = false;
        const RowPos caretRow = layout_.rowOf(caret_);
        if (caretRow < top_)
            top_ = caretRow;
        else if (layout_.moved(top_, rows - 1) < caretRow)
            top_ = layout_.moved(caretRow, -(rows - 1));
    }
    top_ = std::min(layout_.clamped(top_), endTop_);
    syncScrollBar();
    return true;
}

void ReceivePane::refresh()
{
    applyPendingChanges();
    showView();
}

void ReceivePane::markStaleFrom(qsizetype block) { staleBlock_ = std::min(staleBlock_, std::max<qsizetype>(block, 0)); }

void ReceivePane::markAllStale() { allStale_ = true; }

void ReceivePane::showView()
{
    const RowPos shown = std::exchange(shownTop_, top_);
    const qsizetype staleBlock = std::exchange(staleBlock_, kNothingStale);
    const bool allStale = std::exchange(allStale_, false);
    QWidget* const view = viewport();
    const RowPos staleRow{staleBlock, 0};
    // Painted at once, so that no change comes between what is decided here
    // and the paint that shows it.
    if (allStale || shown.block >= text_.blockCount() || (staleBlock != kNothingStale && staleRow <= top_)) {
        view->repaint();
        return;
    }
    const int rows = visibleRows();
    const int rowHeight = layout_.rowHeight();
    QRect paint;
    if (top_ != shown) {
        // The rows above the stale ones are still right where they stay on
        // screen: they move with the view, and only what scrolls in is painted.
        const std::optional<qsizetype> down = layout_.rowsBelow(shown, top_, rows - 1);
        const std::optional<qsizetype> up = layout_.rowsBelow(top_, shown, rows - 1);
        if (!down && !up) {
            view->repaint();
            return;
        }
        const int moved = static_cast<int>((down ? *down : *up) * rowHeight);
        view->scroll(0, down ? -moved : moved);
        paint = down ? QRect(0, view->height() - moved, view->width(), moved) : QRect(0, 0, view->width(), moved);
    }
    if (staleBlock != kNothingStale) {
        if (const std::optional<qsizetype> staleFrom = layout_.rowsBelow(top_, staleRow, rows)) {
            const int y = static_cast<int>(*staleFrom * rowHeight);
            paint |= QRect(0, y, view->width(), view->height() - y);
        }
    }
    if (!paint.isEmpty())
        view->repaint(paint);
}

void ReceivePane::syncScrollBar()
{
    syncingScrollBar_ = true;
    scrollBar_->setRangeAndValue(static_cast<int>(std::min<qsizetype>(endTop_.block, INT_MAX)), visibleRows(),
                                 static_cast<int>(std::min<qsizetype>(top_.block, INT_MAX)));
    syncingScrollBar_ = false;
}

int ReceivePane::visibleRows() const { return std::max(1, viewport()->height() / layout_.rowHeight()); }

void ReceivePane::scrollByRows(qsizetype rows)
{
    applyPendingChanges();  // endTop_ must be current before it bounds the move
    top_ = std::min(layout_.moved(top_, rows), endTop_);
    syncScrollBar();
    showView();
}

void ReceivePane::scrollContentsBy(int, int)
{
    // The scroll bar counts blocks; its end stands for the view of the last row.
    if (syncingScrollBar_)
        return;
    const QScrollBar* bar = verticalScrollBar();
    top_ = bar->value() >= bar->maximum() ? endTop_ : layout_.clamped(RowPos{bar->value(), 0});
    showView();
}

void ReceivePane::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    layout_.setWidth(viewport()->width());
    caretIntoView_ = true;
    markAllStale();
    scheduleRefresh();
}

void ReceivePane::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        layout_.setFont(font(), viewport());
        layout_.setWidth(viewport()->width());
        caretIntoView_ = true;
        markAllStale();
        scheduleRefresh();
    }
}

// --- painting ----------------------------------------------------------------

void ReceivePane::paintEvent(QPaintEvent* event)
{
    // A paint that comes before the frame's refresh (an expose, a grab)
    // shows the view as it is now; the rest of the screen follows with the
    // next refresh.
    if (applyPendingChanges()) {
        markAllStale();
        scheduleRefresh();
    }
    QPainter painter(viewport());
    const QPalette& colors = palette();
    painter.fillRect(event->rect(), colors.brush(QPalette::Base));
    painter.setPen(colors.color(QPalette::Text));

    // The selection stays highlighted in the colours of the focused pane.
    QTextLayout::FormatRange selection;
    selection.format.setBackground(colors.brush(QPalette::Active, QPalette::Highlight));
    selection.format.setForeground(colors.brush(QPalette::Active, QPalette::HighlightedText));
    const qsizetype selectionFrom = std::min(caret_, anchor_);
    const qsizetype selectionTo = std::max(caret_, anchor_);
    const bool drawCaret = hasFocus() && caretShown_;
    const int rowHeight = layout_.rowHeight();
    const int height = viewport()->height();

    const RowPos top = layout_.clamped(top_);
    const int paintFrom = event->rect().top();
    const int paintTo = std::min(height, event->rect().bottom() + 1);
    int y = -top.row * rowHeight;  // where the first block's first row would stand
    for (qsizetype block = top.block; block < text_.blockCount() && y < paintTo; ++block) {
        const BlockLayout laid(layout_, block);
        if (y + laid.rows * rowHeight <= paintFrom) {
            y += laid.rows * rowHeight;
            continue;  // above what is painted
        }
        const QTextLayout& layout = laid.layout;
        const qsizetype start = laid.start;
        const qsizetype end = text_.blockEnd(block);
        QList<QTextLayout::FormatRange> selections;
        if (selectionFrom < end && selectionTo > start) {
            selection.start = static_cast<int>(std::max(selectionFrom, start) - start);
            selection.length = static_cast<int>(std::min(selectionTo, end) - start) - selection.start;
            selections.append(selection);
        }
        const QPointF origin(PaneLayout::kMargin, y);
        layout.draw(&painter, origin, selections, QRectF(event->rect()));
        if (drawCaret && caret_ >= start && caret_ <= end && text_.blockAt(caret_) == block) {
            const int inBlock = static_cast<int>(caret_ - start);
            const QTextLine line = layout.lineForTextPosition(inBlock);
            const qreal x = line.isValid() ? line.cursorToX(inBlock) : 0;
            const qreal lineY = line.isValid() ? line.y() : 0;
            painter.fillRect(QRectF(origin.x() + x, origin.y() + lineY, 1, rowHeight), colors.brush(QPalette::Text));
        }
        y += laid.rows * rowHeight;
    }
}

void ReceivePane::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    restartBlink();
    markAllStale();
    showView();
}

void ReceivePane::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    blinkTimer_.stop();
    markAllStale();
    showView();
}

void ReceivePane::restartBlink()
{
    caretShown_ = true;
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    if (flash > 0 && hasFocus())
        blinkTimer_.start(flash / 2);
    else
        blinkTimer_.stop();  // a flash time of 0 means a steady caret
}

}  // namespace terminal
