#include "platform/Fonts.h"

#include <QStringList>
#include <cmath>

namespace platform {

void installFontSubstitutions()
{
    // Song-style faces that Debian packages, best first; Qt takes the first one
    // that is installed.
    const QStringList songFaces = {QStringLiteral("AR PL UMing CN"),    QStringLiteral("AR PL SungtiL GB"),
                                   QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC"),
                                   QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("Droid Sans Fallback")};
    QFont::insertSubstitutions(kSongFamily, songFaces);
}

QFont fontAt96Dpi(const QString& family, double points, FontWeight weight)
{
    QFont font(family);
    font.setPixelSize(static_cast<int>(std::lround(points * 96.0 / 72.0)));
    font.setBold(weight == FontWeight::Bold);
    return font;
}

}  // namespace platform
