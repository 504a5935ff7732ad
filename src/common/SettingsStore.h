#pragma once
// The program's stored settings, under its title: the three port settings in
// section "Properties", every value a text, which the terminal views read at
// their load and the settings dialog writes; and the banners' web page
// address.

#include <QString>
#include <optional>

namespace program {

inline const QString kPropertiesSection = QStringLiteral("Properties");

class SettingsStore {
public:
    static QString settingsText();     // "Settings", default "2400,e,7,1"
    static QString commPortText();     // "CommPort", default "1"
    static QString handshakingText();  // "Handshaking", default "0"

    // The conversions on reading; empty when the text is no number in range.
    static std::optional<qint16> toInt16(const QString& text);
    static std::optional<qint32> toInt32(const QString& text);

    // Stores the three together, in one write of the file, as text; empty
    // once they are on disk, otherwise why not (the file's path and reason).
    static QString saveProperties(const QString& settings, qint16 port, qint32 handshaking);

    // Why the settings file cannot be read, the first time it is asked;
    // empty afterwards and while it reads (every key then reads as absent).
    static QString takeReadFailure();

    // Section "Links", key "HomePage": the page the banners open.
    static QString homePage();
};

}  // namespace program
