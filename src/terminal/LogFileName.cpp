#include "terminal/LogFileName.h"

#include "platform/Services.h"

#include <QDir>

namespace terminal {

QString timeText(const QTime& time) { return time.toString(QStringLiteral("H:mm:ss")).trimmed(); }

bool isRolloverTime(const QTime& time)
{
    // An invalid time has no text, and its fields read as -1.
    return time.hour() == 0 && time.minute() == 10 && time.second() == 0;
}

QString LogFileName(const QDate& date)
{
    // Joined with "/": a backslash is no separator on Linux and would make a
    // file named "folder\2027119.txt" in the folder above.
    const QString name = QString::number(date.year()) + QString::number(date.month()) + QString::number(date.day()) +
                         QStringLiteral(".txt");
    return QDir::cleanPath(platform::services().programFolder) + QLatin1Char('/') + name;
}

QDate logDateAtLoad(const QString& timeText, const QDate& today)
{
    // Compared as texts, character by character, as the time text is defined.
    const bool beforeTenPast = timeText > QStringLiteral("0:00:00") && timeText < kRolloverTime;
    return beforeTenPast ? today.addDays(-1) : today;
}

}  // namespace terminal
