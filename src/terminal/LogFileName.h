#pragma once
// The daily log file's name and the time text it is decided by.

#include <QDate>
#include <QString>
#include <QTime>

namespace terminal {

// The time of day as H:mm:ss, hours without a leading zero ("0:05:00").
QString timeText(const QTime& time);

// The program's folder, then year, month and day without leading zeros, then
// ".txt": 19 January and 9 November of one year give the same name.
QString LogFileName(const QDate& date);

// Strictly between "0:00:00" and "0:10:00" the previous day's file is in use.
QDate logDateAtLoad(const QString& timeText, const QDate& today);

// The time text at which the midnight rollover moves on to today's file.
inline const QString kRolloverTime = QStringLiteral("0:10:00");

// Whether the time's text is kRolloverTime, without making the text: the
// rollover check runs every 51 ms.
bool isRolloverTime(const QTime& time);

}  // namespace terminal
