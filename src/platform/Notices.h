#pragma once
// Notices: warning boxes that do not wait for the user. They tell of a fault
// found while a receive loop runs (a log that cannot be written, a device that
// went away) without stopping the loop, as a modal box would. Tests put a
// recorder in place.

#include <QString>

namespace platform {

class Notices {
public:
    virtual ~Notices() = default;
    // Shows the text and returns at once.
    virtual void show(const QString& text, const QString& title) = 0;
};

class QtNotices final : public Notices {
public:
    void show(const QString& text, const QString& title) override;
};

}  // namespace platform
