#pragma once
// The program's names and its palette, the same in every window.

#include <QString>

namespace program {

// The program's title: the application under which its settings are stored,
// and the caption of its message boxes.
inline const QString kTitle = QStringLiteral("Quorrel");
// Both terminal windows and the splash screen.
inline const QString kCaption = QStringLiteral("Velmo终端 Ver2.1");
inline const QString kDialogCaption = QStringLiteral("端口设置");

}  // namespace program

// Colours are written as 0xBBGGRR: blue, green, red, so 0x0080FF is orange.
namespace palette {

inline constexpr unsigned int kBlack = 0x000000;
inline constexpr unsigned int kWhite = 0xFFFFFF;
inline constexpr unsigned int kDarkGrey = 0x404040;
inline constexpr unsigned int kGrey = 0x808080;
inline constexpr unsigned int kLightGrey = 0xE0E0E0;
inline constexpr unsigned int kOrange = 0x0080FF;
inline constexpr unsigned int kDarkOrange = 0x0040C0;
inline constexpr unsigned int kGreen = 0x008000;
inline constexpr unsigned int kBrightGreen = 0x00FF00;
inline constexpr unsigned int kCyan = 0xFFFF00;
inline constexpr unsigned int kDarkRed = 0x000080;

}  // namespace palette
