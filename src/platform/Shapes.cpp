#include "platform/Shapes.h"

#include "platform/Colors.h"

#include <QPainter>

namespace platform {

Shape::Shape(Style style, unsigned int lineBgr, QWidget* parent) : QWidget(parent), style_(style), line_(lineBgr)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // A lamp paints every pixel of itself: what lies under it need not be
    // painted first each time its colour changes.
    if (style_ == Filled)
        setAttribute(Qt::WA_OpaquePaintEvent);
}

void Shape::setFillColor(unsigned int bgrColor)
{
    if (bgrColor == fill_)
        return;
    fill_ = bgrColor;
    update();
}

void Shape::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect box = rect().adjusted(0, 0, -1, -1);
    if (style_ == Filled)
        painter.fillRect(rect(), bgr(fill_));
    painter.setPen(bgr(line_));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(box);
}

}  // namespace platform
