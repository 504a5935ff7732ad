// The receive pane's caret, selection and the user's keys, mouse and edits.
#include "terminal/ReceivePane.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <new>

namespace terminal {

namespace {

enum class Step {
    PreviousChar,
    NextChar,
    PreviousRow,
    NextRow,
    PreviousPage,
    NextPage,
    RowStart,
    RowEnd,
    TextStart,
    TextEnd
};

struct MoveKey {
    QKeySequence::StandardKey move;
    QKeySequence::StandardKey select;
    Step step;
};

constexpr MoveKey kMoveKeys[] = {
    {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar, Step::PreviousChar},
    {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar, Step::NextChar},
    {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine, Step::PreviousRow},
    {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine, Step::NextRow},
    {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage, Step::PreviousPage},
    {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage, Step::NextPage},
    {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine, Step::RowStart},
    {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine, Step::RowEnd},
    {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument, Step::TextStart},
    {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument, Step::TextEnd},
};

// The caret position at the end of a row, within its block. A wrapped row
// ends before the blank it wrapped at, so the caret stays on that row.
int rowEnd(const QTextLayout& layout, int row)
{
    const QTextLine line = layout.lineAt(row);
    const int end = line.textStart() + line.textLength();
    return row + 1 < layout.lineCount() && end > line.textStart() ? end - 1 : end;
}

// The caret positions one character on and one back; a surrogate pair is one character.
qsizetype nextPosition(const PaneText& text, qsizetype position)
{
    const bool pair =
        position + 1 < text.length() && text.at(position).isHighSurrogate() && text.at(position + 1).isLowSurrogate();
    return std::min(text.length(), position + (pair ? 2 : 1));
}

qsizetype previousPosition(const PaneText& text, qsizetype position)
{
    const bool pair = position > 1 && text.at(position - 1).isLowSurrogate() && text.at(position - 2).isHighSurrogate();
    return std::max<qsizetype>(0, position - (pair ? 2 : 1));
}

bool isTyping(const QKeyEvent* event)
{
    if (event->text().isEmpty() || (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))
        return false;
    const QString typed = event->text();
    return std::all_of(typed.begin(), typed.end(), [](QChar c) { return c.isPrint(); });
}

}  // namespace

// --- caret and selection -----------------------------------------------------

void ReceivePane::moveCaret(qsizetype position, Selection selection)
{
    const qsizetype before = std::min(caret_, anchor_);
    caret_ = std::clamp<qsizetype>(position, 0, text_.length());
    if (selection == Selection::Clear)
        anchor_ = caret_;
    // What showed the caret and the selection, and what shows them now.
    markStaleFrom(text_.blockAt(std::min({before, caret_, anchor_})));
    caretIntoView_ = true;
    restartBlink();
    scheduleRefresh();
}

void ReceivePane::moveCaretByRows(qsizetype rows, Selection selection)
{
    const RowPos from = layout_.rowOf(caret_);
    if (preferredX_ < 0) {
        const BlockLayout laid(layout_, from.block);
        const int inBlock = static_cast<int>(caret_ - laid.start);
        preferredX_ = static_cast<int>(laid.layout.lineAt(from.row).cursorToX(inBlock));
    }
    const RowPos to = layout_.moved(from, rows);
    const BlockLayout laid(layout_, to.block);
    const int inBlock = std::min(laid.layout.lineAt(to.row).xToCursor(preferredX_), rowEnd(laid.layout, to.row));
    const int keptX = preferredX_;
    moveCaret(laid.start + inBlock, selection);
    preferredX_ = keptX;
}

void ReceivePane::moveCaretInRow(RowEdge edge, Selection selection)
{
    const RowPos row = layout_.rowOf(caret_);
    const BlockLayout laid(layout_, row.block);
    const int inBlock = edge == RowEdge::End ? rowEnd(laid.layout, row.row) : laid.layout.lineAt(row.row).textStart();
    moveCaret(laid.start + inBlock, selection);
}

qsizetype ReceivePane::positionAt(QPoint point) const
{
    const auto rowsDown = static_cast<qsizetype>(std::floor(double(point.y()) / layout_.rowHeight()));
    const RowPos row = layout_.moved(top_, rowsDown);
    const BlockLayout laid(layout_, row.block);
    const int inBlock = laid.layout.lineAt(row.row).xToCursor(point.x() - PaneLayout::kMargin);
    return laid.start + std::min(inBlock, rowEnd(laid.layout, row.row));
}

QString ReceivePane::selectedText() const { return text_.slice(std::min(caret_, anchor_), std::max(caret_, anchor_)); }

void ReceivePane::copySelection() const
{
    if (caret_ != anchor_)
        QGuiApplication::clipboard()->setText(selectedText());
}

// --- edits -------------------------------------------------------------------

void ReceivePane::replaceSelection(const QString& text)
{
    const qsizetype from = std::min(caret_, anchor_);
    const qsizetype to = std::max(caret_, anchor_);
    if (from == to && text.isEmpty())
        return;
    const qsizetype before = text_.length();
    PaneText::Trimmed trimmed;
    try {
        trimmed = text_.replace(from, to, text);
    } catch (const std::bad_alloc&) {
        return;  // no memory for the edit: the pane stays as it was
    }
    markAllStale();  // the edited line is split into blocks anew
    const qsizetype inserted = text_.length() + trimmed.characters - before + (to - from);
    followTrim(trimmed);
    preferredX_ = -1;
    moveCaret(from + inserted - trimmed.characters, Selection::Clear);
    emit changed();
}

void ReceivePane::deleteCharacter(Direction direction)
{
    if (caret_ == anchor_)
        anchor_ = direction == Direction::Forward ? nextPosition(text_, caret_) : previousPosition(text_, caret_);
    replaceSelection(QString());
}

// --- events ------------------------------------------------------------------

bool ReceivePane::handleMoveKey(QKeyEvent* event)
{
    if (event->matches(QKeySequence::SelectAll)) {
        anchor_ = 0;
        moveCaret(text_.length(), Selection::Extend);
        return true;
    }
    const auto key = std::find_if(std::begin(kMoveKeys), std::end(kMoveKeys), [event](const MoveKey& k) {
        return event->matches(k.move) || event->matches(k.select);
    });
    if (key == std::end(kMoveKeys))
        return false;
    const Selection selection = event->matches(key->select) ? Selection::Extend : Selection::Clear;
    const qsizetype page = std::max(1, visibleRows() - 1);
    if (key->step != Step::PreviousRow && key->step != Step::NextRow && key->step != Step::PreviousPage &&
        key->step != Step::NextPage)
        preferredX_ = -1;
    switch (key->step) {
    case Step::PreviousChar:
        moveCaret(previousPosition(text_, caret_), selection);
        break;
    case Step::NextChar:
        moveCaret(nextPosition(text_, caret_), selection);
        break;
    case Step::PreviousRow:
        moveCaretByRows(-1, selection);
        break;
    case Step::NextRow:
        moveCaretByRows(1, selection);
        break;
    case Step::PreviousPage:
        moveCaretByRows(-page, selection);
        break;
    case Step::NextPage:
        moveCaretByRows(page, selection);
        break;
    case Step::RowStart:
        moveCaretInRow(RowEdge::Start, selection);
        break;
    case Step::RowEnd:
        moveCaretInRow(RowEdge::End, selection);
        break;
    case Step::TextStart:
        moveCaret(0, selection);
        break;
    case Step::TextEnd:
        moveCaret(text_.length(), selection);
        break;
    }
    return true;
}

bool ReceivePane::handleEditKey(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        copySelection();
    } else if (event->matches(QKeySequence::Cut)) {
        copySelection();
        replaceSelection(QString());
    } else if (event->matches(QKeySequence::Paste)) {
        replaceSelection(QGuiApplication::clipboard()->text());
    } else if (event->key() == Qt::Key_Backspace) {
        deleteCharacter(Direction::Backward);
    } else if (event->matches(QKeySequence::Delete)) {
        deleteCharacter(Direction::Forward);
    } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        replaceSelection(QStringLiteral("\n"));
    } else if (isTyping(event)) {
        replaceSelection(event->text());
    } else {
        return false;
    }
    return true;
}

