#include "platform/IniDocument.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace platform {

namespace {

bool isSpace(char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r'; }
bool isBlank(char ch) { return ch == ' ' || ch == '\t'; }
bool isLineBreak(char ch) { return ch == '\n' || ch == '\r'; }
bool isSpecial(char ch) { return isLineBreak(ch) || ch == '"' || ch == ';' || ch == '=' || ch == '\\'; }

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

// One logical line: blank lines and comment lines are passed over; a line
// ends at a line break outside quotes and not after a backslash, or at a ';'
// outside quotes, which starts a comment.
struct Line {
    qsizetype start = 0;
    qsizetype end = 0;
    qsizetype equals = -1;  // the first '=' outside quotes
};

bool nextLine(QByteArrayView data, qsizetype& pos, Line& line)
{
    const qsizetype size = data.size();
    qsizetype start = pos;
    while (start < size && isSpace(data[start]))
        ++start;
    line.equals = -1;
    bool inQuotes = false;
    qsizetype i = start;
    while (i < size) {
        const char ch = data[i++];
        if (!isSpecial(ch))
            continue;
        if (ch == '=') {
            if (!inQuotes && line.equals < 0)
                line.equals = i - 1;
        } else if (isLineBreak(ch)) {
            if (!inQuotes) {
                --i;
                break;
            }
        } else if (ch == '\\') {
            // The next byte belongs to the line, a line break too (with its
            // partner of a CR LF or LF CR pair).
            if (i < size) {
                const char escaped = data[i++];
                if (i < size && isLineBreak(escaped) && isLineBreak(data[i]) && data[i] != escaped)
                    ++i;
            }
        } else if (ch == '"') {
            inQuotes = !inQuotes;
        } else if (i == start + 1) {  // ';' opening the line: a comment line
            while (i < size && !isLineBreak(data[i]))
                ++i;
            while (i < size && isSpace(data[i]))
                ++i;
            start = i;
        } else if (!inQuotes) {  // ';' after content: the rest is a comment
            --i;
            break;
        }
    }
    pos = i;
    line.start = start;
    line.end = i;
    return i > start;
}

// A key or section name: '\' stands for '/', %XX and %UXXXX for characters.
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

QByteArrayView trimmedBlanks(QByteArrayView bytes)
{
    while (!bytes.isEmpty() && isSpace(bytes.front()))
        bytes = bytes.sliced(1);
    while (!bytes.isEmpty() && isSpace(bytes.back()))
        bytes.chop(1);
    return bytes;
}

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

IniDocument::IniDocument(QByteArray bytes) : bytes_(std::move(bytes)) { parse(); }

void IniDocument::parse()
{
    entries_.clear();
    const QByteArrayView data(bytes_);
    qsizetype pos = data.startsWith("\xef\xbb\xbf") ? 3 : 0;
    QString section;
    Line line;
    while (nextLine(data, pos, line)) {
        const QByteArrayView content = data.sliced(line.start, line.end - line.start);
        if (content.startsWith('[')) {
            qsizetype close = content.indexOf(']');
            if (close < 0)
                close = content.size();
            const QByteArrayView name = trimmedBlanks(content.sliced(1, close - 1));
            if (name.compare("general", Qt::CaseInsensitive) == 0)
                section.clear();  // the keys that stand before any section
            else if (name.compare("%general", Qt::CaseInsensitive) == 0)
                section = QString::fromLatin1(name.sliced(1));
            else
                section = unescapedKey(name);
            entries_.push_back({true, section, {}, line.end, line.end});
        } else if (line.equals >= 0) {
            qsizetype keyEnd = line.equals;
            while (keyEnd > line.start && isBlank(data[keyEnd - 1]))
                --keyEnd;
            const QString key = unescapedKey(data.sliced(line.start, keyEnd - line.start));
            entries_.push_back({false, section, key, line.end, line.equals + 1});
        }
        // Any other line (no "=") holds nothing and stays as it is.
    }
}

std::optional<QByteArray> IniDocument::value(const QString& section, const QString& key) const
{
    for (auto entry = entries_.rbegin(); entry != entries_.rend(); ++entry) {
        if (!entry->isSection && entry->section == section && entry->key == key)
            return unescapedValue(QByteArrayView(bytes_).sliced(entry->valueStart, entry->end - entry->valueStart));
    }
    return std::nullopt;
}

void IniDocument::setValue(const QString& section, const QString& key, const QString& text)
{
    const Entry* existing = nullptr;
    const Entry* lastOfSection = nullptr;  // the header or last key of the section's last occurrence
    for (const Entry& entry : entries_) {
        if (entry.section != section)
            continue;
        if (!entry.isSection && entry.key == key)
            existing = &entry;
        lastOfSection = &entry;
    }

    if (existing) {
        // The key keeps its spelling, the blanks around the value and a
        // comment after it; only the value itself changes.
        qsizetype from = existing->valueStart;
        while (from < existing->end && isBlank(bytes_[from]))
            ++from;
        qsizetype to = existing->end;
        while (to > from && isBlank(bytes_[to - 1]))
            --to;
        bytes_.replace(from, to - from, escapedValue(text));
    } else {
        const QByteArray eol = lineBreak();
        const QByteArray entryLine = escapedKey(key) + '=' + escapedValue(text) + eol;
        if (lastOfSection) {
            qsizetype at = afterLineBreak(lastOfSection->end);
            if (at == bytes_.size() && !isLineBreak(bytes_.back())) {
                bytes_ += eol;
                at = bytes_.size();
            }
            bytes_.insert(at, entryLine);
        } else {
            if (!bytes_.isEmpty() && !isLineBreak(bytes_.back()))
                bytes_ += eol;
            if (!bytes_.isEmpty())
                bytes_ += eol;
            bytes_ += '[' + escapedKey(section) + ']' + eol + entryLine;
        }
    }
    parse();
}

qsizetype IniDocument::afterLineBreak(qsizetype pos) const
{
    while (pos < bytes_.size() && !isLineBreak(bytes_[pos]))
        ++pos;
    if (pos < bytes_.size() && bytes_[pos] == '\r')
        ++pos;
    if (pos < bytes_.size() && bytes_[pos] == '\n')
        ++pos;
    return pos;
}

// Lines added take the file's own line break.
QByteArray IniDocument::lineBreak() const
{
    const qsizetype lf = bytes_.indexOf('\n');
    return lf > 0 && bytes_[lf - 1] == '\r' ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
}

QByteArray IniDocument::escapedKey(const QString& key)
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

QByteArray IniDocument::escapedValue(const QString& text)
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

QByteArray IniDocument::unescapedValue(QByteArrayView written) { return ValueReader(written).read(); }

}  // namespace platform
