#include "terminal/LogFileName.h"

#include "platform/Services.h"

#include <QDir>

namespace terminal {

QString timeText(const QTime& time) { return time.toString(QStringLiteral("H:mm:ss")).trimmed(); }

QString LogFileName(const QDate& date)
{
    // The original joins the folder and the name with a backslash; on Linux
    // that would make a name in the folder above, so the separator is "/".
    const QString name = QString::number(date.year()) + QString::number(date.month()) +
                         QString::number(date.day()) + QStringLiteral(".txt");
    return QDir::cleanPath(platform::services().programFolder) + QLatin1Char('/') + name;
}

QDate logDateAtLoad(const QString& timeText, const QDate& today)
{
    // Compared as texts, character by character, as the time text is defined.
    const bool beforeTenPast = timeText > QStringLiteral("0:00:00") && timeText < kRolloverTime;
    return beforeTenPast ? today.addDays(-1) : today;
}

}  // namespace terminal
