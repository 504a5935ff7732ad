#pragma once
// The program's pictures, drawn for it and compiled in (src/resources).

#include <QString>

namespace pictures {

inline const QString kSmallBanner = QStringLiteral(":/resources/banner_small.png");    // 519 x 88
inline const QString kLargeBanner = QStringLiteral(":/resources/banner_large.png");    // 160 x 66
inline const QString kButtonFace = QStringLiteral(":/resources/button_face.png");      // 275 x 160
inline const QString kHandPointer = QStringLiteral(":/resources/hand_pointer.png");    // 32 x 32, 16 colours
inline const QString kWindowIcon = QStringLiteral(":/resources/window_icon.png");      // 64 x 64
inline const QString kSplash = QStringLiteral(":/resources/splash.png");               // 800 x 328
inline const QString kDialogIcon = QStringLiteral(":/resources/dialog_icon.png");      // 32 x 32, 16 colours
inline const QString kDialogButton = QStringLiteral(":/resources/dialog_button.png");  // 48 x 48

}  // namespace pictures
