#pragma once
// The program's message boxes. They carry no caption of their own, so each
// shows the program's title.

#include <QString>

namespace program {

// A warning (exclamation icon, OK button); returns once the user has closed it.
void showWarning(const QString& text);
// A message with an OK button and no icon; returns once the user has closed it.
void showMessage(const QString& text);
// A warning that does not wait for the user: a receive loop goes on meanwhile.
void showNotice(const QString& text);

}  // namespace program
