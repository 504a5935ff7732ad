#pragma once
// Colours of this program are written as 0xBBGGRR (blue-green-red order, so
// 0x0080FF is orange). This is the one place that turns them into QColor and
// back.

#include <QColor>

class QWidget;

namespace platform {

inline QColor bgr(unsigned int value)
{
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

inline unsigned int toBgr(const QColor& color)
{
    return static_cast<unsigned int>(color.red()) | (static_cast<unsigned int>(color.green()) << 8) |
           (static_cast<unsigned int>(color.blue()) << 16);
}

// Palette helpers: text colour, opaque background, or no background of its own.
void setTextColor(QWidget* widget, unsigned int bgrText);
void setBackgroundColor(QWidget* widget, unsigned int bgrBackground);
void setTransparentBackground(QWidget* widget);

}  // namespace platform
