/*
 * Converts between twips and Qt's whole logical pixels, and reads and sets widget geometry through
 * that conversion. Positions and sizes are held by the widget in pixels only, so a value read back
 * can differ from the one set: 100 twips become 7 pixels, which read as 105.
 */
#include "platform/Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace platform {

// Halves round away from zero: 22.5 twips give 2 pixels, -22.5 give -2.
int twipsToPixels(double twips) { return static_cast<int>(std::lround(twips / kTwipsPerPixel)); }

double pixelsToTwips(int pixels) { return pixels * kTwipsPerPixel; }

bool setTwipsGeometry(QWidget* widget, double left, double top, double width, double height)
{
    // Tested in twips, before rounding: -5 would become 0 pixels and pass as an empty size.
    if (width < 0 || height < 0)
        return false;
    widget->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
    return true;
}

void setTwipsLeft(QWidget* widget, double left) { widget->move(twipsToPixels(left), widget->y()); }

void setTwipsTop(QWidget* widget, double top) { widget->move(widget->x(), twipsToPixels(top)); }

bool setTwipsWidth(QWidget* widget, double width)
{
    if (width < 0)
        return false;
    widget->resize(twipsToPixels(width), widget->height());
    return true;
}

bool setTwipsHeight(QWidget* widget, double height)
{
    if (height < 0)
        return false;
    widget->resize(widget->width(), twipsToPixels(height));
    return true;
}

double twipsLeft(const QWidget* widget)
{
    return pixelsToTwips(widget->isWindow() ? widget->frameGeometry().x() : widget->x());
}
double twipsTop(const QWidget* widget)
{
    return pixelsToTwips(widget->isWindow() ? widget->frameGeometry().y() : widget->y());
}
// Leaves out a window's frame, as setTwipsWidth does; outerTwipsWidth counts it.
double twipsWidth(const QWidget* widget) { return pixelsToTwips(widget->width()); }
double twipsHeight(const QWidget* widget) { return pixelsToTwips(widget->height()); }

double outerTwipsWidth(const QWidget* window) { return pixelsToTwips(window->frameGeometry().width()); }
double outerTwipsHeight(const QWidget* window) { return pixelsToTwips(window->frameGeometry().height()); }

QSizeF screenSizeTwips()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no screen the result is QSizeF's default, -1 by -1, which isValid() tells from a real
    // size.
    if (!screen)
        return {};
    const QSize size = screen->geometry().size();
    return {pixelsToTwips(size.width()), pixelsToTwips(size.height())};
}

}  // namespace platform
