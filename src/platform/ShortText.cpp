#include "platform/ShortText.h"

namespace platform {

namespace {
constexpr qsizetype kShownCharacters = 60;
}

QString shortened(const QString& text)
{
    // Characters, not UTF-16 units: a pair of surrogates is one and stays whole.
    qsizetype characters = 0;
    qsizetype cut = text.size();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isLowSurrogate() && i > 0 && text[i - 1].isHighSurrogate())
            continue;
        if (++characters == kShownCharacters + 1)
            cut = i;
    }
    if (characters <= kShownCharacters)
        return text;
    return text.left(cut) + QStringLiteral("… (%1 characters in all)").arg(characters);
}

}  // namespace platform
