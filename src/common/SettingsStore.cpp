/*
 * Passes settings between the program and the platform's settings service, under the program's
 * title. Reading gives text, or a default when the key is absent; conversion to a number is a
 * separate step, so the caller decides what an unusable text means. saveProperties uses the same
 * section and keys as the readers.
 */
#include "common/SettingsStore.h"

#include "common/Program.h"
#include "platform/Services.h"
#include "platform/UserSettings.h"

#include <cmath>
#include <limits>

namespace program {

namespace {
QString read(const QString& key, const QString& defaultText)
{
    return platform::services().settings->get(kTitle, kPropertiesSection, key, defaultText);
}

// A decimal number, blanks around it allowed, within the integer's range; a
// fraction rounds half to even (" 2.5 " reads as 2).
template <typename Integer>
std::optional<Integer> toWholeNumber(const QString& text)
{
    bool ok = false;
    // Text that is no number yields 0, so only ok tells it from a real zero.
    const double value = std::nearbyint(text.trimmed().toDouble(&ok));
    // The range is tested after rounding: for qint16, "32767.4" becomes 32767 and passes,
    // "32767.5" becomes 32768 and fails. NaN would slip through both comparisons, hence isfinite,
    // and casting a value out of range would be undefined.
    if (!ok || !std::isfinite(value) || value < std::numeric_limits<Integer>::min() ||
        value > std::numeric_limits<Integer>::max())
        return std::nullopt;
    return static_cast<Integer>(value);
}
}  // namespace

QString SettingsStore::settingsText() { return read(QStringLiteral("Settings"), QStringLiteral("2400,e,7,1")); }
QString SettingsStore::commPortText() { return read(QStringLiteral("CommPort"), QStringLiteral("1")); }
QString SettingsStore::handshakingText() { return read(QStringLiteral("Handshaking"), QStringLiteral("0")); }

std::optional<qint16> SettingsStore::toInt16(const QString& text) { return toWholeNumber<qint16>(text); }
std::optional<qint32> SettingsStore::toInt32(const QString& text) { return toWholeNumber<qint32>(text); }

// The numbers are written as plain decimals, which toInt16 and toInt32 read back unchanged.
QString SettingsStore::saveProperties(const QString& settings, qint16 port, qint32 handshaking)
{
    return platform::services()
        .settings
        ->saveValues(kTitle, kPropertiesSection,
                     {{QStringLiteral("Settings"), settings},
                      {QStringLiteral("CommPort"), QString::number(port)},
                      {QStringLiteral("Handshaking"), QString::number(handshaking)}})
        .failure;
}

QString SettingsStore::takeReadFailure() { return platform::services().settings->takeReadFailure(kTitle); }

QString SettingsStore::homePage()
{
    return platform::services().settings->get(kTitle, QStringLiteral("Links"), QStringLiteral("HomePage"),
                                              QStringLiteral("https://example.com/"));
}

}  // namespace program
