#pragma once
// The large view's size-following layout: the eight values that its 100 ms
// pass sets, worked out from the window's outer width and height in twips.

namespace terminal {

// Outer sizes below these give a negative width or height, set to 0 instead.
inline constexpr float kLargeLayoutMinWidth = 3940.0f;
inline constexpr float kLargeLayoutMinHeight = 1670.0f;

struct LargeLayout {
    float text4Width;  // receive pane
    float text4Height;
    float image1Left;  // banner
    float image1Top;
    float text2Width;  // send line
    float text2Top;
    float label16Top;  // send command
    float label16Left;
};

// Single-precision arithmetic throughout. Places may be negative (the control
// then lies partly outside the window); widths and heights never are.
LargeLayout largeLayout(float outerWidth, float outerHeight);

}  // namespace terminal
