#pragma once
// Search in a sorted sequence of the pane's structures (segments, runs, pages).

#include <QtGlobal>
#include <algorithm>
#include <cstddef>
#include <iterator>

namespace terminal {

// The index of the last element whose key is at or before `value`; 0 when
// none is.
template <typename Range, typename Key>
size_t lastAtOrBefore(const Range& range, qsizetype value, Key key)
{
    const auto begin = std::begin(range);
    const auto it = std::upper_bound(begin, std::end(range), value,
                                     [&key](qsizetype v, const auto& element) { return v < qsizetype(key(element)); });
    return size_t(std::max<std::ptrdiff_t>(0, (it - begin) - 1));
}

}  // namespace terminal
