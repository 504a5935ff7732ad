/*
 * Turns mouse releases into clicked() for labels and pictures, and paints a push button from a
 * picture.
 */
#include "platform/Clickable.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <utility>

namespace platform {

void ClickLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    QLabel::mouseDoubleClickEvent(event);
    releaseEndsDoubleClick_ = event->button() == Qt::LeftButton;
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    // Reading the flag also clears it, so press, release, double-click, release emits clicked()
    // once and the next press counts again.
    const bool endsDoubleClick = std::exchange(releaseEndsDoubleClick_, false);
    if (event->button() == Qt::LeftButton && !endsDoubleClick && rect().contains(event->position().toPoint()))
        emit clicked();
}

ClickImage::ClickImage(const QString& picturePath, QWidget* parent) : ClickLabel(parent)
{
    setPixmap(QPixmap(picturePath));
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setScaledContents(false);
}

PictureButton::PictureButton(const QString& caption, const QString& picturePath, QWidget* parent)
    : QPushButton(caption, parent), face_(picturePath)
{}

void PictureButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const bool pressed = isDown();
    // The base class paints nothing here, so order matters: picture, pressed shade, focus frame,
    // then the caption on top, unshaded.
    painter.drawPixmap(0, 0, face_);
    if (pressed)
        painter.fillRect(rect(), QColor(0, 0, 0, 70));
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::ButtonText), 1, Qt::DotLine));
        // drawRect reaches one pixel past the rectangle's width and height, so -3 leaves the same
        // two-pixel margin as the 2 at left and top.
        painter.drawRect(rect().adjusted(2, 2, -3, -3));
    }
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(rect().translated(pressed ? 1 : 0, pressed ? 1 : 0), Qt::AlignCenter, text());
}

}  // namespace platform