void ReceivePane::keyPressEvent(QKeyEvent* event)
{
    if (handleMoveKey(event) || handleEditKey(event))
        event->accept();
    else
        event->ignore();
}

void ReceivePane::inputMethodEvent(QInputMethodEvent* event)
{
    if (!event->commitString().isEmpty())
        replaceSelection(event->commitString());
    event->accept();
}

void ReceivePane::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    setFocus(Qt::MouseFocusReason);
    preferredX_ = -1;
    moveCaret(positionAt(event->position().toPoint()),
              event->modifiers().testFlag(Qt::ShiftModifier) ? Selection::Extend : Selection::Clear);
}

void ReceivePane::mouseMoveEvent(QMouseEvent* event)
{
    // Dragging past the top or bottom edge scrolls, as the caret follows the pointer.
    if (event->buttons() & Qt::LeftButton) {
        preferredX_ = -1;
        moveCaret(positionAt(event->position().toPoint()), Selection::Extend);
    }
}

void ReceivePane::wheelEvent(QWheelEvent* event)
{
    wheelRemainder_ += event->angleDelta().y();
    const int notches = wheelRemainder_ / QWheelEvent::DefaultDeltasPerStep;
    wheelRemainder_ -= notches * QWheelEvent::DefaultDeltasPerStep;
    if (notches != 0)
        scrollByRows(-qsizetype(notches) * QApplication::wheelScrollLines());
    event->accept();
}

}  // namespace terminal
