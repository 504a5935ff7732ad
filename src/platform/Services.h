#pragma once
// The services the windows use from the platform, in one place so that tests
// can put a fixed clock, a temporary settings store, a temporary program
// folder, a recording shell, a recording message box and a recording notice
// in place.

#include <QString>

namespace platform {

class Clock;
class UserSettings;
class MessageBoxes;
class Notices;
class Shell;

struct Services {
    Clock* clock = nullptr;
    UserSettings* settings = nullptr;
    MessageBoxes* messages = nullptr;
    Shell* shell = nullptr;
    QString programFolder;  // where the daily logs go
    Notices* notices = nullptr;  // boxes that do not wait
};

// The services in force; the real ones unless a test replaced them.
Services& services();

// Puts the real services back (the program folder from the running binary).
void useRealServices();

}  // namespace platform
