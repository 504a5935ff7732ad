#include "platform/LineSettings.h"

#include "platform/SerialError.h"
#include "platform/ShortText.h"

#include <QStringList>

namespace platform {

namespace {

bool allDigits(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

qint32 parseSpeed(const QString& field)
{
    bool ok = false;
    const qint32 speed = allDigits(field) ? field.toInt(&ok) : 0;
    if (!ok || speed <= 0)
        throw SerialError(
            QStringLiteral("The speed \"%1\" in the settings is not a whole number above 0.").arg(shortened(field)));
    return speed;
}

char parseParity(const QString& field)
{
    const QString letter = field.toLower();
    if (letter.size() == 1 && QStringLiteral("eonms").contains(letter))
        return letter.at(0).toLatin1();
    throw SerialError(
        QStringLiteral("The parity \"%1\" in the settings is not one of e, o, n, m, s.").arg(shortened(field)));
}

int parseDataBits(const QString& field)
{
    if (field == QLatin1String("4"))
        throw SerialError(QStringLiteral("4 data bits are not possible on Linux; use 5 to 8."));
    if (field.size() == 1 && field.at(0) >= QLatin1Char('5') && field.at(0) <= QLatin1Char('8'))
        return field.at(0).digitValue();
    throw SerialError(
        QStringLiteral("The data bits \"%1\" in the settings are not one of 5, 6, 7, 8.").arg(shortened(field)));
}

StopBits parseStopBits(const QString& field, int dataBits)
{
    if (field == QLatin1String("1"))
        return StopBits::One;
    if (field == QLatin1String("2"))
        return StopBits::Two;
    if (field == QLatin1String("1.5")) {
        // The UART's two-stop setting gives 1.5 stop bits with 5 data bits;
        // with more data bits Linux has no 1.5.
        if (dataBits != 5)
            throw SerialError(QStringLiteral("1.5 stop bits are possible on Linux only with 5 data bits."));
        return StopBits::OneAndHalf;
    }
    throw SerialError(
        QStringLiteral("The stop bits \"%1\" in the settings are not one of 1, 1.5, 2.").arg(shortened(field)));
}

QString stopBitsText(StopBits stopBits)
{
    switch (stopBits) {
    case StopBits::One:
        return QStringLiteral("1");
    case StopBits::OneAndHalf:
        return QStringLiteral("1.5");
    case StopBits::Two:
        break;
    }
    return QStringLiteral("2");
}

}  // namespace

QString LineSettings::text() const
{
    return QStringLiteral("%1,%2,%3,%4").arg(speed).arg(QLatin1Char(parity)).arg(dataBits).arg(stopBitsText(stopBits));
}

LineSettings parseLineSettings(const QString& text)
{
    const QStringList fields = text.split(QLatin1Char(','));
    if (fields.size() != 4) {
        throw SerialError(QStringLiteral("The settings \"%1\" are not four fields: speed, parity, data bits, "
                                         "stop bits (for example \"9600,n,8,1\").")
                              .arg(shortened(text)));
    }
    LineSettings line;
    line.speed = parseSpeed(fields.at(0));
    line.parity = parseParity(fields.at(1));
    line.dataBits = parseDataBits(fields.at(2));
    line.stopBits = parseStopBits(fields.at(3), line.dataBits);
    return line;
}

}  // namespace platform
