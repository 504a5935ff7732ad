#include "terminal/LargeLayout.h"

#include <algorithm>

namespace terminal {

namespace {
float notNegative(float size) { return std::max(size, 0.0f); }
}  // namespace

// The outer size takes in the frame and the caption bar, so each offset is a
// control's distance from the window's right or bottom edge with the frame
// added. The pane fills the width under the top row; the bottom row (the send
// line, the send command and the banner) keeps its distances from the bottom
// and right edges; the pane's bottom edge lies 60 twips below the banner's
// top edge, over it.
LargeLayout largeLayout(float outerWidth, float outerHeight)
{
    const float w = outerWidth;
    const float h = outerHeight;
    return LargeLayout{
        notNegative(w - 140.0f),
        notNegative(h - kLargeLayoutMinHeight),
        w - 2520.0f,
        h - 1460.0f,
        notNegative(w - kLargeLayoutMinWidth),
        h - 1060.0f,
        h - 1060.0f,
        w - 3520.0f,
    };
}

}  // namespace terminal
