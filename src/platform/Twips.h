#pragma once
// Places and sizes are given in twips. 15 twips make one logical pixel at
// 96 dpi; Qt scales logical pixels by the device pixel ratio itself.

#include <QSizeF>

class QWidget;

namespace platform {

inline constexpr double kTwipsPerPixel = 15.0;

int twipsToPixels(double twips);
double pixelsToTwips(int pixels);

// Sets a control's left, top, width and height in twips. A negative width or
// height is refused (returns false and leaves the control as it was): the
// large window's layout relies on that below its limits.
bool setTwipsGeometry(QWidget* widget, double left, double top, double width, double height);
void setTwipsLeft(QWidget* widget, double left);
void setTwipsTop(QWidget* widget, double top);
bool setTwipsWidth(QWidget* widget, double width);
bool setTwipsHeight(QWidget* widget, double height);

// For a top-level window these are the window's position on the screen; for a
// control, its place inside its parent.
double twipsLeft(const QWidget* widget);
double twipsTop(const QWidget* widget);
double twipsWidth(const QWidget* widget);
double twipsHeight(const QWidget* widget);

// Outer size of a top-level window, frame and caption bar included.
double outerTwipsWidth(const QWidget* window);
double outerTwipsHeight(const QWidget* window);

// The primary screen's size in twips.
QSizeF screenSizeTwips();

}  // namespace platform
