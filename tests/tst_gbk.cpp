// The table decoder of received GBK text against ICU's GBK converter, which
// it must match byte for byte, invalid sequences included.
#include "platform/GbkDecoder.h"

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
    // reads at random places (empty reads too).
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
                const qsizetype piece = std::min<qsizetype>(rng() % 8, bytes.size() - at);
                text += decoder.decode(bytes.mid(at, piece));
                at += piece;
            }
            QVERIFY(!decoder.holdsLeadByte());
            if (text != icuText(bytes))
                QFAIL(qPrintable(hexOf(bytes)));
        }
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
