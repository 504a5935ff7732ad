#pragma once
// The three stored port settings, application "Quorrel", section
// "Properties", every value a text; and the banners' web page address.

#include <QString>
#include <optional>

namespace settings {

inline const QString kApplication = QStringLiteral("Quorrel");
inline const QString kPropertiesSection = QStringLiteral("Properties");

class SettingsStore {
public:
    static QString settingsText();      // "Settings", default "2400,e,7,1"
    static QString commPortText();      // "CommPort", default "1"
    static QString handshakingText();   // "Handshaking", default "0"

    // The conversions on reading; empty when the text is no number in range.
    static std::optional<qint16> toInt16(const QString& text);
    static std::optional<qint32> toInt32(const QString& text);

    // Each true once the value is on disk.
    static bool saveSettings(const QString& settings);
    static bool saveCommPort(qint16 port);
    static bool saveHandshaking(qint32 handshaking);

    // Section "Links", key "HomePage": the page the banners open.
    static QString homePage();
};

}  // namespace settings
