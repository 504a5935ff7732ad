#pragma once
// The start positions of the receive pane's display blocks, ascending, block
// 0 at position 0. Kept in pages of two-byte offsets from a page's base, so
// that a line costs two bytes here; finding a block by number or by
// position is a search over the pages and then within one.
//
// Changes that allocate either complete or leave the index as it was.

#include <QtGlobal>
#include <cstdint>
#include <vector>

namespace terminal {

class BlockIndex {
public:
    static constexpr qsizetype kPageBlocks = 4096;

    BlockIndex() { reset(); }

    qsizetype count() const { return pages_.back().first + qsizetype(pages_.back().offsets.size()); }
    qsizetype start(qsizetype block) const;
    qsizetype back() const { return pages_.back().start(pages_.back().offsets.size() - 1); }
    // The last block that starts at or before the position.
    qsizetype blockAt(qsizetype position) const;

    // A block after the last one.
    void push_back(qsizetype start);
    // Replaces blocks [first, last) by those starting at `fresh` (ascending,
    // between the neighbours' starts as they are after the move) and moves
    // the blocks from `last` on by `delta`; in two steps, so that an edit of
    // text and index together can do what allocates first: prepare may
    // throw and changes nothing, commit never throws. Nothing may change in
    // between.
    struct Edit;
    Edit prepareReplace(qsizetype first, qsizetype last, const std::vector<qsizetype>& fresh, qsizetype delta);
    void commit(Edit&& edit) noexcept;
    // Drops the first `blocks` blocks; the text before the next one, which
    // becomes block 0 at 0, is `characters` long.
    void removeFront(qsizetype blocks, qsizetype characters) noexcept;
    // Keeps only the first `blocks` blocks (used to undo a failed append).
    void truncate(qsizetype blocks) noexcept;
    // One block at 0; the memory of the others is given back.
    void reset();

    qsizetype memoryBytes() const;

private:
    struct Page {
        qsizetype base = 0;   // the position its offsets count from
        qsizetype first = 0;  // the number of its first block
        std::vector<uint16_t> offsets;
        qsizetype start(size_t i) const { return base + offsets[i]; }
    };
    static constexpr qsizetype kMaxOffset = UINT16_MAX;
    friend struct Edit;

    size_t pageOf(qsizetype block) const;
    // Pages for these starts, numbered from `first`.
    static std::vector<Page> paginate(const std::vector<qsizetype>& starts, qsizetype first);

    std::vector<Page> pages_;  // never empty, no page empty
};

struct BlockIndex::Edit {
    size_t firstPage = 0;  // pages [firstPage, endPage) give way to `pages`
    size_t endPage = 0;
    std::vector<Page> pages;
    qsizetype delta = 0;  // how far the blocks after them move
    qsizetype moved = 0;  // and by how many numbers
};

}  // namespace terminal
