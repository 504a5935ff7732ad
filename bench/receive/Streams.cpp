/*
 * Builds repeatable device output: makeStream joins random words into numbered lines and counts,
 * beside the bytes, the characters they make in the pane. Chinese words come from chineseWords
 * already encoded, each with its character count, so the loop only appends and adds. The
 * generator's seed is fixed, so the same text and size give the same bytes.
 */
#include "receive/Streams.h"

#include <QString>
#include <QStringEncoder>
#include <random>
#include <vector>

namespace bench {

namespace {

struct Word {
    QByteArray bytes;
    qint64 characters;
};

std::optional<std::vector<Word>> chineseWords()
{
    QStringEncoder gbk("GBK");
    if (!gbk.isValid())
        return std::nullopt;
    std::vector<Word> words;
    for (const QString& w : {QStringLiteral("温度"), QStringLiteral("正常"), QStringLiteral("报警"),
                             QStringLiteral("电压"), QStringLiteral("通道"), QStringLiteral("设备")}) {
        QByteArray encoded = gbk.encode(w);
        // The pane count relies on two bytes a character: a two-character word must encode to
        // exactly 4 bytes.
        if (gbk.hasError() || encoded.size() != 2 * w.size())
            return std::nullopt;
        words.push_back({encoded, w.size()});
    }
    return words;
}

}  // namespace

std::optional<Stream> makeStream(Text text, qint64 size)
{
    std::vector<Word> ascii;
    for (const char* w : {"T=23.5", "ok", "value", "ch", "V=3.31", "status", "0x1F", "idle", "run", "ACK"})
        ascii.push_back({QByteArray(w), static_cast<qint64>(qstrlen(w))});
    std::vector<Word> chinese;
    if (text == Text::MixedGbk) {
        std::optional<std::vector<Word>> words = chineseWords();
        if (!words)
            return std::nullopt;
        chinese = std::move(*words);
    }

    Stream stream;
    stream.bytes.reserve(size);
    std::mt19937 rng(20270101);
    qint64 sequence = 0;
    // A full line has at most 135 bytes: 126 before its last word, a space, six letters, CR LF.
    // Stopping at 150 or fewer therefore leaves at least 16 bytes for the closing line, so rest
    // stays positive.
    while (size - stream.bytes.size() > 150) {
        const qsizetype target = 28 + static_cast<qsizetype>(rng() % 100);
        QByteArray line = QByteArray::number(sequence++).rightJustified(8, '0');
        qint64 characters = line.size();
        while (line.size() < target) {
            // For ASCII the first test fails and no random number is drawn for the choice.
            const bool wide = !chinese.empty() && rng() % 2 == 0;
            const Word& word = wide ? chinese[rng() % chinese.size()] : ascii[rng() % ascii.size()];
            line += ' ';
            line += word.bytes;
            characters += 1 + word.characters;
        }
        line += "\r\n";
        stream.bytes += line;
        stream.paneCharacters += characters + 1;
    }
    const qint64 rest = size - stream.bytes.size() - 2;
    stream.bytes += QByteArray(rest, 'x') + "\r\n";
    stream.paneCharacters += rest + 1;
    return stream;
}

QByteArray pingLine(int n) { return QByteArray("ping ") + QByteArray::number(n).rightJustified(3, '0') + "\r\n"; }

const char* describe(Text text)
{
    return text == Text::Ascii ? "ASCII text lines" : "mixed GBK text (every other word Chinese)";
}

}  // namespace bench
