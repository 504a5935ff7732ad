#include "platform/GbkDecoder.h"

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

    // Where a byte or a pair's text lies in the pool.
    struct Entry {
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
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
        const Entry entry{static_cast<std::uint32_t>(pool_.size()), static_cast<std::uint32_t>(text.size())};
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

bool allAscii(QByteArrayView bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const unsigned char* const end = p + bytes.size();
    for (; end - p >= 8; p += 8) {
        if (highBits(p) != 0)
            return false;
    }
    return std::all_of(p, end, [](unsigned char b) { return b < 0x80; });
}

}  // namespace

QString GbkDecoder::decode(QByteArrayView bytes)
{
    if (heldLead_ == 0 && allAscii(bytes))
        return QString::fromLatin1(bytes);  // the common case, without the table

    const GbkTable& gbk = table();
    const qsizetype held = heldLead_ != 0 ? 1 : 0;
    QString text;
    text.resize((bytes.size() + held) * gbk.unitsPerByte());
    char16_t* const first = reinterpret_cast<char16_t*>(text.data());
    char16_t* out = first;
    // Mostly one unit: a loop, not a call to memmove.
    const auto put = [&out, &gbk](const GbkTable::Entry& entry) {
        const char16_t* from = gbk.pool() + entry.offset;
        for (std::uint32_t i = 0; i < entry.length; ++i)
            *out++ = from[i];
    };
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const unsigned char* const end = p + bytes.size();
    if (heldLead_ != 0 && p < end) {
        put(gbk.pair(heldLead_, *p++));
        heldLead_ = 0;
    }
    while (p < end) {
        if (end - p >= 8) {
            // Eight bytes are widened at once and kept as far as they are
            // ASCII; the room for them is there, as every byte yields at
            // least one unit of the text's size.
            std::array<unsigned char, 8> eight{};  // a local copy: stores to out cannot change it
            std::memcpy(eight.data(), p, eight.size());
            for (size_t i = 0; i < eight.size(); ++i)
                out[i] = eight[i];
            const std::uint64_t high = highBits(eight.data());
            const int ascii = high == 0 ? 8 : bytesBeforeHighBit(high);
            p += ascii;
            out += ascii;
            if (ascii == 8)
                continue;
        } else if (*p < 0x80) {
            *out++ = *p++;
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
    text.truncate(out - first);
    return text;
}

}  // namespace platform
