#pragma once
// The receive pane: a multi-line text box with a vertical scroll bar that
// grows by whole chunks at its end, fast and lean for long sessions.
//
// Cost per appended chunk does not depend on what the pane already holds, and
// its history costs about two bytes per character. CR LF, a lone LF and a
// lone CR each show as one line break, also when CR and LF come in two
// chunks. The user can select and copy, and can type into it (the window's
// Change handler then moves the caret to the end). The selection stays shown
// when the pane loses the focus.

#include <QAbstractScrollArea>
#include <QString>
#include <vector>

namespace terminal {

class ReceivePane : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit ReceivePane(QWidget* parent = nullptr);

    // The old text followed directly by the chunk (line breaks as above).
    void appendChunk(const QString& chunk);
    // Replaces the whole text (the clear command passes an empty text).
    void setText(const QString& text);
    QString text() const;
    qsizetype length() const;  // in characters, as caret positions count

    qsizetype caretPosition() const;
    // Moves the caret, clears the selection and scrolls the caret into view.
    void setCaretPosition(qsizetype position);

signals:
    // Every change of the text: an append, setText, the user's typing or paste.
    void changed();
};

}  // namespace terminal
