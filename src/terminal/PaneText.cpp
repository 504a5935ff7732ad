#include "terminal/PaneText.h"

#include <QStringView>
#include <algorithm>
#include <cstring>
#include <new>

namespace terminal {

namespace {
// How far back a split of an over-long line looks for a blank, so that the
// piece boundary falls between words where it can.
constexpr qsizetype kSplitLookBack = 64;

// Appends text with every CR LF and lone CR as '\n', copying the runs
// between carriage returns whole.
void appendNormalized(QString& destination, QStringView text)
{
    qsizetype from = 0;
    for (qsizetype cr = text.indexOf(u'\r'); cr >= 0; cr = text.indexOf(u'\r', from)) {
        destination.append(text.sliced(from, cr - from));
        destination.append(u'\n');
        from = cr + 1;
        if (from < text.size() && text.at(from) == u'\n')
            ++from;
    }
    destination.append(text.sliced(from));
}

// The character at i, in either kind of text.
QChar charOf(QStringView text, qsizetype i) { return text[i]; }
QChar charOf(QByteArrayView text, qsizetype i) { return QChar(uchar(text[i])); }

// Where the next c lies in the text from `from` on; the text's size when nowhere.
qsizetype find(QStringView text, char16_t c, qsizetype from)
{
    const qsizetype at = text.indexOf(QChar(c), from);
    return at < 0 ? text.size() : at;
}
qsizetype find(QByteArrayView text, char c, qsizetype from)
{
    const void* at = std::memchr(text.data() + from, c, size_t(text.size() - from));
    return at == nullptr ? text.size() : static_cast<const char*>(at) - text.data();
}

// A line break in the kind of the text given.
QStringView lineBreakLike(QStringView) { return u"\n"; }
QByteArrayView lineBreakLike(QByteArrayView) { return QByteArrayView("\n", 1); }

// Where a piece of an over-long line that starts at blockStart ends, at the
// latest at `position`: after a blank where one is near.
template <typename CharAt>
qsizetype softSplitPoint(qsizetype blockStart, qsizetype position, CharAt charAt)
{
    const qsizetype lowest = std::max(blockStart + 1, position - kSplitLookBack);
    for (qsizetype s = position; s >= lowest; --s) {
        if (charAt(s - 1) == u' ')
            return s;
    }
    // No blank near: split anywhere, but never inside a surrogate pair.
    if (charAt(position - 1).isHighSurrogate() && charAt(position).isLowSurrogate())
        return position - 1;
    return position;
}

// Cuts the line whose last block starts at `current` and which reaches to
// lineEnd (its break, or the end of the text so far) into blocks of at most
// kMaxBlockLength; push gets each new start. Returns the last block's start.
template <typename CharAt, typename Push>
qsizetype splitLongLine(qsizetype current, qsizetype lineEnd, CharAt charAt, Push push)
{
    while (current + PaneText::kMaxBlockLength < lineEnd) {
        current = softSplitPoint(current, current + PaneText::kMaxBlockLength, charAt);
        push(current);
    }
    return current;
}
}  // namespace

QString PaneText::normalizeBreaks(const QString& text)
{
    if (!text.contains(u'\r'))
        return text;
    QString result;
    result.reserve(text.size());
    appendNormalized(result, text);
    return result;
}

PaneText::Trimmed PaneText::append(const QString& chunk)
{
    if (chunk.isEmpty())
        return {};
    return appendChunk(chunk.back(), [&](bool& afterCR) {
        appendRun(QStringView(chunk), afterCR, [this](QStringView piece) { text_.append(piece); });
    });
}

PaneText::Trimmed PaneText::append(const platform::DecodedText& chunk)
{
    if (chunk.isEmpty())
        return {};
    const platform::DecodedText::Run& lastRun = chunk.runs().back();
    const QChar last = lastRun.wide ? chunk.wide(lastRun).back() : QChar(uchar(chunk.ascii(lastRun).back()));
    return appendChunk(last, [&](bool& afterCR) {
        for (const platform::DecodedText::Run& run : chunk.runs()) {
            if (run.wide)
                appendRun(chunk.wide(run), afterCR, [this](QStringView piece) { text_.appendWide(piece); });
            else
                appendRun(chunk.ascii(run), afterCR, [this](QByteArrayView piece) { text_.appendLatin1(piece); });
        }
    });
}

template <typename AppendRuns>
PaneText::Trimmed PaneText::appendChunk(QChar last, AppendRuns appendRuns)
{
    bool afterCR = streamEndsWithCR_;
    streamEndsWithCR_ = last == u'\r';
    const qsizetype oldLength = length();
    const qsizetype oldBlocks = blockCount();
    try {
        appendRuns(afterCR);
    } catch (const std::bad_alloc&) {
        // No memory for it: the pane goes on without this chunk.
        text_.truncate(oldLength);
        blocks_.truncate(oldBlocks);
        return {};
    }
    return keepWithinBudget();
}

template <typename View, typename Store>
void PaneText::appendRun(View run, bool& afterCR, Store store)
{
    // The pieces between CRs go into the store whole. Of a CR LF the LF
    // stays, as the break; a lone CR becomes one.
    qsizetype from = afterCR && !run.isEmpty() && charOf(run, 0) == u'\n' ? 1 : 0;
    afterCR = false;
    while (from < run.size()) {
        const qsizetype cr = find(run, '\r', from);
        if (cr > from) {
            const View piece = run.sliced(from, cr - from);
            const qsizetype at = length();
            store(piece);
            addBlocksOf(piece, at);
        }
        if (cr == run.size())
            break;
        from = cr + 1;
        if (from < run.size() && charOf(run, from) == u'\n')
            continue;
        const View lineBreak = lineBreakLike(run);
        const qsizetype at = length();
        store(lineBreak);
        addBlocksOf(lineBreak, at);
        afterCR = from == run.size();
    }
}

template <typename View>
void PaneText::addBlocksOf(View piece, qsizetype at)
{
    // The look-back of a split may reach before the piece, into text held.
    const auto charAt = [&](qsizetype p) { return p >= at ? charOf(piece, p - at) : QChar(text_.at(p)); };
    const auto push = [this](qsizetype start) { blocks_.push_back(start); };
    qsizetype current = blocks_.back();
    for (qsizetype lineFeed = find(piece, '\n', 0);; lineFeed = find(piece, '\n', lineFeed + 1)) {
        current = splitLongLine(current, at + lineFeed, charAt, push);
        if (lineFeed == piece.size())
            return;
        current = at + lineFeed + 1;
        push(current);
    }
}

PaneText::Trimmed PaneText::setText(const QString& text)
{
    const QString normalized = normalizeBreaks(text);
    CompactText fresh;
    fresh.append(normalized);
    BlockIndex freshBlocks;
    std::vector<qsizetype> starts;
    scanBlocks(normalized, 0, 0, 0, normalized.size(), starts);
    for (const qsizetype start : starts)
        freshBlocks.push_back(start);
    // swap, not assign: a cleared pane gives its memory back
    std::swap(text_, fresh);
    std::swap(blocks_, freshBlocks);
    ++revision_;
    return keepWithinBudget();
}

PaneText::Trimmed PaneText::replace(qsizetype from, qsizetype to, const QString& text)
{
    from = std::clamp<qsizetype>(from, 0, length());
    to = std::clamp<qsizetype>(to, from, length());
    const QString insert = normalizeBreaks(text);
    // The blocks of the whole lines that the edit touches are split anew; the
    // blocks after them only move by the change in length.
    qsizetype first = blockAt(from);
    while (!isHardStart(first))
        --first;
    qsizetype last = blockAt(to) + 1;
    while (last < blockCount() && !isHardStart(last))
        ++last;
    const qsizetype linesStart = blockStart(first);
    const qsizetype linesEnd = last < blockCount() ? blockStart(last) : length();
    QString lines = slice(linesStart, from);
    lines.append(insert);
    lines.append(slice(to, linesEnd));

    const qsizetype delta = insert.size() - (to - from);
    // A following line starts after a '\n' that lies at or after `to`, so it
    // is still there; leave it out of the scan so its start is not added twice.
    const qsizetype scanEnd = last < blockCount() ? linesEnd + delta - 1 : linesStart + lines.size();
    std::vector<qsizetype> fresh{linesStart};
    scanBlocks(lines, linesStart, linesStart, linesStart, scanEnd, fresh);

    CompactText::Edit textEdit = text_.prepareReplace(from, to, insert);
    BlockIndex::Edit blockEdit = blocks_.prepareReplace(first, last, fresh, delta);
    text_.commit(std::move(textEdit));
    blocks_.commit(std::move(blockEdit));
    ++revision_;
    return keepWithinBudget();
}

qsizetype PaneText::blockEnd(qsizetype block) const
{
    if (block + 1 >= blockCount())
        return length();
    const qsizetype next = blockStart(block + 1);
    return isHardStart(block + 1) ? next - 1 : next;
}

bool PaneText::isHardStart(qsizetype block) const { return block == 0 || text_.at(blockStart(block) - 1) == u'\n'; }

void PaneText::scanBlocks(QStringView window, qsizetype windowStart, qsizetype current, qsizetype scanFrom,
                          qsizetype scanTo, std::vector<qsizetype>& out) const
{
    // The look-back of a split may reach before the window, into text held.
    const auto charAt = [&](qsizetype p) { return p >= windowStart ? window[p - windowStart] : QChar(text_.at(p)); };
    const auto push = [&out](qsizetype start) { out.push_back(start); };
    const QStringView text = window.first(scanTo - windowStart);
    for (qsizetype p = scanFrom; p < scanTo;) {
        const qsizetype lineBreak = find(text, u'\n', p - windowStart) + windowStart;
        current = splitLongLine(current, lineBreak, charAt, push);
        if (lineBreak == scanTo)
            break;
        current = p = lineBreak + 1;
        push(current);
    }
}

// --- the memory ceiling ------------------------------------------------------

PaneText::Trimmed PaneText::setMemoryBudget(qsizetype bytes)
{
    budget_ = std::max<qsizetype>(bytes, 4 * CompactText::kSegmentLength);
    return keepWithinBudget();
}

PaneText::Trimmed PaneText::keepWithinBudget() noexcept
{
    Trimmed trimmed;
    while (contentBytes() > budget_) {
        // What must go, taken as spread evenly over the text; should the older
        // text be the leaner, the next round takes the rest.
        const qsizetype content = contentBytes();
        const qsizetype excess = content - budget_ / 4 * 3;
        const qsizetype target = std::min(length() * excess / content + 1, length() - budget_ / 4);
        const qsizetype cut = trimCut(target);
        if (cut <= 0)
            break;
        const qsizetype blocks = blockAt(cut);
        text_.removeFront(cut);
        blocks_.removeFront(blocks, cut);
        trimmed.characters += cut;
        trimmed.blocks += blocks;
    }
    if (trimmed.characters > 0)
        ++revision_;
    return trimmed;
}

qsizetype PaneText::trimCut(qsizetype target) const noexcept
{
    if (target <= 0)
        return 0;
    // The start of the line that holds the target; in a line that began
    // at the very top, the start of the piece that holds it.
    const qsizetype piece = blockAt(target);
    qsizetype block = piece;
    while (block > 0 && !isHardStart(block))
        --block;
    return blockStart(block > 0 ? block : piece);
}

}  // namespace terminal
