#pragma once
// How names and values are written in the settings file, the INI form of
// Qt's QSettings: a key or section name escapes what is not a letter, digit,
// '_', '-' or '.' as %XX or %UXXXX, and '/' as '\'; a value is UTF-8, quoted
// when it holds ',', ';' or '=' or starts or ends with a blank, with C-like
// escapes (\n, \", \\, \x1f), and "@@" for a leading "@".

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace platform::ini {

inline bool isBlank(char ch) { return ch == ' ' || ch == '\t'; }
inline bool isLineBreak(char ch) { return ch == '\n' || ch == '\r'; }

QByteArray escapedKey(const QString& key);
QString unescapedKey(QByteArrayView written);

// The written form of a text, read back as exactly that text here and by QSettings.
QByteArray escapedValue(const QString& text);
// The bytes a written value stands for: escapes resolved (\x4e2d and other
// escapes of older files too), quotes and the blanks around an unquoted value
// removed, an unquoted list joined with commas; every other byte as written.
QByteArray unescapedValue(QByteArrayView written);

}  // namespace platform::ini
