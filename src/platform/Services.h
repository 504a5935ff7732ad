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
    // The program's title, under which the settings store keeps its settings;
    // the platform reads its port mapping there.
    QString application;
    Clock* clock = nullptr;
    UserSettings* settings = nullptr;
    MessageBoxes* messages = nullptr;
    Shell* shell = nullptr;
    QString programFolder;       // where the daily logs go
    Notices* notices = nullptr;  // boxes that do not wait
};

// The services in force; the real ones unless a test replaced them. The
// program sets the application once, at its start.
Services& services();

}  // namespace platform
