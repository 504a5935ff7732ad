#include "platform/Colors.h"

#include <QPalette>
#include <QWidget>

namespace platform {

void setTextColor(QWidget* widget, unsigned int bgrText)
{
    QPalette palette = widget->palette();
    const QColor color = bgr(bgrText);
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    palette.setColor(QPalette::ButtonText, color);
    widget->setPalette(palette);
}

void setBackgroundColor(QWidget* widget, unsigned int bgrBackground)
{
    QPalette palette = widget->palette();
    const QColor color = bgr(bgrBackground);
    palette.setColor(QPalette::Window, color);
    palette.setColor(QPalette::Base, color);
    palette.setColor(QPalette::Button, color);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void setTransparentBackground(QWidget* widget)
{
    widget->setAutoFillBackground(false);
    widget->setAttribute(Qt::WA_TranslucentBackground, false);
}

}  // namespace platform
