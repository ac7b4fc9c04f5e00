// Occurrence lists read from disc: a saved list (header and coded stream or bitmap) or a
// file of document numbers. Whatever loads is walked to its end and combined with a range
// (its bounds the input's second and third bytes, times 20), so that damaged data is met
// by every reader of a list: where the walks are whole, the documents of "and", "or" and
// "except" are those of the two lists' sets.
#include "fuzz_support.h"

#include "search/results/lo.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int32_t kDocs = 5000;

using Entries = std::vector<std::array<int32_t, 3>>;

// The list walked to its end one entry at a time, then a run at a time: both give the same
// entries and stop with the same code, whatever the data. With `documents`, the documents
// walked, each once, when the walk reached the list's end (answered).
bool walkHandles(int32_t h, int32_t capacity, std::vector<int32_t>* documents = nullptr)
{
    auto first = [h](Entries& out) {
        int32_t count = 0, doc = -1, pos = 0, fourth = 0;
        int32_t code = LoOpen(h);
        if (code == 0)
            code = LoFirst(h, &count, &doc, &pos, &fourth);
        if (code == 0 && doc != -1)
            out.push_back({doc, pos, fourth});
        return code == 0 && doc != -1 ? 0 : code == 0 ? -1 : code;
    };
    Entries single, runs;
    int32_t code = first(single);
    bool ended = code == -1;
    for (int32_t doc = 0, pos = 0, fourth = 0; code == 0 && single.size() < 20000;) {
        code = LoNext(h, &doc, &pos, &fourth);
        ended = code == 0 && doc == -1;
        if (code != 0 || doc == -1)
            break;
        single.push_back({doc, pos, fourth});
    }
    LoClose(h);
    int32_t runCode = first(runs);
    std::vector<int32_t> docs(static_cast<size_t>(capacity)), thirds(docs.size()), fourths(docs.size());
    for (int32_t got = capacity; runCode == 0 && got == capacity && runs.size() < 20000;) {
        got = LoNextRun(h, docs.data(), thirds.data(), fourths.data(), capacity, &runCode);
        for (int32_t i = 0; i < got; ++i)
            runs.push_back({docs[static_cast<size_t>(i)], thirds[static_cast<size_t>(i)],
                            fourths[static_cast<size_t>(i)]});
    }
    LoClose(h);
    const size_t n = std::min(single.size(), runs.size());
    if (!std::equal(single.begin(), single.begin() + static_cast<ptrdiff_t>(n), runs.begin()) ||
        (single.size() < 20000 && runs.size() < 20000 && (single.size() != runs.size() || code != runCode)))
        std::abort();
    if (documents) {
        documents->clear();
        if (ended)
            for (const auto& entry : single)
                if (documents->empty() || documents->back() != entry[0])
                    documents->push_back(entry[0]);
    }
    return documents && ended;
}

using Documents = std::vector<int32_t>;
enum class Op { kAnd, kOr, kExcept, kExceptFromRange };

// The documents of two sets as the operation should leave them.
Documents expected(Op op, const Documents& list, const Documents& range)
{
    Documents out;
    auto to = std::back_inserter(out);
    switch (op) {
    case Op::kAnd:
        std::set_intersection(list.begin(), list.end(), range.begin(), range.end(), to);
        break;
    case Op::kOr:
        std::set_union(list.begin(), list.end(), range.begin(), range.end(), to);
        break;
    case Op::kExcept:
        std::set_difference(list.begin(), list.end(), range.begin(), range.end(), to);
        break;
    case Op::kExceptFromRange:
        std::set_difference(range.begin(), range.end(), list.begin(), list.end(), to);
        break;
    }
    return out;
}

} // namespace

VQ_FUZZ_HARNESS(lolist)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    if (size == 0 || size > 0x10000)
        return 0;
    const uint8_t mode = data[0];
    std::string path = vqfuzz::writeScratchFile("list.lo", data + 1, size - 1);
    if (LoInitPkg(nullptr, kDocs) != 0)
        return 0;
    vqfuzz::guarded([&] {
        LoSetCodeWidth(0x7FFFFFFF);
        const uint32_t masks[4] = {0, 0, 0, 0x7FFFFFFF};
        LoSetMasks(masks);
        countsMode = (mode >> 2) & 1;
        firstPosMode = (mode >> 3) & 1;
        const int32_t capacity = 1 + ((mode >> 4) & 7) * 37;
        int32_t h = -1;
        char name[262] = {};
        int32_t code = 0;
        if (mode & 1)
            code = LoLoadNumbers(&h, path.c_str(), name);
        else
            code = LoLoad(path.c_str(), &h);
        if (code == 0 && h >= 0) {
            Documents members;
            const bool whole = walkHandles(h, capacity, &members);
            LoFree(&h);
            const int32_t first = data[1 % size] * 20, last = data[2 % size] * 20;
            Documents range;
            for (int32_t d = std::min(first, last); d <= std::max(first, last); ++d)
                range.push_back(d);
            // Each operation consumes its operands: both are made again for it.
            const int32_t free = LoFreeHandles();
            for (const Op op : {Op::kAnd, Op::kOr, Op::kExcept, Op::kExceptFromRange}) {
                int32_t list = -1, span = -1, result = -1;
                const int32_t loaded =
                    mode & 1 ? LoLoadNumbers(&list, path.c_str(), name) : LoLoad(path.c_str(), &list);
                if (loaded != 0 || list < 0)
                    break;
                if (LoMakeRange(&span, nullptr, first, last) != 0) {
                    LoFree(&list);
                    break;
                }
                int32_t answer = 0;
                switch (op) {
                case Op::kAnd:
                    answer = LoAnd(list, span, &result, 0);
                    break;
                case Op::kOr:
                    answer = LoOr(list, span, &result);
                    break;
                case Op::kExcept:
                    answer = LoExcept(list, span, &result, 0);
                    break;
                case Op::kExceptFromRange:
                    answer = LoExcept(span, list, &result, 0);
                    break;
                }
                if (answer == 0 && result >= 0) {
                    Documents got;
                    if (walkHandles(result, capacity, &got) && whole && got != expected(op, members, range))
                        std::abort(); // the operation's documents are not the sets'
                    LoFree(&result);
                }
                // A failed operation leaves its operands to the engine, which clears every
                // list after an evaluation; a done one has consumed them.
                if (answer == 0 && LoFreeHandles() != free)
                    std::abort(); // an operand or the result still holds its handle
                LoResetPkg();
            }
        }
    });
    LoEndPkg();
    return 0;
}
