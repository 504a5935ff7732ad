#pragma once
// Paces what a control shows to the screen's frame rate when its value is
// set far more often (a 1 ms timer): a change is shown at once when nothing
// was shown during the last frame, otherwise at that frame's end, so the
// control paints at most about 60 times a second and its latest value reaches
// the screen within one frame. While nothing changes, nothing runs.

#include <QElapsedTimer>
#include <QTimer>
#include <functional>

namespace platform {

class FramePacer {
public:
    static constexpr int kFrameMs = 16;  // about 60 frames a second

    // `show` puts the control's latest value on the screen (for a widget:
    // takes the value and asks for a repaint).
    explicit FramePacer(std::function<void()> show);

    // The value changed.
    void changed();

private:
    void showNow();

    std::function<void()> show_;
    QTimer frameEnd_;
    QElapsedTimer sinceShown_;
};

}  // namespace platform
