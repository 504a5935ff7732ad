/*
 * Paints a push button in layers: the style draws only the bevel, then the picture, the caption
 * and the focus frame are laid over it by hand.
 */
#include "settings/DialogButton.h"

#include <QFontMetrics>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace settings {

namespace {
constexpr int kMargin = 3;
}

DialogButton::DialogButton(const QString& caption, const QString& picturePath, QWidget* parent)
    : QPushButton(caption, parent), picture_(picturePath)
{}

void DialogButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    painter.drawControl(QStyle::CE_PushButtonBevel, option);

    // A pressed button shows its face one pixel down and to the right.
    const QPoint shift = isDown() ? QPoint(1, 1) : QPoint(0, 0);
    const int captionHeight = QFontMetrics(font()).height();
    // The caption takes a strip at the bottom and the picture gets what is above: at height 60
    // with a 15 pixel font the strip starts at 42.
    const QRect captionArea(0, height() - captionHeight - kMargin, width(), captionHeight);
    QRect pictureArea = picture_.rect();
    // Moved but not scaled, so a picture larger than its space spills over, and the caption, drawn
    // later, stays on top.
    pictureArea.moveCenter(QRect(0, 0, width(), captionArea.top()).center());
    painter.drawPixmap(pictureArea.topLeft() + shift, picture_);
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(captionArea.translated(shift), Qt::AlignCenter, text());

    // The focus frame does not take the pressed shift.
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(kMargin, kMargin, -kMargin, -kMargin);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

}  // namespace settings
