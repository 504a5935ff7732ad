#pragma once
// Tells the user without waiting for them, under the program's title: a
// receive loop goes on meanwhile.

#include <QString>

namespace terminal {

void showNotice(const QString& text);

}  // namespace terminal
