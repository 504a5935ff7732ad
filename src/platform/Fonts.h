#pragma once
// Fonts are given in points at 96 dpi, like the twips of Twips.h, so texts keep
// their size relative to the controls whatever the screen's dpi.

#include <QFont>
#include <QString>

namespace platform {

inline const QString kSongFamily = QStringLiteral("宋体");

// Maps "宋体" to an installed Song-style CJK font; call once at start.
void installFontSubstitutions();

enum class FontWeight { Regular, Bold };

QFont fontAt96Dpi(const QString& family, double points, FontWeight weight = FontWeight::Regular);
inline QFont songFont(double points, FontWeight weight = FontWeight::Regular)
{
    return fontAt96Dpi(kSongFamily, points, weight);
}

}  // namespace platform
