// The receive pane's text, scrolling and painting; the user's keys, mouse
// and edits are in ReceivePaneInput.cpp.
#include "terminal/ReceivePane.h"

#include "platform/FramePacer.h"

#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <algorithm>
#include <climits>
#include <new>

namespace terminal {

ReceivePane::ReceivePane(QWidget* parent) : QAbstractScrollArea(parent)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    viewport()->setCursor(Qt::IBeamCursor);
    layout_.setFont(font(), viewport());
    layout_.setWidth(viewport()->width());

    refreshTimer_.setSingleShot(true);
    refreshTimer_.setInterval(platform::FramePacer::kFrameMs);
    connect(&refreshTimer_, &QTimer::timeout, this, [this] {
        if (applyPendingChanges())
            viewport()->update();
    });
    connect(&blinkTimer_, &QTimer::timeout, this, [this] {
        caretShown_ = !caretShown_;
        viewport()->update();
    });
}

// --- text --------------------------------------------------------------------

void ReceivePane::appendChunk(const QString& chunk)
{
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

void ReceivePane::syncScrollBar()
{
    QScrollBar* bar = verticalScrollBar();
    syncingScrollBar_ = true;
    bar->setRange(0, static_cast<int>(std::min<qsizetype>(endTop_.block, INT_MAX)));
    bar->setPageStep(visibleRows());
    bar->setSingleStep(1);
    bar->setValue(static_cast<int>(std::min<qsizetype>(top_.block, INT_MAX)));
    syncingScrollBar_ = false;
}

int ReceivePane::visibleRows() const { return std::max(1, viewport()->height() / layout_.rowHeight()); }

void ReceivePane::scrollByRows(qsizetype rows)
{
    applyPendingChanges();  // endTop_ must be current before it bounds the move
    top_ = std::min(layout_.moved(top_, rows), endTop_);
    syncScrollBar();
    viewport()->update();
}

void ReceivePane::scrollContentsBy(int, int)
{
    // The scroll bar counts blocks; its end stands for the view of the last row.
    if (syncingScrollBar_)
        return;
    const QScrollBar* bar = verticalScrollBar();
    top_ = bar->value() >= bar->maximum() ? endTop_ : layout_.clamped(RowPos{bar->value(), 0});
    viewport()->update();
}

void ReceivePane::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    layout_.setWidth(viewport()->width());
    caretIntoView_ = true;
    scheduleRefresh();
}

void ReceivePane::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        layout_.setFont(font(), viewport());
        layout_.setWidth(viewport()->width());
        caretIntoView_ = true;
        scheduleRefresh();
    }
}

// --- painting ----------------------------------------------------------------

void ReceivePane::paintEvent(QPaintEvent* event)
{
    applyPendingChanges();  // a paint never shows a stale scroll position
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
    int y = -top.row * rowHeight;  // where the first block's first row would stand
    for (qsizetype block = top.block; block < text_.blockCount() && y < height; ++block) {
        const BlockLayout laid(layout_, block);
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
    viewport()->update();
}

void ReceivePane::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    blinkTimer_.stop();
    viewport()->update();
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
