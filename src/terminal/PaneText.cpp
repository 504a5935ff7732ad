#include "terminal/PaneText.h"

#include <QStringView>
#include <algorithm>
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
    const bool dropFirst = streamEndsWithCR_ && chunk.front() == u'\n';
    streamEndsWithCR_ = chunk.back() == u'\r';
    const qsizetype oldLength = length();
    const qsizetype oldBlocks = blockCount();
    try {
        QStringView added = QStringView(chunk).sliced(dropFirst ? 1 : 0);
        QString normalized;
        if (added.contains(u'\r')) {
            normalized.reserve(added.size());
            appendNormalized(normalized, added);
            added = normalized;
        }
        text_.append(added);
        std::vector<qsizetype> starts;
        scanBlocks(added, oldLength, blocks_.back(), oldLength, length(), starts);
        for (const qsizetype start : starts)
            blocks_.push_back(start);
    } catch (const std::bad_alloc&) {
        // No memory for it: the pane goes on without this chunk.
        text_.truncate(oldLength);
        blocks_.truncate(oldBlocks);
        return {};
    }
    return keepWithinBudget();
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
    // Line breaks are found by a fast search rather than character by
    // character; the next one found is kept while long pieces are cut before it.
    const QStringView text = window.first(scanTo - windowStart);
    qsizetype lineBreak = -1;
    for (qsizetype p = scanFrom; p < scanTo;) {
        if (lineBreak < p) {
            lineBreak = text.indexOf(u'\n', p - windowStart);
            lineBreak = lineBreak < 0 ? scanTo : lineBreak + windowStart;
        }
        // Where the block from `current` reaches its longest length.
        const qsizetype tooLong = std::max(p, current + kMaxBlockLength);
        if (tooLong < lineBreak) {
            current = softSplitPoint(current, tooLong, charAt);
            out.push_back(current);
            p = tooLong + 1;
        } else if (lineBreak < scanTo) {
            current = p = lineBreak + 1;
            out.push_back(current);
        } else {
            break;
        }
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
