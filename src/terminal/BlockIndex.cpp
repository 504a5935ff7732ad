#include "terminal/BlockIndex.h"

#include "terminal/SortedSearch.h"

#include <algorithm>

namespace terminal {

size_t BlockIndex::pageOf(qsizetype block) const
{
    return lastAtOrBefore(pages_, block, [](const Page& page) { return page.first; });
}

qsizetype BlockIndex::start(qsizetype block) const
{
    const Page& page = pages_[pageOf(block)];
    return page.start(size_t(block - page.first));
}

qsizetype BlockIndex::blockAt(qsizetype position) const
{
    const Page& page = pages_[lastAtOrBefore(pages_, position, [](const Page& p) { return p.start(0); })];
    return page.first + qsizetype(lastAtOrBefore(page.offsets, position - page.base, [](uint16_t o) { return o; }));
}

void BlockIndex::push_back(qsizetype start)
{
    Page& last = pages_.back();
    if (qsizetype(last.offsets.size()) < kPageBlocks && start - last.base <= kMaxOffset) {
        last.offsets.push_back(uint16_t(start - last.base));
        return;
    }
    Page fresh{start, count(), {0}};
    last.offsets.shrink_to_fit();  // full: give back what it will not use
    pages_.push_back(std::move(fresh));
}

std::vector<BlockIndex::Page> BlockIndex::paginate(const std::vector<qsizetype>& starts, qsizetype first)
{
    std::vector<Page> pages;
    for (const qsizetype start : starts) {
        if (pages.empty() || qsizetype(pages.back().offsets.size()) == kPageBlocks ||
            start - pages.back().base > kMaxOffset) {
            if (!pages.empty())
                pages.back().offsets.shrink_to_fit();
            pages.push_back({start, first, {}});
        }
        pages.back().offsets.push_back(uint16_t(start - pages.back().base));
        ++first;
    }
    return pages;
}

BlockIndex::Edit BlockIndex::prepareReplace(qsizetype first, qsizetype last, const std::vector<qsizetype>& fresh,
                                            qsizetype delta)
{
    // The pages that hold the replaced blocks are paged anew; those after
    // them only move.
    Edit edit;
    edit.firstPage = pageOf(first);
    edit.endPage = (last < count() ? pageOf(last) : pages_.size() - 1) + 1;
    std::vector<qsizetype> starts;
    for (size_t p = edit.firstPage; p < edit.endPage; ++p) {
        const Page& page = pages_[p];
        for (size_t i = 0; i < page.offsets.size(); ++i) {
            const qsizetype block = page.first + qsizetype(i);
            if (block == first)
                starts.insert(starts.end(), fresh.begin(), fresh.end());
            if (block < first || block >= last)
                starts.push_back(page.start(i) + (block >= last ? delta : 0));
        }
    }
    const Page& lastPage = pages_[edit.endPage - 1];
    if (first >= lastPage.first + qsizetype(lastPage.offsets.size()))
        starts.insert(starts.end(), fresh.begin(), fresh.end());
    edit.pages = paginate(starts, pages_[edit.firstPage].first);
    edit.delta = delta;
    edit.moved = qsizetype(fresh.size()) - (last - first);
    pages_.reserve(pages_.size() + edit.pages.size());  // so that commit does not allocate
    return edit;
}

void BlockIndex::commit(Edit&& edit) noexcept
{
    for (size_t p = edit.endPage; p < pages_.size(); ++p) {
        pages_[p].base += edit.delta;
        pages_[p].first += edit.moved;
    }
    const auto begin = pages_.begin();
    const auto at = pages_.erase(begin + std::ptrdiff_t(edit.firstPage), begin + std::ptrdiff_t(edit.endPage));
    pages_.insert(at, std::make_move_iterator(edit.pages.begin()), std::make_move_iterator(edit.pages.end()));
}

void BlockIndex::removeFront(qsizetype blocks, qsizetype characters) noexcept
{
    const size_t keep = pageOf(blocks);
    pages_.erase(pages_.begin(), pages_.begin() + std::ptrdiff_t(keep));
    Page& front = pages_.front();
    front.offsets.erase(front.offsets.begin(), front.offsets.begin() + std::ptrdiff_t(blocks - front.first));
    front.first = blocks;
    for (Page& page : pages_) {
        page.base -= characters;
        page.first -= blocks;
    }
}

void BlockIndex::truncate(qsizetype blocks) noexcept
{
    while (pages_.size() > 1 && pages_.back().first >= blocks)
        pages_.pop_back();
    Page& last = pages_.back();
    last.offsets.resize(size_t(std::max<qsizetype>(1, blocks - last.first)));
}

void BlockIndex::reset()
{
    std::vector<Page> fresh;
    fresh.push_back({0, 0, {0}});
    pages_.swap(fresh);
}

qsizetype BlockIndex::memoryBytes() const
{
    qsizetype bytes = qsizetype(pages_.capacity() * sizeof(Page));
    for (const Page& page : pages_)
        bytes += qsizetype(page.offsets.capacity() * sizeof(uint16_t));
    return bytes;
}

}  // namespace terminal
