#pragma once
// What the program asks of the desktop's window manager beyond what Qt's
// window flags say. On a desktop that is not X11 (and offscreen in tests)
// the requests fall back to Qt's own calls or do nothing.

class QWidget;

namespace platform {

// Asks the window manager to offer only minimizing and closing for the
// window: no moving, resizing or maximizing, also not by its own keys or
// mouse actions. A window manager that ignores the request offers what it
// likes.
void offerOnlyMinimizeAndClose(QWidget* window);

// Shows a top-level window in the state it was left in: maximized stays
// maximized, restored stays restored. A window that was left minimized comes
// back restored, as it is shown because the user asked to see it. The window
// manager puts a window it maps in front, with the keyboard.
void showAsLeft(QWidget* window);

// Shows a top-level window where it is, behind every other window on the
// screen, also those of other programs.
void showBehindAll(QWidget* window);

}  // namespace platform
