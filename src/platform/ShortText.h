#pragma once
// Stored values quoted in messages: a value can be as long as a file, and a
// message box lays out every character it is given.

#include <QString>

namespace platform {

// The text itself up to 60 characters; a longer one as its first 60
// characters, "…" and its whole length ("abc… (1048576 characters in all)").
QString shortened(const QString& text);

}  // namespace platform
