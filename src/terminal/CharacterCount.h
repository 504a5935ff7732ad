#pragma once
// The bit counter goes by characters, not by UTF-16 units: a character
// outside the Basic Multilingual Plane (an emoji, say) is one character,
// though the text holds it as a surrogate pair.

#include <QStringView>

namespace terminal {

// The number of code points in the text. Half of a surrogate pair standing
// alone counts as one character.
qsizetype characterCount(QStringView text);

}  // namespace terminal
