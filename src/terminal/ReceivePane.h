#pragma once
// The receive pane: a multi-line text box with a vertical scroll bar that
// grows by whole chunks at its end, fast and lean for long sessions.
//
// Cost per appended chunk does not depend on what the pane already holds; a
// frame paints only the rows that changed, and what the view still shows
// moves on screen as it scrolls. Its history costs about a byte per
// character of ASCII, two of Chinese, and has a ceiling: past the memory
// budget the oldest whole lines leave the top (PaneText), and the caret, the
// selection and the view move with the text that stays. CR LF, a lone LF and a lone CR each show as one line break,
// also when CR and LF come in two chunks. The user can select and copy, and
// can type into it (the window's Change handler then moves the caret to the
// end). The selection stays shown when the pane loses the focus.

#include "terminal/PaneLayout.h"
#include "terminal/PaneText.h"

#include <QAbstractScrollArea>
#include <QString>
#include <QTimer>
#include <limits>

namespace terminal {

class ReceivePaneScrollBar;

class ReceivePane : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit ReceivePane(QWidget* parent = nullptr);

    // The old text followed directly by the chunk (line breaks as above).
    void appendChunk(const QString& chunk);
    void appendChunk(const platform::DecodedText& chunk);
    // Replaces the whole text (the clear command passes an empty text).
    void setText(const QString& text);
    QString text() const;      // every line break as '\n'
    qsizetype length() const;  // in characters, as caret positions count

    // The ceiling of the text's memory (PaneText::kDefaultMemoryBudget unless set).
    void setMemoryBudget(qsizetype bytes);
    qsizetype memoryBytes() const;

    qsizetype caretPosition() const;
    // Moves the caret, clears the selection and scrolls the caret into view.
    void setCaretPosition(qsizetype position);

signals:
    // Every change of the text: an append, setText, the user's typing or paste.
    void changed();

private:
    // Painting and the scroll bar follow changes at most once a frame.
    void scheduleRefresh();
    // The frame's refresh: the view, the scroll bar and the screen follow
    // what changed.
    void refresh();
    // Brings the view's rows and the scroll bar up to what changed since they
    // were last brought up; false when nothing had.
    bool applyPendingChanges();
    // What the screen shows goes stale from a block on, or as a whole.
    void markStaleFrom(qsizetype block);
    void markAllStale();
    // Brings the screen up to the view: what it still shows rightly moves
    // with the view, only the stale rows and those scrolled in are painted.
    void showView();
    void syncScrollBar();
    int visibleRows() const;
    void scrollByRows(qsizetype rows);
    // Moves caret, selection and view back by what left the top.
    void followTrim(const PaneText::Trimmed& trimmed);

    // Caret and selection: a move either clears the selection or extends it
    // from where it was anchored.
    enum class Selection { Clear, Extend };
    enum class RowEdge { Start, End };
    void moveCaret(qsizetype position, Selection selection);
    void moveCaretByRows(qsizetype rows, Selection selection);
    void moveCaretInRow(RowEdge edge, Selection selection);
    qsizetype positionAt(QPoint point) const;
    QString selectedText() const;
    void restartBlink();

    // The user's edits.
    bool handleEditKey(QKeyEvent* event);
    bool handleMoveKey(QKeyEvent* event);
    void replaceSelection(const QString& text);
    enum class Direction { Backward, Forward };
    // Deletes the selection or, with none, the character on that side of the caret.
    void deleteCharacter(Direction direction);
    void copySelection() const;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

    ReceivePaneScrollBar* scrollBar_;  // the scroll area's
    PaneText text_;
    PaneLayout layout_{text_};
    qsizetype caret_ = 0;
    qsizetype anchor_ = 0;  // the other end of the selection
    RowPos top_;            // the first row on screen
    RowPos endTop_;         // the first row when the end is shown
    RowPos shownTop_;       // the first row the screen shows, or is about to
    // The screen is right above the first row of this block, or nowhere.
    static constexpr qsizetype kNothingStale = std::numeric_limits<qsizetype>::max();
    qsizetype staleBlock_ = kNothingStale;
    bool allStale_ = true;
    int preferredX_ = -1;  // kept while the caret moves up and down
    int wheelRemainder_ = 0;
    bool refreshPending_ = false;
    bool caretIntoView_ = false;
    bool syncingScrollBar_ = false;
    bool caretShown_ = true;  // blink phase
    QTimer refreshTimer_;
    QTimer blinkTimer_;
};

}  // namespace terminal
