/*
 * Forwards a line edit's text changes and key presses as signals, whether the text was typed or
 * set by the program.
 */
#include "platform/TextBox.h"

#include <QKeyEvent>

namespace platform {

LineTextBox::LineTextBox(QWidget* parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, &LineTextBox::changed);
}

void LineTextBox::setTextChanging(const QString& text)
{
    // QLineEdit emits textChanged only for a different text, so an equal one is announced here.
    if (text == this->text())
        emit changed();
    else
        setText(text);
}

void LineTextBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        emit keyPressed(13);
    else if (!event->text().isEmpty())
        emit keyPressed(event->text().at(0).unicode());
    QLineEdit::keyPressEvent(event);
}

}  // namespace platform
