#include "terminal/PaneText.h"

#include <QStringView>
#include <algorithm>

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
}  // namespace

PaneText::PaneText() : starts_{0} {}

QString PaneText::normalizeBreaks(const QString& text)
{
    if (!text.contains(u'\r'))
        return text;
    QString result;
    result.reserve(text.size());
    appendNormalized(result, text);
    return result;
}

void PaneText::append(const QString& chunk)
{
    if (chunk.isEmpty())
        return;
    const bool dropFirst = streamEndsWithCR_ && chunk.front() == u'\n';
    streamEndsWithCR_ = chunk.back() == u'\r';
    const qsizetype oldLength = text_.size();
    appendNormalized(text_, QStringView(chunk).sliced(dropFirst ? 1 : 0));
    scanBlocks(starts_.back(), oldLength, text_.size(), starts_);
}

void PaneText::setText(const QString& text)
{
    ++revision_;
    text_ = normalizeBreaks(text);
    std::vector<qsizetype> fresh{0};
    scanBlocks(0, 0, text_.size(), fresh);
    starts_.swap(fresh);  // swap, not assign: a cleared pane gives its memory back
}

void PaneText::replace(qsizetype from, qsizetype to, const QString& text)
{
    from = std::clamp<qsizetype>(from, 0, text_.size());
    to = std::clamp<qsizetype>(to, from, text_.size());
    const QString insert = normalizeBreaks(text);
    ++revision_;
    // The blocks of the whole lines that the edit touches are split anew; the
    // blocks after them only move by the change in length.
    qsizetype first = blockAt(from);
    while (!isHardStart(first))
        --first;
    qsizetype last = blockAt(to) + 1;
    while (last < blockCount() && !isHardStart(last))
        ++last;

    text_.replace(from, to - from, insert);
    const qsizetype delta = insert.size() - (to - from);
    // A following line starts after a '\n' that lies at or after `to`, so it
    // is still there; leave it out of the scan so its start is not added twice.
    const qsizetype scanEnd = last < blockCount() ? blockStart(last) + delta - 1 : text_.size();
    std::vector<qsizetype> fresh{blockStart(first)};
    scanBlocks(blockStart(first), blockStart(first), scanEnd, fresh);

    const auto firstIt = starts_.begin() + first;
    const auto lastIt = starts_.begin() + last;
    std::for_each(lastIt, starts_.end(), [delta](qsizetype& start) { start += delta; });
    starts_.insert(starts_.erase(firstIt, lastIt), fresh.begin(), fresh.end());
}

qsizetype PaneText::blockEnd(qsizetype block) const
{
    if (block + 1 >= blockCount())
        return text_.size();
    const qsizetype next = blockStart(block + 1);
    return isHardStart(block + 1) ? next - 1 : next;
}

qsizetype PaneText::blockAt(qsizetype position) const
{
    const auto it = std::upper_bound(starts_.begin(), starts_.end(), position);
    return std::max<qsizetype>(0, (it - starts_.begin()) - 1);
}

bool PaneText::isHardStart(qsizetype block) const
{
    return block == 0 || text_.at(blockStart(block) - 1) == u'\n';
}

void PaneText::scanBlocks(qsizetype current, qsizetype scanFrom, qsizetype scanTo, std::vector<qsizetype>& out) const
{
    // Line breaks are found by a fast search rather than character by
    // character; the next one found is kept while long pieces are cut before it.
    const QStringView text = QStringView(text_).first(scanTo);
    qsizetype lineBreak = -1;
    for (qsizetype p = scanFrom; p < scanTo;) {
        if (lineBreak < p) {
            lineBreak = text.indexOf(u'\n', p);
            if (lineBreak < 0)
                lineBreak = scanTo;
        }
        // Where the block from `current` reaches its longest length.
        const qsizetype tooLong = std::max(p, current + kMaxBlockLength);
        if (tooLong < lineBreak) {
            current = softSplitPoint(current, tooLong);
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

qsizetype PaneText::softSplitPoint(qsizetype blockStart, qsizetype position) const
{
    const qsizetype lowest = std::max(blockStart + 1, position - kSplitLookBack);
    for (qsizetype s = position; s >= lowest; --s) {
        if (text_.at(s - 1) == u' ')
            return s;
    }
    // No blank near: split anywhere, but never inside a surrogate pair.
    if (text_.at(position - 1).isHighSurrogate() && text_.at(position).isLowSurrogate())
        return position - 1;
    return position;
}

}  // namespace terminal
