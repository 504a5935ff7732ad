#pragma once
// The receive loops hand control to the event loop once a pass, and the close
// commands end the program at once, from wherever they run.

#include <functional>

namespace platform {

// Call before the application object: Qt's own event dispatcher wakes for the
// 1 ms timers at less cost than the GLib one. A user's own QT_NO_GLIB stands.
void chooseEventDispatcher();

// How a yield waits while no event is pending.
enum class Wait {
    // For the next event: serial data, a timer tick, input.
    ForAnyEvent,
    // While bytes trickle in: for a timer tick, input or another window-system
    // event, a millisecond at most, leaving the devices aside; then what they
    // sent meanwhile is handled in one go. One wake-up for the bytes of a
    // millisecond instead of one for each, at most a millisecond later.
    GatheringInput,
};

// Handles every pending event; when none is pending it waits for the next one
// instead of spinning.
void yieldToEventLoop(Wait wait = Wait::ForAnyEvent);

// Ends the program at once: no further handler, timer tick or receive pass
// runs. Normally the process exits with status 0; tests put a handler in place.
void endProgram();
bool programEnded();

// For tests: runs instead of exiting. Passing an empty function restores exit
// and clears the ended flag.
void setEndProgramHandler(std::function<void()> handler);

}  // namespace platform
