#pragma once
// Received text as the GBK decoder leaves it, without a QString of the whole:
// runs, in order, of ASCII characters kept as the very bytes that came (one
// byte a character, not copied) and of other text in UTF-16. ASCII text thus
// reaches the receive pane's store, which keeps it one byte a character, in a
// single copy.
//
// A stretch of ASCII shorter than kMinAsciiRun between other characters goes
// with them in UTF-16: a run of its own would cost more than it saves.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QVarLengthArray>

namespace platform {

class DecodedText {
public:
    static constexpr qsizetype kMinAsciiRun = 8;

    struct Run {
        bool wide = false;   // UTF-16, else ASCII bytes
        qsizetype from = 0;  // in the bytes, or in the UTF-16 text
        qsizetype length = 0;
    };

    bool isEmpty() const { return length_ == 0; }
    // In UTF-16 units, as a QString of the text would count.
    qsizetype length() const { return length_; }
    // Code points: a character outside the Basic Multilingual Plane is one.
    qsizetype characters() const { return characters_; }

    const QVarLengthArray<Run, 4>& runs() const { return runs_; }
    QByteArrayView ascii(const Run& run) const { return QByteArrayView(bytes_).sliced(run.from, run.length); }
    QStringView wide(const Run& run) const { return QStringView(wide_).sliced(run.from, run.length); }

    QString toString() const;

private:
    friend class GbkDecoder;

    QByteArray bytes_;  // the received bytes, shared with whoever read them
    QString wide_;      // the UTF-16 runs, one after the other
    QVarLengthArray<Run, 4> runs_;
    qsizetype length_ = 0;
    qsizetype characters_ = 0;
};

}  // namespace platform
