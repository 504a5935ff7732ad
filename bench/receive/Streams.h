#pragma once
// What the benchmark's device sends: deterministic text lines of 30 to 140
// bytes, each a sequence number and words, ended by CR LF.

#include <QByteArray>
#include <optional>

namespace bench {

enum class Text {
    Ascii,     // ASCII words only
    MixedGbk,  // every other word Chinese, two bytes a character in GBK
};

struct Stream {
    QByteArray bytes;
    qint64 paneCharacters = 0;  // what the pane holds: a GBK pair as one, CR LF as one
};

// Exactly `size` bytes (at least 200); nullopt when GBK cannot be encoded here.
std::optional<Stream> makeStream(Text text, qint64 size);

// A short line for the latency probe, different for every n.
QByteArray pingLine(int n);

const char* describe(Text text);

}  // namespace bench
