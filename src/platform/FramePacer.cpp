/*
 * Shows a change at once or arms a single-shot timer for the rest of the frame.
 */
#include "platform/FramePacer.h"

namespace platform {

FramePacer::FramePacer(std::function<void()> show) : show_(std::move(show))
{
    frameEnd_.setSingleShot(true);
    frameEnd_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&frameEnd_, &QTimer::timeout, &frameEnd_, [this] { showNow(); });
}

void FramePacer::changed()
{
    if (frameEnd_.isActive())
        return;  // the frame's end shows whatever is latest then
    // Nothing shown yet counts as a full frame ago; 5 ms after a show, the timer gets 11 ms.
    const qint64 since = sinceShown_.isValid() ? sinceShown_.elapsed() : kFrameMs;
    if (since >= kFrameMs)
        showNow();
    else
        frameEnd_.start(static_cast<int>(kFrameMs - since));
}

void FramePacer::showNow()
{
    // Restarted before show_ so that the frame is measured from the show's beginning.
    sinceShown_.start();
    show_();
}

}  // namespace platform
