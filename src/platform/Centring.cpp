/*
 * Centres by plain arithmetic on sizes, or by moving a real window.
 */
#include "platform/Centring.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

namespace platform {

QPointF centredPlace(QSizeF screenTwips, QSizeF windowTwips)
{
    // Widths 15360 and 4815 give 5272.5; a window wider than the screen gives a negative left
    // edge.
    const float left = (static_cast<float>(screenTwips.width()) - static_cast<float>(windowTwips.width())) / 2.0f;
    const float top = (static_cast<float>(screenTwips.height()) - static_cast<float>(windowTwips.height())) / 2.0f;
    return {left, top};
}

void centreOnScreen(QWidget* window)
{
    // QRect::center() rounds down: for 1920 and 400 pixels, 959 - 199 = 760.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window->move(screen->geometry().center() - QRect(QPoint(), window->size()).center());
}

}  // namespace platform
