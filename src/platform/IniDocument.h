#pragma once
// The settings file as bytes, read and changed in place. Setting a value
// rewrites only that value: comments, blank lines, lines without "=", other
// sections and keys, bytes that are not UTF-8 and the file's line endings stay
// exactly as they were.
//
// The file keeps the INI form it has always had, as Qt's QSettings wrote and
// read it: "[Section]" headers, key=value lines, ';' starting a comment,
// values quoted ("9600,n,8,1"), escaped (\n, \", \x4e2d), continued on the
// next line after a closing backslash, or written as an unquoted list
// (9600,n,8,1), which reads as one text with its commas. Keys and sections
// are case-sensitive; of two entries for one key the last one counts.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>
#include <vector>

namespace platform {

class IniDocument {
public:
    explicit IniDocument(QByteArray bytes = {});

    // The bytes the key's value stands for: escapes resolved, a list joined
    // with commas, every other byte as the file holds it. Empty when absent.
    std::optional<QByteArray> value(const QString& section, const QString& key) const;

    // Sets the key to the text, written so that it reads back as exactly that
    // text (here and by QSettings). An entry the key has is rewritten in
    // place; otherwise a line is added at the end of the section, or the
    // section at the end of the file. False, with nothing changed, where the
    // file cannot take it so: a quote left open in the entry would take the
    // lines after it along, or in an entry before the new line, the new line.
    bool setValue(const QString& section, const QString& key, const QString& text);

    const QByteArray& bytes() const { return bytes_; }

private:
    // One logical line holding a section header or a key.
    struct Entry {
        bool isSection = false;
        QString section;  // "" for the keys before any section
        QString key;
        qsizetype end = 0;         // past the line's last byte, before a comment or the line break
        qsizetype valueStart = 0;  // keys: the byte after "="
    };

    void parse();
    // Where the physical line that holds the byte at pos ends, past its break.
    qsizetype afterLineBreak(qsizetype pos) const;
    QByteArray lineBreak() const;
    bool holdsLineBreak(qsizetype from, qsizetype to) const;

    QByteArray bytes_;
    std::vector<Entry> entries_;
};

}  // namespace platform
