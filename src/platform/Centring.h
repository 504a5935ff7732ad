#pragma once
// Windows centred on the primary screen.

#include <QPointF>
#include <QSizeF>

class QWidget;

namespace platform {

// Where a window of the given size sits centred on a screen of the given
// size, in twips: each difference halved in single precision, so that a half
// twip is kept.
QPointF centredPlace(QSizeF screenTwips, QSizeF windowTwips);

// Puts a top-level window's middle pixel on the primary screen's middle
// pixel; without a screen the window stays where it is.
void centreOnScreen(QWidget* window);

}  // namespace platform
