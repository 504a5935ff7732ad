#pragma once
// A failing member of a platform control throws this, with a text for the user.

#include <QString>
#include <stdexcept>

namespace platform {

class SerialError : public std::runtime_error {
public:
    explicit SerialError(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
    const QString& text() const { return text_; }

private:
    QString text_;
};

}  // namespace platform
