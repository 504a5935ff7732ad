#pragma once
// A single-line text box with the two events the windows handle: KeyPress,
// which sees each character key before the box takes it, and Change, raised
// on every change of the text, also when the program sets it.

#include <QLineEdit>

namespace platform {

class LineTextBox : public QLineEdit {
    Q_OBJECT
public:
    explicit LineTextBox(QWidget* parent = nullptr);

    // Sets the text; a text equal to the one held still counts as a change.
    void setTextChanging(const QString& text);

signals:
    // The character code of a character key (13 for Enter), before the box takes it.
    void keyPressed(int characterCode);
    void changed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace platform
