#pragma once
// What the port settings dialog works on: the small window's port object and
// its three settings labels.

class QLabel;
namespace platform {
class SerialControl;
}

namespace settings {

struct PortTarget {
    platform::SerialControl* port = nullptr;
    QLabel* settingsLabel = nullptr;  // Form1.Label2
    QLabel* portLabel = nullptr;      // Form1.Label4
    QLabel* flowLabel = nullptr;      // Form1.Label6
};

}  // namespace settings
