/*
 * Reads and saves the port settings as texts in the shared settings store, under the program's
 * title. The read methods hand back the stored text unchecked; toInt16 and toInt32 turn such a
 * text into a number or report that it is none. Nothing is cached here, so each read asks the
 * store again.
 */
#include "settings/SettingsStore.h"

#include "common/Program.h"
#include "platform/Services.h"
#include "platform/UserSettings.h"

#include <cmath>
#include <limits>

namespace settings {

namespace {
// The default stands in for an absent key or an unreadable file, not for a stored text that makes
// no sense.
QString read(const QString& key, const QString& defaultText)
{
    return platform::services().settings->get(program::kTitle, kPropertiesSection, key, defaultText);
}

// A decimal number, blanks around it allowed; a fraction rounds half to even
// (" 2.5 " reads as 2).
std::optional<double> toWholeNumber(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    // Half to even is the default floating-point rounding mode, which nearbyint follows.
    return std::nearbyint(value);
}
}  // namespace

QString SettingsStore::settingsText() { return read(QStringLiteral("Settings"), QStringLiteral("2400,e,7,1")); }
QString SettingsStore::commPortText() { return read(QStringLiteral("CommPort"), QStringLiteral("1")); }
QString SettingsStore::handshakingText() { return read(QStringLiteral("Handshaking"), QStringLiteral("0")); }

std::optional<qint16> SettingsStore::toInt16(const QString& text)
{
    const auto value = toWholeNumber(text);
    // The range is tested after rounding: 32767.4 passes as 32767, while 32767.5 becomes 32768 and
    // is refused. The cast below needs this, as converting an out-of-range double is undefined.
    if (!value || *value < std::numeric_limits<qint16>::min() || *value > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return static_cast<qint16>(*value);
}

std::optional<qint32> SettingsStore::toInt32(const QString& text)
{
    const auto value = toWholeNumber(text);
    if (!value || *value < std::numeric_limits<qint32>::min() || *value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return static_cast<qint32>(*value);
}

QString SettingsStore::saveProperties(const QString& settings, qint16 port, qint32 handshaking)
{
    // All three go in one call, so they reach the file in a single write. The returned text is
    // empty on success.
    return platform::services()
        .settings
        ->saveValues(program::kTitle, kPropertiesSection,
                     {{QStringLiteral("Settings"), settings},
                      {QStringLiteral("CommPort"), QString::number(port)},
                      {QStringLiteral("Handshaking"), QString::number(handshaking)}})
        .failure;
}

QString SettingsStore::takeReadFailure() { return platform::services().settings->takeReadFailure(program::kTitle); }

QString SettingsStore::homePage()
{
    return platform::services().settings->get(program::kTitle, QStringLiteral("Links"), QStringLiteral("HomePage"),
                                              QStringLiteral("https://example.com/"));
}

}  // namespace settings
