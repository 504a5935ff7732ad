#pragma once
// Modal message boxes with one OK button. Tests put a recorder in place.

#include <QString>

namespace platform {

enum class MessageIcon { None, Exclamation };

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // Returns when the user has closed the box.
    virtual void show(const QString& text, const QString& title, MessageIcon icon) = 0;
};

class QtMessageBoxes final : public MessageBoxes {
public:
    void show(const QString& text, const QString& title, MessageIcon icon) override;
};

}  // namespace platform
