#include "platform/IniEscapes.h"

#include <QStringEncoder>

namespace platform::ini {

namespace {

int hexValue(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    return -1;
}

bool isHexDigit(char16_t ch) { return ch < 0x80 && hexValue(static_cast<char>(ch)) >= 0; }

QByteArray hexEscape(char16_t ch) { return "\\x" + QByteArray::number(ch, 16); }

// Reads a value's written form into the bytes it stands for. Characters
// given by escapes are gathered as text and added in UTF-8, so that an
// escaped surrogate pair (as older files hold them) makes one character.
class ValueReader {
public:
    explicit ValueReader(QByteArrayView written) : in_(written) {}

    QByteArray read()
    {
        skipBlanks();
        while (pos_ < in_.size()) {
            const char ch = in_[pos_];
            if (ch == '\\') {
                ++pos_;
                if (pos_ >= in_.size()) {
                    keepFromHere();  // a closing backslash keeps the blanks before it
                    break;
                }
                readEscape(in_[pos_++]);
            } else if (ch == '"') {
                ++pos_;
                quoted_ = true;
                inQuotes_ = !inQuotes_;
                if (!inQuotes_)
                    skipBlanks();
            } else if (ch == ',' && !inQuotes_) {
                ++pos_;
                endElement();
                result_ += ',';
                quoted_ = false;
                skipBlanks();
            } else {
                qsizetype end = pos_ + 1;
                while (end < in_.size() && in_[end] != '\\' && in_[end] != '"' && in_[end] != ',')
                    ++end;
                addEscapedCharacters();
                element_ += in_.sliced(pos_, end - pos_);
                pos_ = end;
            }
        }
        endElement();
        return result_;
    }

private:
    void readEscape(char escaped)
    {
        static const char simple[][2] = {{'a', '\a'}, {'b', '\b'}, {'f', '\f'}, {'n', '\n'},  {'r', '\r'}, {'t', '\t'},
                                         {'v', '\v'}, {'"', '"'},  {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
        for (const auto& pair : simple) {
            if (escaped == pair[0]) {
                addCharacter(char16_t(static_cast<unsigned char>(pair[1])));
                return;
            }
        }
        if (escaped == 'x' && pos_ < in_.size() && hexValue(in_[pos_]) >= 0) {
            char16_t code = 0;
            for (int digit; pos_ < in_.size() && (digit = hexValue(in_[pos_])) >= 0; ++pos_)
                code = static_cast<char16_t>((code << 4) + digit);
            addCharacter(code);
            return;
        }
        if (escaped >= '0' && escaped <= '7') {
            char16_t code = static_cast<char16_t>(escaped - '0');
            for (; pos_ < in_.size() && in_[pos_] >= '0' && in_[pos_] <= '7'; ++pos_)
                code = static_cast<char16_t>((code << 3) + (in_[pos_] - '0'));
            addCharacter(code);
            return;
        }
        // A backslash before a line break continues the value on the next
        // line; before anything else it is dropped with that character.
        if (isLineBreak(escaped) && pos_ < in_.size() && isLineBreak(in_[pos_]) && in_[pos_] != escaped)
            ++pos_;
        keepFromHere();
    }

    void addCharacter(char16_t code)
    {
        escapedCharacters_ += QChar(code);
        keepFromHere();
    }

    // What is there so far stays; only blanks after it may be cut.
    void keepFromHere()
    {
        if (!QChar::isHighSurrogate(escapedCharacters_.isEmpty() ? u'\0' : escapedCharacters_.back().unicode()))
            addEscapedCharacters();
        keep_ = element_.size() + escapedCharacters_.toUtf8().size();
    }

    void addEscapedCharacters()
    {
        element_ += escapedCharacters_.toUtf8();
        escapedCharacters_.clear();
    }

    void skipBlanks()
    {
        while (pos_ < in_.size() && isBlank(in_[pos_]))
            ++pos_;
        keepFromHere();
    }

    // Blanks that close an unquoted element are not part of it. A text that
    // starts with "@" is written "@@..."; one holding a NUL "@String(...)".
    // (Other forms starting with "@" hold values that are no text.)
    void endElement()
    {
        addEscapedCharacters();
        if (!quoted_) {
            while (element_.size() > keep_ && isBlank(element_.back()))
                element_.chop(1);
        }
        if (element_.startsWith("@String(") && element_.endsWith(')'))
            element_ = element_.sliced(8).chopped(1);
        else if (element_.startsWith("@@"))
            element_.remove(0, 1);
        result_ += element_;
        element_.clear();
        keep_ = 0;
    }

    QByteArrayView in_;
    qsizetype pos_ = 0;
    bool inQuotes_ = false;
    bool quoted_ = false;
    QByteArray element_;
    QString escapedCharacters_;
    qsizetype keep_ = 0;
    QByteArray result_;
};

}  // namespace

QString unescapedKey(QByteArrayView written)
{
    const QString decoded = QString::fromUtf8(written);
    QString result;
    qsizetype i = 0;
    while (i < decoded.size()) {
        const QChar ch = decoded[i];
        if (ch == QLatin1Char('\\')) {
            result += QLatin1Char('/');
            ++i;
            continue;
        }
        if (ch != QLatin1Char('%') || i == decoded.size() - 1) {
            result += ch;
            ++i;
            continue;
        }
        qsizetype firstDigit = i + 1;
        qsizetype digits = 2;
        if (decoded[firstDigit] == QLatin1Char('U')) {
            ++firstDigit;
            digits = 4;
        }
        bool ok = false;
        const ushort code =
            firstDigit + digits <= decoded.size() ? decoded.mid(firstDigit, digits).toUShort(&ok, 16) : 0;
        if (!ok) {
            result += ch;
            ++i;
            continue;
        }
        result += QChar(code);
        i = firstDigit + digits;
    }
    return result;
}

QByteArray escapedKey(const QString& key)
{
    QByteArray result;
    for (const QChar c : key) {
        const char16_t ch = c.unicode();
        if (ch == '/') {
            result += '\\';
        } else if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_' ||
                   ch == '-' || ch == '.') {
            result += static_cast<char>(ch);
        } else if (ch <= 0xFF) {
            result += '%' + QByteArray::number(ch, 16).rightJustified(2, '0').toUpper();
        } else {
            result += "%U" + QByteArray::number(ch, 16).rightJustified(4, '0').toUpper();
        }
    }
    return result;
}

QByteArray escapedValue(const QString& text)
{
    // A text starting with '@' would read as a typed value: it is doubled.
    const QString value = text.startsWith(QLatin1Char('@')) ? QLatin1Char('@') + text : text;
    QStringEncoder toUtf8(QStringEncoder::Utf8);
    QByteArray result;
    bool needsQuotes = false;
    bool escapeNextIfHexDigit = false;  // a digit after \x1 or \0 would join the escape
    for (const QChar c : value) {
        const char16_t ch = c.unicode();
        if (ch == ';' || ch == ',' || ch == '=')
            needsQuotes = true;
        if (escapeNextIfHexDigit && isHexDigit(ch)) {
            result += hexEscape(ch);
            continue;
        }
        escapeNextIfHexDigit = false;
        switch (ch) {
        case '\0':
            result += "\\0";
            escapeNextIfHexDigit = true;
            break;
        case '\a':
            result += "\\a";
            break;
        case '\b':
            result += "\\b";
            break;
        case '\f':
            result += "\\f";
            break;
        case '\n':
            result += "\\n";
            break;
        case '\r':
            result += "\\r";
            break;
        case '\t':
            result += "\\t";
            break;
        case '\v':
            result += "\\v";
            break;
        case '"':
        case '\\':
            result += '\\';
            result += static_cast<char>(ch);
            break;
        default:
            if (ch <= 0x1F) {
                result += hexEscape(ch);
                escapeNextIfHexDigit = true;
            } else {
                result += QByteArray(toUtf8(QStringView(&c, 1)));
            }
        }
    }
    if (needsQuotes || result.startsWith(' ') || result.endsWith(' '))
        result = '"' + result + '"';
    return result;
}

QByteArray unescapedValue(QByteArrayView written) { return ValueReader(written).read(); }

}  // namespace platform::ini
