// What the harnesses over document lists read of a list read from outside, as the result
// lists and their rows read it: a walk both ways, then, when the walk holds the count the
// list gives, rows asked for directly, one and many at once, and members sought and looked
// up; each must give what the walk gave. A failed check of the lists is their answer to
// damaged data.
#pragma once

#include "app/lists/lo_base.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace vqfuzz {

// The first members of the list in order; a list of two billion bits walks for a minute,
// so only a few thousand count.
inline std::vector<int32_t> walkedMembers(ALo& list, size_t most = 5000)
{
    std::vector<int32_t> members;
    for (int32_t d = list.first(); d != -1 && members.size() < most; d = list.next())
        members.push_back(d);
    return members;
}

// Aborts, as a finding, where a way of reading the list disagrees with its walk.
inline void checkListReads(ALo& list)
{
    list.ensureOpen();
    const std::vector<int32_t> forward = walkedMembers(list);
    std::vector<int32_t> backward;
    for (int32_t d = list.last(); d != -1 && backward.size() < forward.size() + 1; d = list.previous())
        backward.push_back(d);
    const bool whole = forward.size() < 5000 && static_cast<int64_t>(forward.size()) == list.fCount;
    if (!whole) {
        list.ensureClosed();
        return;
    }
    // A walk back passes over the further entries of a document as one (a weighted list
    // holds a document once per weight).
    std::reverse(backward.begin(), backward.end());
    std::vector<int32_t> once = forward;
    once.erase(std::unique(once.begin(), once.end()), once.end());
    backward.erase(std::unique(backward.begin(), backward.end()), backward.end());
    if (backward != once)
        std::abort(); // the walk back gives other members
    const auto n = static_cast<int32_t>(forward.size());
    std::vector<int32_t> rows;
    for (int32_t i = 0; i < n; i += 1 + n / 40)
        rows.push_back(i);
    if (n > 0)
        rows.insert(rows.end(), {n - 1, n / 2, 0, n - 1});
    for (int32_t i : rows)
        if (list.documentAt(i) != forward[static_cast<size_t>(i)])
            std::abort(); // a row read directly is not the walk's
    for (int32_t i : rows) {
        const int32_t count = std::min(n - i, 17);
        std::vector<int32_t> many(static_cast<size_t>(count));
        list.documentsAt(i, count, many.data());
        if (!std::equal(many.begin(), many.end(), forward.begin() + i))
            std::abort(); // rows read at once are not the walk's
    }
    for (int32_t i : rows) {
        const int32_t d = forward[static_cast<size_t>(i)];
        if (!list.contains(d))
            std::abort(); // a member walked is not held
        const int32_t at = list.indexOf(d);
        if (at < 0 || at >= n || forward[static_cast<size_t>(at)] != d)
            std::abort(); // a member walked is found elsewhere
        if (list.seekDocument(d) &&
            (list.fIndex < 0 || list.fIndex >= n || forward[static_cast<size_t>(list.fIndex)] != d))
            std::abort(); // a member sought stands at another row
    }
    list.ensureClosed();
}

} // namespace vqfuzz
