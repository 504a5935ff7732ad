/*
 * Writes 0xBBGGRR colours into widget palettes, several roles at a time, because labels, text
 * fields and buttons read different ones.
 */
#include "platform/Colors.h"

#include <QPalette>
#include <QWidget>
#include <initializer_list>

namespace platform {

namespace {
void setRoles(QWidget* widget, std::initializer_list<QPalette::ColorRole> roles, unsigned int bgrColor)
{
    // Changing a copy of the current palette keeps the roles that are not listed.
    QPalette palette = widget->palette();
    const QColor color = bgr(bgrColor);
    for (const QPalette::ColorRole role : roles)
        palette.setColor(role, color);
    widget->setPalette(palette);
}
}  // namespace

void setTextColor(QWidget* widget, unsigned int bgrText)
{
    setRoles(widget, {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}, bgrText);
}

void setBackgroundColor(QWidget* widget, unsigned int bgrBackground)
{
    setRoles(widget, {QPalette::Window, QPalette::Base, QPalette::Button}, bgrBackground);
    // Without this a plain child widget such as a label would show its parent's background instead
    // of the new colour.
    widget->setAutoFillBackground(true);
}

void setTransparentBackground(QWidget* widget)
{
    widget->setAutoFillBackground(false);
    widget->setAttribute(Qt::WA_TranslucentBackground, false);
}

}  // namespace platform
