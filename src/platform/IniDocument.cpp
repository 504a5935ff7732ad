#include "platform/IniDocument.h"

#include "platform/IniEscapes.h"

namespace platform {

using ini::isBlank;
using ini::isLineBreak;

namespace {

bool isSpace(char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r'; }
bool isSpecial(char ch) { return isLineBreak(ch) || ch == '"' || ch == ';' || ch == '=' || ch == '\\'; }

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

QByteArrayView trimmedBlanks(QByteArrayView bytes)
{
    while (!bytes.isEmpty() && isSpace(bytes.front()))
        bytes = bytes.sliced(1);
    while (!bytes.isEmpty() && isSpace(bytes.back()))
        bytes.chop(1);
    return bytes;
}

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
                section = ini::unescapedKey(name);
            entries_.push_back({true, section, {}, line.end, line.end});
        } else if (line.equals >= 0) {
            qsizetype keyEnd = line.equals;
            while (keyEnd > line.start && isBlank(data[keyEnd - 1]))
                --keyEnd;
            const QString key = ini::unescapedKey(data.sliced(line.start, keyEnd - line.start));
            entries_.push_back({false, section, key, line.end, line.equals + 1});
        }
        // Any other line (no "=") holds nothing and stays as it is.
    }
}

std::optional<QByteArray> IniDocument::value(const QString& section, const QString& key) const
{
    for (auto entry = entries_.rbegin(); entry != entries_.rend(); ++entry) {
        if (!entry->isSection && entry->section == section && entry->key == key) {
            const QByteArrayView written = QByteArrayView(bytes_).sliced(entry->valueStart);
            return ini::unescapedValue(written.first(entry->end - entry->valueStart));
        }
    }
    return std::nullopt;
}

bool IniDocument::setValue(const QString& section, const QString& key, const QString& text)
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

    const QByteArray before = bytes_;
    if (existing) {
        // The key keeps its spelling, the blanks around the value and a
        // comment after it; only the value itself changes.
        qsizetype from = existing->valueStart;
        while (from < existing->end && isBlank(bytes_[from]))
            ++from;
        qsizetype to = existing->end;
        while (to > from && isBlank(bytes_[to - 1]))
            --to;
        if (holdsLineBreak(from, to))
            return false;  // a quote left open: the lines it runs over would go
        bytes_.replace(from, to - from, ini::escapedValue(text));
    } else {
        const QByteArray eol = lineBreak();
        const QByteArray entryLine = ini::escapedKey(key) + '=' + ini::escapedValue(text) + eol;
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
            bytes_ += '[' + ini::escapedKey(section) + ']' + eol + entryLine;
        }
    }
    parse();
    // A quote left open or a closing backslash before the new line takes it
    // into the entry before it.
    if (value(section, key) == text.toUtf8())
        return true;
    bytes_ = before;
    parse();
    return false;
}

// A line break in a value that no backslash continues: one inside quotes.
bool IniDocument::holdsLineBreak(qsizetype from, qsizetype to) const
{
    for (qsizetype i = from; i < to; ++i) {
        if (bytes_[i] == '\\') {
            const char escaped = i + 1 < to ? bytes_[i + 1] : '\0';
            i += isLineBreak(escaped) && i + 2 < to && isLineBreak(bytes_[i + 2]) && bytes_[i + 2] != escaped ? 2 : 1;
        } else if (isLineBreak(bytes_[i])) {
            return true;
        }
    }
    return false;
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

}  // namespace platform
