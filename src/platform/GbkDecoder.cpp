#include "platform/GbkDecoder.h"

#include <QList>
#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

namespace platform {

namespace {

constexpr int kFirstLead = 0x81;
constexpr int kLastLead = 0xFE;
constexpr int kLeadCount = kLastLead - kFirstLead + 1;

bool isLead(unsigned char b) { return b >= kFirstLead && b <= kLastLead; }

// What ICU makes of every byte that stands alone and of every lead byte with
// each possible second byte. ICU decides a pair from its two bytes alone: a
// second byte that cannot follow a lead is never itself a lead, so when ICU
// takes it again on its own it ends there. Looking up two bytes at a time
// therefore gives ICU's text for any sequence.
class GbkTable {
public:
    GbkTable()
    {
        QStringDecoder icu("GBK", QStringConverter::Flag::Stateless);
        std::array<char, 2> bytes{};
        for (int b = 0; b < 256; ++b) {
            if (!isLead(static_cast<unsigned char>(b))) {
                bytes[0] = static_cast<char>(b);
                singles_[static_cast<size_t>(b)] = add(icu.decode(QByteArrayView(bytes.data(), 1)), 1);
            }
        }
        for (int lead = kFirstLead; lead <= kLastLead; ++lead) {
            for (int second = 0; second < 256; ++second) {
                bytes = {static_cast<char>(lead), static_cast<char>(second)};
                pairs_[pairIndex(static_cast<unsigned char>(lead), static_cast<unsigned char>(second))] =
                    add(icu.decode(QByteArrayView(bytes.data(), 2)), 2);
            }
        }
    }

    // Where a byte or a pair's text lies in the pool, and how many
    // characters (code points) it is.
    struct Entry {
        std::uint32_t offset = 0;
        std::uint16_t length = 0;
        std::uint16_t characters = 0;
    };

    const Entry& single(unsigned char b) const { return singles_[b]; }
    const Entry& pair(unsigned char lead, unsigned char second) const { return pairs_[pairIndex(lead, second)]; }
    const char16_t* pool() const { return pool_.data(); }
    // At most this many UTF-16 units come out per byte that goes in.
    qsizetype unitsPerByte() const { return unitsPerByte_; }

private:
    static size_t pairIndex(unsigned char lead, unsigned char second)
    {
        return static_cast<size_t>(lead - kFirstLead) * 256 + second;
    }

    Entry add(const QString& text, qsizetype byteCount)
    {
        const Entry entry{static_cast<std::uint32_t>(pool_.size()), static_cast<std::uint16_t>(text.size()),
                          static_cast<std::uint16_t>(text.toUcs4().size())};
        pool_.insert(pool_.end(), text.utf16(), text.utf16() + text.size());
        unitsPerByte_ = std::max(unitsPerByte_, (text.size() + byteCount - 1) / byteCount);
        return entry;
    }

    std::array<Entry, 256> singles_{};
    std::vector<Entry> pairs_ = std::vector<Entry>(static_cast<size_t>(kLeadCount) * 256);
    std::vector<char16_t> pool_;
    qsizetype unitsPerByte_ = 1;
};

// Built at the first byte that is not ASCII; plain ASCII never needs it.
const GbkTable& table()
{
    static const GbkTable built;
    return built;
}

constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

// The high bit of each of the eight bytes of a word as loaded from memory.
std::uint64_t highBits(const unsigned char* p)
{
    std::uint64_t word = 0;
    std::memcpy(&word, p, sizeof word);
    return word & kHighBits;
}

// How many bytes precede the first set high bit (which highBits found).
int bytesBeforeHighBit(std::uint64_t high)
{
    if constexpr (std::endian::native == std::endian::little)
        return std::countr_zero(high) / 8;
    else
        return std::countl_zero(high) / 8;
}

// How many ASCII bytes there are from p on, eight at a time.
qsizetype asciiLength(const unsigned char* p, const unsigned char* end)
{
    const unsigned char* const from = p;
    for (; end - p >= 8; p += 8) {
        if (const std::uint64_t high = highBits(p); high != 0)
            return (p - from) + bytesBeforeHighBit(high);
    }
    while (p < end && *p < 0x80)
        ++p;
    return p - from;
}

}  // namespace

QString GbkDecoder::decode(QByteArrayView bytes) { return decodeText(bytes.toByteArray()).toString(); }

DecodedText GbkDecoder::decodeText(const QByteArray& bytes)
{
    DecodedText text;
    text.bytes_ = bytes;
    const auto* const first = reinterpret_cast<const unsigned char*>(bytes.constData());
    const unsigned char* const end = first + bytes.size();
    const unsigned char* p = first;
    if (heldLead_ == 0 && asciiLength(p, end) == bytes.size()) {
        // The common case, without the table or any UTF-16.
        if (!bytes.isEmpty())
            text.runs_.push_back({false, 0, bytes.size()});
        text.length_ = text.characters_ = bytes.size();
        return text;
    }

    const GbkTable& gbk = table();
    // Room for the rest as UTF-16, made at the first character that needs it:
    // every byte from p on, and a lead byte held from before, gives at most
    // unitsPerByte units.
    char16_t* wideFirst = nullptr;
    char16_t* out = nullptr;
    qsizetype wideRunStart = -1;  // where the UTF-16 run being written began
    const auto openWideRun = [&] {
        if (wideFirst == nullptr) {
            text.wide_.resize(((end - p) + 1) * gbk.unitsPerByte());
            wideFirst = out = reinterpret_cast<char16_t*>(text.wide_.data());
        }
        if (wideRunStart < 0)
            wideRunStart = out - wideFirst;
    };
    const auto closeWideRun = [&] {
        if (wideRunStart >= 0)
            text.runs_.push_back({true, wideRunStart, (out - wideFirst) - wideRunStart});
        wideRunStart = -1;
    };
    // Mostly one unit: a loop, not a call to memmove.
    const auto put = [&](const GbkTable::Entry& entry) {
        openWideRun();
        const char16_t* from = gbk.pool() + entry.offset;
        for (std::uint16_t i = 0; i < entry.length; ++i)
            *out++ = from[i];
        text.characters_ += entry.characters;
    };

    qsizetype asciiBytes = 0;   // all of them, for the count of characters
    qsizetype asciiInRuns = 0;  // those in ASCII runs, for the length
    if (heldLead_ != 0 && p < end) {
        put(gbk.pair(heldLead_, *p));  // before p moves on: the room counts from p
        ++p;
        heldLead_ = 0;
    }
    while (p < end) {
        if (const qsizetype ascii = asciiLength(p, end); ascii > 0) {
            if (ascii >= DecodedText::kMinAsciiRun) {
                closeWideRun();
                text.runs_.push_back({false, p - first, ascii});
                asciiInRuns += ascii;
            } else {
                openWideRun();
                for (qsizetype i = 0; i < ascii; ++i)
                    *out++ = p[i];
            }
            asciiBytes += ascii;
            p += ascii;
            continue;
        }
        const unsigned char b = *p;
        if (!isLead(b)) {
            put(gbk.single(b));
            ++p;
        } else if (p + 1 < end) {
            put(gbk.pair(b, p[1]));
            p += 2;
        } else {
            heldLead_ = b;
            break;
        }
    }
    closeWideRun();
    text.wide_.truncate(out - wideFirst);
    text.length_ = asciiInRuns + text.wide_.size();
    text.characters_ += asciiBytes;
    return text;
}

}  // namespace platform
