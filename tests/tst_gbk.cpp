// The table decoder of received GBK text against ICU's GBK converter, which
// it must match byte for byte, invalid sequences included.
#include "platform/GbkDecoder.h"
#include "terminal/CharacterCount.h"

#include <QStringDecoder>
#include <QtTest>
#include <random>

using platform::GbkDecoder;

namespace {

QString icuText(const QByteArray& bytes)
{
    QStringDecoder icu("GBK", QStringConverter::Flag::Stateless);
    return icu.decode(bytes);
}

bool isLead(int b) { return b >= 0x81 && b <= 0xFE; }

QString hexOf(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex(' ')); }

// The runs as "a:text" (ASCII, the received bytes) and "w:text" (UTF-16).
QStringList runsOf(const platform::DecodedText& text)
{
    QStringList runs;
    for (const platform::DecodedText::Run& run : text.runs())
        runs << (run.wide ? "w:" + text.wide(run).toString() : "a:" + QString::fromLatin1(text.ascii(run)));
    return runs;
}

}  // namespace

class TstGbk : public QObject {
    Q_OBJECT
private slots:
    // Every byte alone: a lead byte waits for its second, any other byte is
    // what ICU makes of it (0x80 and 0xFF included).
    void everySingleByte()
    {
        for (int b = 0; b < 256; ++b) {
            const QByteArray byte(1, static_cast<char>(b));
            GbkDecoder decoder;
            const QString text = decoder.decode(byte);
            QCOMPARE(decoder.holdsLeadByte(), isLead(b));
            QCOMPARE(text, isLead(b) ? QString() : icuText(byte));
        }
    }

    // All 65536 two-byte sequences, whole and split between the two reads.
    void everyBytePair()
    {
        for (int first = 0; first < 256; ++first) {
            for (int second = 0; second < 256; ++second) {
                const char bytes[] = {static_cast<char>(first), static_cast<char>(second)};
                const QByteArray pair(bytes, 2);
                const QString expected = icuText(pair + 'z');
                GbkDecoder whole;
                if (whole.decode(pair + 'z') != expected)
                    QFAIL(qPrintable(hexOf(pair)));
                GbkDecoder split;
                QString text = split.decode(pair.left(1));
                text += split.decode(pair.mid(1));
                text += split.decode("z");
                if (text != expected)
                    QFAIL(qPrintable(QStringLiteral("split ") + hexOf(pair)));
            }
        }
    }

    // Random byte soups, rich in lead bytes and invalid second bytes, cut into
    // reads at random places (empty reads too); each read's runs say their
    // length and their count of characters right.
    void byteSoupsSplitAnywhere()
    {
        std::mt19937 rng(936);
        const auto randomByte = [&rng]() -> char {
            switch (rng() % 6) {
            case 0:
                return static_cast<char>(rng() % 0x80);  // ASCII, controls included
            case 1:
                return static_cast<char>(0x81 + rng() % 0x7E);  // lead
            case 2:
                return static_cast<char>(0x40 + rng() % 0x40);  // second byte or ASCII
            case 3:
                return static_cast<char>((rng() % 2) ? 0x80 : 0xFF);
            case 4:
                return static_cast<char>(rng() % 0x40);  // never a second byte
            default:
                return static_cast<char>(rng() % 256);
            }
        };
        for (int soup = 0; soup < 2000; ++soup) {
            QByteArray bytes;
            const int size = static_cast<int>(rng() % 300);
            for (int i = 0; i < size; ++i)
                bytes += randomByte();
            bytes += 'z';  // ends the stream, whole or as a second byte
            GbkDecoder decoder;
            QString text;
            for (qsizetype at = 0; at < bytes.size();) {
                const qsizetype piece = std::min<qsizetype>(rng() % 12, bytes.size() - at);
                const platform::DecodedText decoded = decoder.decodeText(bytes.mid(at, piece));
                const QString pieceText = decoded.toString();
                if (decoded.length() != pieceText.size() || decoded.characters() != terminal::characterCount(pieceText))
                    QFAIL(qPrintable(QStringLiteral("length or count of ") + hexOf(bytes.mid(at, piece))));
                text += pieceText;
                at += piece;
            }
            QVERIFY(!decoder.holdsLeadByte());
            if (text != icuText(bytes))
                QFAIL(qPrintable(hexOf(bytes)));
        }
    }

    // ASCII comes as the received bytes themselves, in runs of eight or more;
    // everything else, and short ASCII between it, as UTF-16.
    void decodedRuns_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("runs");
        QTest::addColumn<int>("characters");
        const QByteArray zhong("\xD6\xD0");  // 中
        QTest::newRow("ASCII only") << QByteArray("status ok\r\n") << QStringList{"a:status ok\r\n"} << 11;
        QTest::newRow("short ASCII goes with the Chinese") << "T=5 " + zhong + " ok" << QStringList{"w:T=5 中 ok"} << 8;
        QTest::newRow("long ASCII is a run of its own")
            << zhong + "value=0x1F " + zhong << QStringList{"w:中", "a:value=0x1F ", "w:中"} << 13;
        QTest::newRow("eight ASCII bytes are enough") << zhong + "12345678" << QStringList{"w:中", "a:12345678"} << 9;
        QTest::newRow("invalid bytes") << QByteArray("\x80\xFF") + "abcdefgh"
                                       << QStringList{"w:\u20AC\uF8F5", "a:abcdefgh"} << 10;
        QTest::newRow("empty") << QByteArray() << QStringList() << 0;
    }
    void decodedRuns()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, runs);
        QFETCH(int, characters);
        GbkDecoder decoder;
        const platform::DecodedText text = decoder.decodeText(bytes);
        QCOMPARE(runsOf(text), runs);
        QCOMPARE(text.toString(), icuText(bytes));
        QCOMPARE(text.length(), text.toString().size());
        QCOMPARE(text.characters(), qsizetype(characters));
        // Not copied: each ASCII run lies in the bytes given.
        for (const platform::DecodedText::Run& run : text.runs()) {
            if (!run.wide)
                QCOMPARE(text.ascii(run).data(), bytes.constData() + run.from);
        }
    }

    // A character split between two reads comes whole in the second's runs.
    void decodedRunsAcrossReads()
    {
        GbkDecoder decoder;
        const platform::DecodedText first = decoder.decodeText(QByteArray("line one\r\n\xC4"));
        QCOMPARE(runsOf(first), QStringList{"a:line one\r\n"});
        QVERIFY(decoder.holdsLeadByte());
        const platform::DecodedText second = decoder.decodeText(QByteArray("\xE3 and more text"));
        QCOMPARE(runsOf(second), (QStringList{"w:你", "a: and more text"}));
        QCOMPARE(second.characters(), qsizetype(15));
    }

    void resetDropsTheHeldLeadByte()
    {
        GbkDecoder decoder;
        QCOMPARE(decoder.decode(QByteArray::fromHex("41c4")), QStringLiteral("A"));
        decoder.reset();
        QCOMPARE(decoder.decode(QByteArray::fromHex("e341")), icuText(QByteArray::fromHex("e341")));
    }
};

QTEST_GUILESS_MAIN(TstGbk)
#include "tst_gbk.moc"
