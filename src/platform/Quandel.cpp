/*
 * Keeps the value a caller sets apart from what the segments draw. Both setValue overloads end in
 * value_, and showValue, run by pacer_, copies it to shown_ and displays it.
 */
#include "platform/Quandel.h"

#include "platform/Colors.h"

#include <QPalette>

namespace platform {

namespace {
// Blue is the high byte and red the low one: 0x0080FF is blue 0, green 0x80, red 0xFF.
unsigned int colourFor(int choice)
{
    switch (choice) {
    case 1:
        return 0x0080FF;  // orange
    case 4:
        return 0x00FF00;  // green
    default:
        return 0xFFFFFF;
    }
}
}  // namespace

Quandel::Quandel(const QString& designText, int colourChoice, QWidget* parent)
    : QLCDNumber(parent), pacer_([this] { showValue(); })
{
    setSegmentStyle(QLCDNumber::Flat);
    setFrameShape(QFrame::NoFrame);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, bgr(colourFor(colourChoice)));
    palette.setColor(QPalette::Window, bgr(0x000000));
    setPalette(palette);
    setAutoFillBackground(true);
    setValue(designText);
}

void Quandel::setValue(const QString& text)
{
    number_.reset();
    if (text == value_)
        return;
    value_ = text;
    pacer_.changed();
}

void Quandel::setValue(qint32 number)
{
    // Set every millisecond by the bit counter's refresh: compare the number first.
    if (number_ == number)
        return;
    // The text overload clears number_, so it is stored only afterwards; otherwise each repeat
    // would be formatted again.
    setValue(QString::number(number));
    number_ = number;
}

void Quandel::showValue()
{
    if (shown_ == value_)
        return;  // changed back within the frame
    shown_ = value_;
    // Grows for a longer text and never shrinks back.
    if (digitCount() < shown_.size())
        setDigitCount(static_cast<int>(shown_.size()));
    display(shown_);
}

}  // namespace platform
