/*
 * Counts the UTF-16 units, then takes one off for each high surrogate directly followed by a low
 * one.
 */
#include "terminal/CharacterCount.h"

namespace terminal {

qsizetype characterCount(QStringView text)
{
    qsizetype pairs = 0;
    for (qsizetype i = 1; i < text.size(); ++i)
        pairs += text[i].isLowSurrogate() && text[i - 1].isHighSurrogate();
    return text.size() - pairs;
}

}  // namespace terminal
