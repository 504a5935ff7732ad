#include "terminal/LargeLayout.h"

#include <algorithm>

namespace terminal {

namespace {
float size(float value) { return std::max(value, 0.0f); }
}  // namespace

LargeLayout largeLayout(float outerWidth, float outerHeight)
{
    const float w = outerWidth;
    const float h = outerHeight;
    return LargeLayout{
        size(w - 140.0f),
        size(h - kLargeLayoutMinHeight),
        w - 2520.0f,
        h - 1460.0f,
        size(w - kLargeLayoutMinWidth),
        h - 1060.0f,
        h - 1060.0f,
        w - 3520.0f,
    };
}

}  // namespace terminal
